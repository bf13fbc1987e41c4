#pragma once
// The index steps of a comparison: drop the indexes the template lacks, create the missing
// ones (and those dropped earlier in the same comparison), then recreate the changed ones or
// only switch their active state.

namespace comparer {

class TCustomDBComparer;

void DropIndexes(TCustomDBComparer& comparer);
void CreateIndexes(TCustomDBComparer& comparer);
void AlterIndexes(TCustomDBComparer& comparer);

} // namespace comparer
