#pragma once
// Incremental search of the lists: the first text that starts with what was typed,
// compared in Turkish upper case ("i" finds "İ", "ı" finds "I").
#include <QString>
#include <QStringList>

namespace finance {

// Index of the first text starting with `typed`; -1 when none or nothing typed.
int incrementalMatch(const QStringList& texts, const QString& typed);

} // namespace finance
