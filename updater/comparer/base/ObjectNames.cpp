/*
 * Decides when a name in generated DDL needs double quotes, and by which server version's reserved
 * words.
 */
#include "updater/comparer/base/ObjectNames.h"

#include "updater/comparer/parser/IbKeywords.h"

namespace comparer {

QString QuoteName(const QString& name, TDatabaseType databaseType,
                  TIBSQLServerVersionType serverVersion, int sqlDialect)
{
    if (databaseType != dbInterBase || sqlDialect != 3 || !IsReservedName(name, serverVersion))
        return name;
    QString inner = name;
    // Inner quotes are doubled before the outer pair is added: A"B becomes "A""B".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

TIBSQLServerVersionType QuotingVersion(const TIBServerOptions& options)
{
    // Only lower ordinals are raised: with ODSMajor 12, st_FireBird_15 becomes st_FireBird_2x,
    // while st_InterBase_75 stays.
    if (options.IBDatabaseOptions.ODSMajor >= 12 && options.SQLServerVersion < st_FireBird_2x)
        return st_FireBird_2x;
    return options.SQLServerVersion;
}

QString QuoteName(const QString& name, TDatabaseType databaseType, const TIBServerOptions& options)
{
    return QuoteName(name, databaseType, QuotingVersion(options), options.SQLDialect);
}

} // namespace comparer
