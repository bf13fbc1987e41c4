#pragma once
// The table steps of a comparison: pairing tables and columns, creating missing tables and
// columns, comparing paired tables (their changed columns go to the column alteration),
// dropping what only the target has, and putting the columns back into the master's order.

#include <QStringList>

namespace comparer {

class TCustomDBComparer;
class TCustomObjs;
class TDbObj;

// Always first: paired tables and same-named columns are marked as existing, and the live
// tables and columns the template lacks that hold data are marked to be kept.
void MatchTables(TCustomDBComparer& comparer);
// Marks the live tables holding rows and columns holding values that the template lacks
// (asking the target's extractor; nothing without one): they are never dropped.
void KeepData(TCustomDBComparer& comparer);
// Whether what stands on the live table's columns (an index, a key) stays with data kept: the
// table is kept for its rows, or one of the columns for its values.
bool StandsOnKeptData(const TCustomObjs* target, const QString& table, const QStringList& columns);
// The live column kept for its data (or on a table kept for its rows) whose type is the domain,
// as "TABLE.COLUMN"; empty when none is. Such a domain stays while the column does.
QString KeptColumnOnDomain(const TCustomObjs* target, const QString& domain);
// The live table kept for its rows that the generator feeds (its "<TABLE>_REFGEN", or a
// trigger of the table draws from it); empty when none is. Its rows' keys come from it.
QString KeptTableOnGenerator(const TCustomObjs* target, const TDbObj& generator);
void CreateTables(TCustomDBComparer& comparer);
void CreateColumns(TCustomDBComparer& comparer);
void CompareTables(TCustomDBComparer& comparer);
void DropColumnsAndTables(TCustomDBComparer& comparer);
void UpdateFieldPositions(TCustomDBComparer& comparer);

} // namespace comparer
