#pragma once
// The trigger steps of a comparison, in the driver's order: EmptyViewTriggersBeforeDrop among
// the first steps (before the procedures are dropped), DropTriggers right after the procedure
// drops, CreateTriggers after the first procedure alteration, AlterTriggers after the second
// view-creation pass. Only triggers of tables and views take part: database-level and DDL
// triggers are left as they are on either side.

namespace comparer {

class TCustomDBComparer;
class TTrgData;

// A trigger of a table or view (not of the database, not a DDL trigger).
bool IsRelationTrigger(const TTrgData& trigger);

void EmptyViewTriggersBeforeDrop(TCustomDBComparer& comparer);
void DropTriggers(TCustomDBComparer& comparer);
void CreateTriggers(TCustomDBComparer& comparer);
// A changed header (relation, active state, type, position) drops and creates the trigger;
// a changed body alone is one ALTER TRIGGER; an emptied body is written back.
void AlterTriggers(TCustomDBComparer& comparer);

} // namespace comparer
