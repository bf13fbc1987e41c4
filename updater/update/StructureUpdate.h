#pragma once
// The seam between the update procedure and the structure comparer: bring one database up to
// its template (compare, write the script, run it, compare again). The procedure has made
// the backup copy and checked that nobody else is attached before it asks.
#include "core/DbCredentials.h"

#include <QString>

namespace updater {

struct UpdateSink;

// The system database compares every object kind; a period database no role or grant kind.
enum class StructureKind { System, Company };

struct StructureUpdateResult
{
    bool clean = true;
    // Why the database is not up to its template (a refused statement, a difference left
    // after the run, a comparison that failed); empty when clean.
    QString failure;
};

class StructureUpdate
{
public:
    virtual ~StructureUpdate() = default;

    // Scripts go to the sink's script log, never with a password in them. A comparison that
    // throws runs nothing on the database: the exception reaches the caller.
    virtual StructureUpdateResult update(const QString& templatePath, const QString& databasePath,
                                         StructureKind kind, const core::DbCredentials& credentials,
                                         const UpdateSink& sink) = 0;
};

} // namespace updater
