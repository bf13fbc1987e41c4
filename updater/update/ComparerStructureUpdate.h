#pragma once
// The structure update through the comparer: both databases are extracted, compared, the
// difference is written as a script to the script log and run on the database, and both are
// extracted anew and compared again. Anything left over (a refused statement, a
// change the comparer can only name in a comment, a body left empty) marks the database as not
// updated. A period database's foreign keys that its rows cannot take (rows naming records that
// are gone) are listed in the log with those rows and left out of both comparisons.
#include "updater/update/StructureUpdate.h"

namespace updater {

class ComparerStructureUpdate : public StructureUpdate
{
public:
    StructureUpdateResult update(const QString& templatePath, const QString& databasePath,
                                 StructureKind kind, const core::DbCredentials& credentials,
                                 const UpdateSink& sink) override;
};

} // namespace updater
