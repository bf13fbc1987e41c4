#include "updater/comparer/engine/GeneratorSteps.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/GnrData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

namespace {

bool comparesGenerators(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coGenerator) && c.MasterObjs() && c.TargetObjs();
}

std::vector<TGnrData*> userGenerators(const TCustomObjs* objs)
{
    std::vector<TGnrData*> out;
    for (const auto& e : objs->List(TObjListKind::Generators).Entries())
        if (auto* g = dynamic_cast<TGnrData*>(e.Obj); g && g->SystemFlag == 0)
            out.push_back(g);
    return out;
}

} // namespace

void CreateGenerators(TCustomDBComparer& comparer)
{
    if (!comparesGenerators(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool describe = comparer.CompareObjects.contains(coDescription);
    bool added = false;
    for (TGnrData* m : userGenerators(comparer.MasterObjs())) {
        if (m->Counterpart || m->Created())
            continue;
        if (!added)
            script->AddComment(m->CommentLine(QStringLiteral("Create generator...")));
        added = true;
        script->AddStatement(m->CreateText(), TStatementKind::Statement, m->Name,
                             objtype::Generator, action::Create);
        if (describe && !m->Description.isEmpty())
            script->AddDescription(m);
    }
    if (added)
        script->AddComment(kCrLf);
}

void AlterGenerators(TCustomDBComparer& comparer)
{
    if (!comparesGenerators(comparer) || !comparer.CompareObjects.contains(coDescription))
        return;
    for (TGnrData* m : userGenerators(comparer.MasterObjs()))
        if (m->Counterpart && m->Description != m->Counterpart->Description)
            comparer.SQLExec()->AddDescription(m);
}

void DropGenerators(TCustomDBComparer& comparer)
{
    if (!comparesGenerators(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool dropped = false;
    for (TGnrData* t : userGenerators(comparer.TargetObjs())) {
        if (t->Counterpart || !t->Created())
            continue;
        if (!dropped)
            script->AddComment(t->CommentLine(QStringLiteral("Drop generator...")));
        dropped = true;
        t->DropStep();
    }
    if (dropped)
        script->AddComment(kCrLf);
}

} // namespace comparer
