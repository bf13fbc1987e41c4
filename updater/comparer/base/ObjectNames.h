#pragma once
// The one name-quoting rule of generated DDL.

#include "updater/comparer/base/ComparerTypes.h"

namespace comparer {

// In dialect 3 a name the server would not take bare stands in double quotes, with every
// double quote inside it doubled; otherwise the name is returned unchanged.
QString QuoteName(const QString& name, TDatabaseType databaseType,
                  TIBSQLServerVersionType serverVersion, int sqlDialect);

} // namespace comparer
