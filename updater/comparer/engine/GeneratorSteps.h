#pragma once
// The generator steps of a comparison: only existence and description are compared. No step
// reads or sets a current value, so live generators keep their numbers; only user generators
// (system flag 0) take part, never the sequences behind identity columns.

namespace comparer {

class TCustomDBComparer;

void CreateGenerators(TCustomDBComparer& comparer);
void AlterGenerators(TCustomDBComparer& comparer);
void DropGenerators(TCustomDBComparer& comparer);

} // namespace comparer
