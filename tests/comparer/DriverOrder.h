#pragma once
// The preparation a comparison makes before its steps (every kind paired by name, the columns
// of tables and views too, bodies snapshotted, what the master lacks marked) and the
// procedure, view, external function, trigger and grant steps in the driver's order, for tests
// that follow those objects' statements through all of them without the other kinds' steps.

#include "ComparerFixture.h"
#include "updater/comparer/engine/ExternalFunctionSteps.h"
#include "updater/comparer/engine/GrantSteps.h"
#include "updater/comparer/engine/ProcedureSteps.h"
#include "updater/comparer/engine/TriggerSteps.h"
#include "updater/comparer/engine/ViewSteps.h"

namespace comparer::test {

inline void setCompared(ComparerPair& p, const TCmpObjSetType& kinds)
{
    p.comparer.SetCompareObjects(kinds);
    p.master.Lists().CompareObjects = kinds;
    p.target.Lists().CompareObjects = kinds;
}

// The driver's own preparation.
inline void pairEverything(ComparerPair& p)
{
    p.comparer.PairObjects();
    p.master.Lists().SnapshotBodies();
    p.target.Lists().SnapshotBodies();
    p.comparer.MarkCreated();
}

// Steps 6 to 35 of the driver as far as these kinds go; each step checks its own kind.
inline void runObjectSteps(ComparerPair& p)
{
    TCustomDBComparer& c = p.comparer;
    DeclareFunctions(c);
    EmptyViewTriggersBeforeDrop(c);
    DropProcedures(c);
    DropTriggers(c);
    DropViews(c);
    AlterFunctions(c);
    DropFunctions(c);
    CreateProcedureStubs(c);
    CreateViewsReportingErrors(c);
    AlterViews(c);
    AlterProcedures(c);
    CreateTriggers(c);
    CreateViews(c);
    AlterTriggers(c);
    AlterProcedures(c);
    DropGrants(c);
    CreateGrants(c);
}

} // namespace comparer::test
