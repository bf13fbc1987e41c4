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

// The number of errors the validation found in the file, 0 for a sound one. Throws
// db::DbError when the engine could not open the file to validate it (a header it cannot
// read, or a page it cannot reach, stops the validation there).
int fullValidationErrors(const QString& path, const QString& user, const QString& password);

} // namespace db
