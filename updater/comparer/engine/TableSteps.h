#pragma once
// The table steps of a comparison: pairing tables and columns, creating missing tables and
// columns, comparing paired tables (their changed columns go to the column alteration),
// dropping what only the target has, and putting the columns back into the master's order.

namespace comparer {

class TCustomDBComparer;

// Always first: paired tables and same-named columns are marked as existing.
void MatchTables(TCustomDBComparer& comparer);
void CreateTables(TCustomDBComparer& comparer);
void CreateColumns(TCustomDBComparer& comparer);
void CompareTables(TCustomDBComparer& comparer);
void DropColumnsAndTables(TCustomDBComparer& comparer);
void UpdateFieldPositions(TCustomDBComparer& comparer);

} // namespace comparer
