#pragma once
// The external function steps of a comparison, in the driver's order: DeclareFunctions after
// the domains are created; AlterFunctions in the drop phase after the views are dropped;
// DropFunctions right after the exceptions are dropped. A function cannot be altered in place:
// a changed one is dropped and declared again, after what uses it was emptied or dropped.

namespace comparer {

class TCustomDBComparer;

void DeclareFunctions(TCustomDBComparer& comparer);
void AlterFunctions(TCustomDBComparer& comparer);
void DropFunctions(TCustomDBComparer& comparer);

} // namespace comparer
