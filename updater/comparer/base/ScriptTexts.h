#pragma once
// Fixed lines of a script header and the literal quoting of generated SQL.

#include "updater/comparer/base/ComparerOptions.h"

namespace comparer {

// ";" and a line break for dbInterBase; empty for any other type.
QString StatementTerminator(TDatabaseType databaseType);
// The text between single quotes with every inner single quote doubled.
QString QuoteLiteral(const QString& text, TDatabaseType databaseType = dbInterBase);
QString SetNamesText(const TIBServerOptions& serverOptions);
QString SqlDialectText(const TIBServerOptions& serverOptions);
// Names the database, user and role; never the password, which reaches the server only
// through the connection's parameters.
QString ConnectText(const TIBServerOptions& serverOptions,
                    const TConnectionOptions& connectionOptions);
QString ServerInfoText(const TIBDatabaseOptions& databaseOptions);

} // namespace comparer
