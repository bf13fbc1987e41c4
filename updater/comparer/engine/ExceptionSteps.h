#pragma once
// The exception steps of a comparison. Exceptions are matched by name; a changed message is
// altered in place, and an exception the template no longer has is dropped once the bodies
// that raise it have been emptied.

namespace comparer {

class TCustomDBComparer;

void CreateExceptions(TCustomDBComparer& comparer);
void AlterExceptions(TCustomDBComparer& comparer);
void DropExceptions(TCustomDBComparer& comparer);

} // namespace comparer
