#pragma once
// The one name-quoting rule of generated DDL.

#include "updater/comparer/base/ComparerOptions.h"

namespace comparer {

// In dialect 3 a name the server would not take bare stands in double quotes, with every
// double quote inside it doubled; otherwise the name is returned unchanged.
QString QuoteName(const QString& name, TDatabaseType databaseType,
                  TIBSQLServerVersionType serverVersion, int sqlDialect);
// The server version whose reserved words decide the quoting: the options' own version, but a
// database of on-disk structure 12 or later is served by Firebird 3 whatever version a
// structure was given, and Firebird 3 refuses words older servers took bare.
TIBSQLServerVersionType QuotingVersion(const TIBServerOptions& options);
// QuoteName with the version, dialect and database type of a structure or executor.
QString QuoteName(const QString& name, TDatabaseType databaseType, const TIBServerOptions& options);

} // namespace comparer
