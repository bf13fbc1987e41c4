/*
 * Attaches the two period databases and turns one that cannot be found into a message instead of
 * an exception. The source is tried first, and the target only once the source is attached.
 * YearEndConnections holds both databases with a transaction on each, and ends the transactions
 * before it detaches.
 */
#include "admin/YearEndDatabases.h"

#include "admin/DonemStore.h"
#include "core/DatabaseNames.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QFileInfo>

namespace ravon {

namespace {

// How the server answers for a database file it cannot open.
constexpr qint64 kIoError = 335544344;

// Failures other than a missing database have no value here; they leave attachPeriod as
// exceptions.
enum class Attach { Attached, Missing };

Attach attachPeriod(const core::LinkCfgRecord& cfg, int firmRefNo, const QString& code,
                    db::Database& db)
{
    // The file is looked for before attaching, so an error from the attach itself, even an I/O
    // error, goes on to the caller.
    if (cfg.ConnType == 'Y') {
        const QString path = periodDatabasePath(cfg, firmRefNo, code);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return Attach::Missing;
        core::attachByRule(db, cfg, path);
        return Attach::Attached;
    }
    // The code becomes part of the database name, so a malformed one counts as missing without
    // asking the server.
    if (!isValidPeriodCode(code))
        return Attach::Missing;
    try {
        core::attachByRule(db, cfg,
                           core::companyDatabaseName(
                               cfg, QStringLiteral("QK") + QString::number(firmRefNo), code));
    } catch (const db::DbError& e) {
        // Only this code means missing; a refused login, for example, is thrown on.
        if (e.hasCode(kIoError))
            return Attach::Missing;
        throw;
    }
    return Attach::Attached;
}

} // namespace

QString sourceMissingMessage(const QString& periodCode)
{
    return QStringLiteral("Devredilecek Veritabanı Bulunamadı ") + periodCode +
           QStringLiteral(".GDB");
}

QString targetMissingMessage(const QString& periodCode)
{
    return QStringLiteral("Hedef Veritabanı Bulunamadı ") + periodCode + QStringLiteral(".GDB");
}

QString connectTransferDatabases(const core::LinkCfgRecord& cfg, int firmRefNo,
                                 const QString& sourceCode, const QString& targetCode,
                                 db::Database& source, db::Database& target)
{
    if (attachPeriod(cfg, firmRefNo, sourceCode, source) == Attach::Missing)
        return sourceMissingMessage(sourceCode);
    if (attachPeriod(cfg, firmRefNo, targetCode, target) == Attach::Missing)
        return targetMissingMessage(targetCode);
    return QString();
}

YearEndConnections::~YearEndConnections()
{
    close();
}

QString YearEndConnections::connect(const core::LinkCfgRecord& cfg, int firmRefNo,
                                    const QString& sourceCode, const QString& targetCode)
{
    return connectTransferDatabases(cfg, firmRefNo, sourceCode, targetCode, sourceDb_, targetDb_);
}

void YearEndConnections::close()
{
    // The run has committed or rolled back: nothing is left open on either database.
    for (db::Transaction* tr : {&sourceTr_, &targetTr_})
        try {
            // Each rollback and detach has its own try, so one failure does not keep the rest from
            // being closed, and no DbError leaves the destructor. The state checks make a second
            // close() harmless.
            if (tr->isActive())
                tr->rollback();
        } catch (const db::DbError&) {
        }
    for (db::Database* db : {&sourceDb_, &targetDb_})
        try {
            if (db->isConnected())
                db->detach();
        } catch (const db::DbError&) {
        }
}

} // namespace ravon
