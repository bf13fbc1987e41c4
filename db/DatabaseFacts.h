#pragma once
// Facts of an attached database as the engine reports them: server version, on-disk
// structure, page size, forced writes, sweep interval, read-only, page buffers, dialect,
// implementation number and class.
#include <QString>

namespace db {

class Database;

struct DatabaseFacts
{
    QString serverVersion; // e.g. "LI-V3.0.11.33703 Firebird 3.0"
    int odsMajor = 0;
    int odsMinor = 0;
    int pageSize = 0;
    int forcedWrites = 0;
    int sweepInterval = 0;
    int readOnly = 0;
    int cachePages = 0;
    int sqlDialect = 0;
    int implementation = 0;      // the engine's implementation number (platform and build)
    int implementationClass = 0; // the class of that implementation
};

// Throws DbError when the database is not attached or the engine refuses.
DatabaseFacts readDatabaseFacts(const Database& db);

} // namespace db
