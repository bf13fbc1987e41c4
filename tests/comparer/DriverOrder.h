#pragma once
// The preparation a comparison makes before its steps (every kind paired by name, view
// columns too, bodies snapshotted) and the procedure, view, external function, trigger and
// grant steps in the driver's order, for tests that follow objects through all of them.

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

inline void pairEverything(ComparerPair& p)
{
    p.pair();
    for (auto k : {TObjListKind::Procedures, TObjListKind::Triggers, TObjListKind::Functions,
                   TObjListKind::Generators, TObjListKind::Grants}) {
        for (const auto& e : p.master.Lists().List(k).Entries()) {
            TDbObj* t = p.target.Lists().Find(k, e.Obj->ListKey());
            e.Obj->SetCounterpart(t);
            if (t)
                t->SetCounterpart(e.Obj);
            e.Obj->SetCreated(t != nullptr);
        }
    }
    for (const auto& e : p.master.Lists().List(TObjListKind::Views).Entries()) {
        auto* m = static_cast<TViwData*>(e.Obj);
        auto* t = static_cast<TViwData*>(m->Counterpart);
        for (const auto& c : m->Columns) {
            TFldData* tc = t ? t->FindColumn(c->Name) : nullptr;
            c->SetCounterpart(tc);
            if (tc)
                tc->SetCounterpart(c.get());
        }
    }
    p.master.Lists().SnapshotBodies();
    p.target.Lists().SnapshotBodies();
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
