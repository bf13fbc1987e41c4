#pragma once
// Keywords of the InterBase/Firebird dialect, the keywords each server version reserves, the
// extra reserved names per version, and the test whether a name needs double quotes.

#include "updater/comparer/base/ComparerTypes.h"

#include <QStringList>
#include <cstdint>
#include <vector>

namespace comparer {

struct TKeywordEntry
{
    QString Word;
    std::uint8_t Kind;
};

// The keyword table in its order (195 entries, repeated words included).
const std::vector<TKeywordEntry>& IbKeywordTable();
// Whether a keyword kind is reserved by a server version (every kind for st_InterBase_75).
bool IsKindReserved(std::uint8_t kind, TIBSQLServerVersionType version);
// Kind of the word in the keyword table, or 1 when it is not a keyword of that version.
std::uint8_t KeywordForVersion(const QString& word, TIBSQLServerVersionType version);
// Names outside the keyword table that a version still reserves.
const QStringList& ExtraReservedWords(TIBSQLServerVersionType version);
// The words a Firebird 3 server refuses as bare names; the quoting rule of st_FireBird_2x.
const QStringList& Firebird3ReservedWords();
// Whether the name must stand in double quotes in SQL dialect 3.
bool IsReservedName(const QString& name, TIBSQLServerVersionType version);

} // namespace comparer
