#include "updater/update/SystemDatabaseSteps.h"

#include "core/AdminFirstPassword.h"
#include "core/RightsObjects.h"
#include "db/Query.h"
#include "db/Transaction.h"

AdminOutcome ensureAdminUser(Transaction& tr, const QString& programFolder)
{
    const QString admin = QStringLiteral("ADMIN");
    TransactionScope scope(tr);
    if (!Query::scalar(tr, QStringLiteral("select REFNO from PRGUSER where KADI = :KADI"),
                       {{QStringLiteral("KADI"), admin}})
             .isNull())
        return AdminOutcome::Existed;
    const QString hash = readAdminFirstPasswordHash(programFolder);
    if (hash.isEmpty())
        return AdminOutcome::NoFirstPassword;
    Query::run(tr,
               QStringLiteral("insert into PRGUSER (REFNO, KADI, TADI, PS) "
                              "values (:REFNO, :KADI, :TADI, :PS)"),
               {{QStringLiteral("REFNO"), nextKey(tr, QStringLiteral("PRGUSER"))},
                {QStringLiteral("KADI"), admin},
                {QStringLiteral("TADI"), QStringLiteral("Yönetici Kullanıcı")},
                {QStringLiteral("PS"), hash}});
    scope.commit();
    return AdminOutcome::Created;
}

void refillRightsObjectsWhole(Transaction& tr)
{
    TransactionScope scope(tr);
    core::refillRightsObjects(tr);
    scope.commit();
}

qint64 readTemplateVersion(Transaction& tr)
{
    // A system database made before the generator existed counts as version 0.
    if (Query::scalar(tr, QStringLiteral("select count(*) from RDB$GENERATORS "
                                         "where RDB$GENERATOR_NAME = 'SABSYS_VERSION'"))
            .toInt() == 0)
        return 0;
    return Query::scalar(tr, QStringLiteral("select gen_id(SABSYS_VERSION, 0) from RDB$DATABASE"))
        .toLongLong();
}

void writeTemplateVersion(Transaction& tr, qint64 version)
{
    // A generator moves by a bound step, so the value never enters the statement text.
    TransactionScope scope(tr);
    const qint64 current = readTemplateVersion(tr);
    Query::scalar(
        tr,
        QStringLiteral("select gen_id(SABSYS_VERSION, cast(:STEP as bigint)) from RDB$DATABASE"),
        {{QStringLiteral("STEP"), version - current}});
    scope.commit();
}
