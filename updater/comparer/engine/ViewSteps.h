#pragma once
// The view steps of a comparison, in the driver's order: DropViews in the drop phase (after
// the indexes, before the external functions are altered); CreateViews first after the table
// steps and the procedure stubs, AlterViews right after it, and CreateViews a second time after
// the triggers are created. Firebird cannot alter a view: a changed one is dropped and created.

namespace comparer {

class TCustomDBComparer;

void DropViews(TCustomDBComparer& comparer);
void CreateViews(TCustomDBComparer& comparer);
// The first CreateViews of a comparison: an error is reported through the comparer's error
// notification and the comparison goes on with what was added so far.
void CreateViewsReportingErrors(TCustomDBComparer& comparer);
void AlterViews(TCustomDBComparer& comparer);

} // namespace comparer
