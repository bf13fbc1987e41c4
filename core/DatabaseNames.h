#pragma once
// The rule that turns the connection settings into Firebird database names, and the
// connections every program makes by it.
#include "core/LinkCfgRecord.h"
#include "db/Database.h"

#include <QString>

namespace core {

// "Y": the data folder itself. "A": by protocol, "%s:%s" (TCP), "\\%s\%s" (NamedPipe) or
// "%s@%s" (SPX) of server name and data folder; empty when no protocol is chosen.
QString databaseBase(const LinkCfgRecord& cfg);

// Base + "\CFG\RAVOSYS.GDB". A data folder written with "/" is joined with "/".
QString systemDatabaseName(const LinkCfgRecord& cfg);

// Base + "\DATA\" + firm folder ("QK" + company key): the folder of the company's periods.
QString companyFolderName(const LinkCfgRecord& cfg, const QString& firmFolder);

// Base + "\DATA\" + firm folder ("QK" + company key) + "\" + period + ".GDB".
QString companyDatabaseName(const LinkCfgRecord& cfg, const QString& firmFolder,
                            const QString& period);

// The name with the installation's database user and password, code page WIN1254.
db::ConnectParams connectParamsFor(const QString& databaseName);

// Attaches the database by the settings' rule. Throws DbError when the settings name no
// usable transport (remote without protocol, NamedPipe, SPX) or the attach fails.
void attachByRule(db::Database& db, const LinkCfgRecord& cfg, const QString& databaseName);

// The system database of the settings in session().LinkCfg.
void connectSystemDatabase(db::Database& db);

} // namespace core
