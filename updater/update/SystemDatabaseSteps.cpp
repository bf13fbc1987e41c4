/*
 * Carries out the system database's data steps, each in a transaction scope that is committed only
 * at its end. The version lives in a generator rather than a table: readTemplateVersion() reads
 * it, and writeTemplateVersion() builds on that reading to work out how far to move it.
 */
#include "updater/update/SystemDatabaseSteps.h"

#include "core/AdminFirstPassword.h"
#include "core/RightsObjects.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace updater {

AdminOutcome ensureAdminUser(db::Transaction& tr, const QString& programFolder)
{
    const QString admin = QStringLiteral("ADMIN");
    db::TransactionScope scope(tr);
    if (!db::Query::scalar(tr, QStringLiteral("select REFNO from PRGUSER where KADI = :KADI"),
                           {{QStringLiteral("KADI"), admin}})
             .isNull())
        return AdminOutcome::Existed;
    // Read only when ADMIN is missing. Without a hash nothing is inserted, so no user is created
    // with an empty password field.
    const QString hash = core::readAdminFirstPasswordHash(programFolder);
    if (hash.isEmpty())
        return AdminOutcome::NoFirstPassword;
    db::Query::run(tr,
                   QStringLiteral("insert into PRGUSER (REFNO, KADI, TADI, PS) "
                                  "values (:REFNO, :KADI, :TADI, :PS)"),
                   {{QStringLiteral("REFNO"), db::nextKey(tr, QStringLiteral("PRGUSER"))},
                    {QStringLiteral("KADI"), admin},
                    {QStringLiteral("TADI"), QStringLiteral("Yönetici Kullanıcı")},
                    {QStringLiteral("PS"), hash}});
    scope.commit();
    return AdminOutcome::Created;
}

void refillRightsObjectsWhole(db::Transaction& tr)
{
    db::TransactionScope scope(tr);
    core::refillRightsObjects(tr);
    scope.commit();
}

qint64 readTemplateVersion(db::Transaction& tr)
{
    // A system database made before the generator existed counts as version 0.
    if (db::Query::scalar(tr, QStringLiteral("select count(*) from RDB$GENERATORS "
                                             "where RDB$GENERATOR_NAME = 'SABSYS_VERSION'"))
            .toInt() == 0)
        return 0;
    // A step of 0 returns the generator's value without moving it.
    return db::Query::scalar(tr,
                             QStringLiteral("select gen_id(SABSYS_VERSION, 0) from RDB$DATABASE"))
        .toLongLong();
}

void writeTemplateVersion(db::Transaction& tr, qint64 version)
{
    // A generator moves by a bound step, so the value never enters the statement text.
    db::TransactionScope scope(tr);
    // The step is the difference: from 12 to 15 it is 3, from 15 to 12 it is -3. The generator
    // must exist by now, for although a missing one reads as 0, the engine refuses gen_id on it.
    // Generators stand outside transactions, so a rollback does not take the move back.
    const qint64 current = readTemplateVersion(tr);
    db::Query::scalar(
        tr,
        QStringLiteral("select gen_id(SABSYS_VERSION, cast(:STEP as bigint)) from RDB$DATABASE"),
        {{QStringLiteral("STEP"), version - current}});
    scope.commit();
}

} // namespace updater
