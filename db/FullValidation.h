#pragma once
// The engine's own full validation of a database file, as "gfix -v -full" asks for it: every
// page of the file is visited (the header, the system tables' and the user tables' pages, their
// records, blobs and indices) and the errors found are counted. Reading a table only visits the
// pages it needs; a file damaged where nothing reads it yet (a system table's page) is found
// only so.
//
// The engine writes to the file it opens: give it a copy.
#include <QString>

namespace db {

struct ValidationFindings
{
    int errors = 0;
    // What the engine only warns of (a page or record it found odd but could read): a file it
    // warns of is not what was built either.
    int warnings = 0;
};

// What the validation found in the file, nothing for a sound one. Throws db::DbError when the
// engine could not open the file to validate it (a header it cannot read, or a page it cannot
// reach, stops the validation there).
ValidationFindings fullValidation(const QString& path, const QString& user,
                                  const QString& password);

} // namespace db
