#pragma once
// A text compared with or looked up in a text column must fit the column: the engine refuses
// a longer parameter with its own overflow message instead of finding nothing. A lookup by a
// typed text asks fitsColumn first and answers "not found" for a text that cannot be there.
#include <QString>

namespace db {

class Transaction;

// The declared length in characters of the text column, 0 when the table has no such text
// column.
int textColumnLength(Transaction& tr, const QString& table, const QString& column);

// Whether `text` can stand in the column: no longer than its declared length. A column that
// is not text (or not there) fits nothing.
bool fitsColumn(Transaction& tr, const QString& table, const QString& column, const QString& text);

} // namespace db
