#pragma once
// The procedure steps of a comparison, in the driver's order: DropProcedures early (after the
// view triggers are emptied, before the triggers are dropped), CreateProcedureStubs after the
// table steps, AlterProcedures twice (after the constraints are created and after the
// generator steps). A procedure is dropped or given new parameters only when nothing uses it:
// the bodies of its users are first replaced by an empty stub and written back at the end.

#include <stdexcept>

namespace comparer {

class TCustomDBComparer;

void DropProcedures(TCustomDBComparer& comparer);
// New procedures as stubs with their full parameter lists, so that procedures that call one
// another can be created in any order; their bodies come in AlterProcedures.
void CreateProcedureStubs(TCustomDBComparer& comparer);
// Parameter-list changes, bodies and the restore of every emptied body. Throws
// std::logic_error when a dependency names a procedure the target does not have.
void AlterProcedures(TCustomDBComparer& comparer);

} // namespace comparer
