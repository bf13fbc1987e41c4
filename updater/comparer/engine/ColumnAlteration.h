#pragma once
// Column alteration: a column that the master defines differently from the target is
// changed in place with its data kept, through the Firebird 3 forms (ALTER COLUMN TYPE,
// SET/DROP DEFAULT, SET/DROP NOT NULL). Firebird 3 keeps its system tables read-only, so a
// change it has no form for, or one that would damage stored values, becomes a "not
// supported" comment in the script instead of a statement.

#include <QString>

namespace comparer {

class TCustomDBComparer;
class TFldData;
class TTblData;

// Whether the old type converts safely to the new one: 1 widening, 0 same, -1 narrowing or
// not convertible. A domain reference is judged by its domain (1 when it is missing).
int ConversionKind(const TFldData& newField, const TFldData& oldField);

// Why changing a value's type from oldField to newField in place is refused: the head of the
// "not supported" comment, or empty when the change keeps every stored value. Shared by
// columns and domains.
QString TypeChangeProblem(const TFldData& newField, const TFldData& oldField);

// Whether the character set of a text value changes (both resolved through their domains).
bool CharSetChanged(const TFldData& newField, const TFldData& oldField);

// Every view reading the table is dropped and created again by the view steps.
void MarkViewsForRecreate(TTblData& table);

// All changes of one column pair: MF (master, wanted) against TF (target, present) in
// master table M. Sets changed when it writes the computed or nullability comment.
void AlterColumn(TCustomDBComparer& comparer, TTblData& m, TFldData& mf, TFldData& tf,
                 bool& changed);

// The step: every same-named column of every paired table whose definition differs.
void AlterColumns(TCustomDBComparer& comparer);

} // namespace comparer
