/*
 * Produces the header pieces of a script and the quoted literals used in them. The SET and CONNECT
 * texts come without a terminator, which StatementTerminator supplies separately, and an empty
 * result means the line is left out.
 */
#include "updater/comparer/base/ScriptTexts.h"

namespace comparer {

QString StatementTerminator(TDatabaseType databaseType)
{
    return databaseType == dbInterBase ? QStringLiteral(";") + kCrLf : QString();
}

QString QuoteLiteral(const QString& text, TDatabaseType databaseType)
{
    // For other database types the text comes back bare, without even the outer quotes.
    if (databaseType != dbInterBase)
        return text;
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString SetNamesText(const TIBServerOptions& serverOptions)
{
    const QString& cs = serverOptions.DBCharSet();
    // setDBCharSet stores upper case, so one exact comparison covers every spelling of NONE.
    if (cs.isEmpty() || cs == QLatin1String("NONE"))
        return QString();
    return QStringLiteral("SET NAMES ") + cs;
}

QString SqlDialectText(const TIBServerOptions& serverOptions)
{
    return serverOptions.SQLDialect == 3 ? QStringLiteral("SET SQL DIALECT 3") : QString();
}

QString ConnectText(const TIBServerOptions&, const TConnectionOptions& connectionOptions)
{
    if (connectionOptions.DatabaseName.isEmpty())
        return QString();
    QString text = QStringLiteral("CONNECT ") + QuoteLiteral(connectionOptions.DatabaseName);
    if (!connectionOptions.UserName.isEmpty())
        text += QStringLiteral(" USER ") + QuoteLiteral(connectionOptions.UserName);
    if (!connectionOptions.RoleName.isEmpty())
        text += QStringLiteral(" ROLE ") + QuoteLiteral(connectionOptions.RoleName);
    return text;
}

QString ServerInfoText(const TIBDatabaseOptions& db)
{
    QString text;
    if (!db.ServerVersion.isEmpty())
        text +=
            QStringLiteral("   Server version: ") + db.ServerVersion + QStringLiteral(" ") + kCrLf;
    // ODSMajor stays 0 until facts are read, and the whole block is then skipped.
    if (db.ODSMajor > 0) {
        // The cache size is computed in 64 bits: 2048 pages of 8192 bytes give 16384 Kb, but
        // 300000 such pages would overflow an int before the division.
        text += QStringLiteral("   SQLDialect: %1. ODS: %2.%3. Forced writes: %4. Sweep "
                               "inteval: %5.\r\n   Page size: %6. Cache pages: %7 (%8 Kb). "
                               "Read-only: %9. ")
                    .arg(db.SQLDialect)
                    .arg(db.ODSMajor)
                    .arg(db.ODSMinor)
                    .arg(db.ForcedWrites ? QStringLiteral("On") : QStringLiteral("Off"))
                    .arg(db.SweepInterval)
                    .arg(db.PageSize)
                    .arg(db.CachePages)
                    .arg(static_cast<qint64>(db.CachePages) * db.PageSize / 1024)
                    .arg(db.ReadOnly ? QStringLiteral("True") : QStringLiteral("False"));
    }
    if (text.isEmpty())
        return text;
    // Both blocks start with three spaces. Replacing the first two with the comment opener keeps
    // the first line aligned with the rest.
    return QStringLiteral("/*") + text.mid(2) + QStringLiteral("*/");
}

} // namespace comparer
