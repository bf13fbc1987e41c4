/*
 * Builds database names in layers, from the base through the folder to the file, and attaches them
 * with the installation's credentials. The name functions only join text; whether the settings can
 * be used at all is checked in attachByRule, before the attach.
 */
#include "core/DatabaseNames.h"

#include "core/DbCredentials.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "db/DbError.h"

namespace {

// The style of the data folder decides for the whole name: "/srv/q" is continued with "/", "D:\Q"
// with a backslash.
QString separatorOf(const core::LinkCfgRecord& cfg)
{
    return cfg.DataFolder.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
}

} // namespace

namespace core {

QString databaseBase(const LinkCfgRecord& cfg)
{
    if (cfg.ConnType == 'Y')
        return cfg.DataFolder;
    switch (cfg.Protocol) {
    case 0:
        // Both values go in through one arg call, so a "%2" inside the server name is not taken
        // for a placeholder.
        return QStringLiteral("%1:%2").arg(cfg.ServerName, cfg.DataFolder);
    case 1:
        return QStringLiteral("\\\\%1\\%2").arg(cfg.ServerName, cfg.DataFolder);
    case 2:
        return QStringLiteral("%1@%2").arg(cfg.ServerName, cfg.DataFolder);
    default:
        return QString();
    }
}

QString systemDatabaseName(const LinkCfgRecord& cfg)
{
    const QString sep = separatorOf(cfg);
    return databaseBase(cfg) + sep + QStringLiteral("CFG") + sep + QStringLiteral("RAVOSYS.GDB");
}

QString companyFolderName(const LinkCfgRecord& cfg, const QString& firmFolder)
{
    const QString sep = separatorOf(cfg);
    return databaseBase(cfg) + sep + QStringLiteral("DATA") + sep + firmFolder;
}

QString companyDatabaseName(const LinkCfgRecord& cfg, const QString& firmFolder,
                            const QString& period)
{
    // Over TCP, server SRV, folder D:\Q, firm folder QK7 and period 2024 give
    // SRV:D:\Q\DATA\QK7\2024.GDB.
    return companyFolderName(cfg, firmFolder) + separatorOf(cfg) + period + QStringLiteral(".GDB");
}

db::ConnectParams connectParamsFor(const QString& databaseName)
{
    const DbCredentials credentials = readDbCredentials(programFolder());
    db::ConnectParams params;
    params.database = databaseName;
    params.user = credentials.user;
    params.password = credentials.password;
    params.charset = QStringLiteral("WIN1254");
    return params;
}

void attachByRule(db::Database& db, const LinkCfgRecord& cfg, const QString& databaseName)
{
    if (cfg.ConnType != 'Y') {
        // Tested ahead of the other protocols so the user reads that none is chosen. With an empty
        // base the name would start at the separator and carry no server, so it must not reach the
        // attach.
        if (cfg.Protocol == 255 || databaseBase(cfg).isEmpty())
            throw db::DbError(QStringLiteral("Bağlantı protokolü seçilmemiş"));
        // Only TCP reaches a server here; the other two names are kept for the file's sake.
        if (cfg.Protocol != 0)
            throw db::DbError(QStringLiteral("Bu bağlantı protokolü kullanılamıyor"));
    }
    db.attach(connectParamsFor(databaseName));
}

void connectSystemDatabase(db::Database& db)
{
    const LinkCfgRecord& cfg = session().LinkCfg;
    attachByRule(db, cfg, systemDatabaseName(cfg));
}

} // namespace core
