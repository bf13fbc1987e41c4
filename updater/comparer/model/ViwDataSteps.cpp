// A view's own create and drop walks. Firebird cannot alter a view, so a changed view is
// dropped and created again: the views, generators and tables it reads come first, what uses
// it is emptied or dropped before it goes, and its triggers and grants follow it back.

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DependencyWalk.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

namespace {

template <typename T> std::vector<T*> objectsOf(TCustomObjs* objs, TObjListKind kind)
{
    return objs ? objs->List(kind).Objects<T>() : std::vector<T*>();
}

} // namespace

void TViwData::CreateDependDef()
{
    if (Created())
        return;
    const TWalkStep step(*this, TWalkKind::Create);
    if (!step.Proceed())
        return;
    PrepareDependencies();
    if (LeftInCycle)
        return;
    TCustomSQLExec* script = ScriptStore();
    if (script) {
        script->AddComment(CommentLine(QStringLiteral("Create view: ") + Name +
                                       QStringLiteral(" (ViwData.CreateDependDef)")));
        script->AddStatement(CreateText(), TStatementKind::Statement, Name, objtype::View,
                             action::Create);
    }
    SetCreated(true);
    // The target holds the template's text from here on; a later comparison of the two
    // texts must not drop and create the view a second time.
    if (Counterpart)
        Counterpart->CurrentSQL = CurrentSQL;
    for (TTrgData* trg :
         objectsOf<TTrgData>(Owner ? Owner->MasterObjs() : nullptr, TObjListKind::Triggers)) {
        if (trg->RelationName != Name || trg->Created())
            continue;
        const QString text = trg->EmptyCreateText();
        if (script)
            script->AddStatement(text, TStatementKind::Trigger, trg->Name, objtype::Trigger,
                                 action::CreateEmpty);
        trg->SetEmptied(true);
        trg->SetCreated(true);
        trg->CreatedSource = TTrgData::EmptyBodyText();
        if (trg->Counterpart)
            trg->Counterpart->CurrentSQL = text;
    }
    AfterCreate();
}

void TViwData::PrepareDependencies()
{
    // The views it reads first, so that a view over a new view names both in the script
    // before either is created.
    TCustomSQLExec* script = ScriptStore();
    TCustomObjs* master = Owner ? Owner->MasterObjs() : nullptr;
    TCustomObjs* target = Owner ? Owner->TargetObjs() : nullptr;
    for (std::size_t i = 0; i < DependsOn.size(); ++i) {
        TDbObj* linked = DependsOn[i]->LinkedObject;
        if (linked && linked->KindCode == kind::Generator) {
            linked->CreateStep();
            continue;
        }
        auto* view = dynamic_cast<TViwData*>(linked);
        if (!view || view == this)
            continue;
        const QString names = view->Name + QStringLiteral(" for view: ") + Name;
        if (!view->Created()) {
            if (script)
                script->AddComment(QStringLiteral("Create view: ") + names);
            view->CreateDependDef();
        }
        TViwData* mv = master ? master->FindView(view->Name) : nullptr;
        TViwData* tv = target ? target->FindView(view->Name) : nullptr;
        if (!mv || !tv || mv->CurrentSQL == tv->CurrentSQL)
            continue;
        if (script) {
            script->AddComment(CommentLine(QStringLiteral("Alter view (drop/create): ") + names));
            script->AddComment(CommentLine(QStringLiteral("Alter view (drop): ") + names));
        }
        tv->DropStep();
        if (script)
            script->AddComment(CommentLine(QStringLiteral("Alter view (create): ") + names));
        mv->CreateDependDef();
        tv->CurrentSQL = mv->CurrentSQL;
    }
    TDbObj::PrepareDependencies();
}

void TViwData::AfterCreate()
{
    TDbObj::AfterCreate();
    // Views and domains that use this view must be looked at again by their own steps.
    for (auto& r : UsedBy) {
        TDbObj* user = r->LinkedObject;
        if (!user || (user->KindCode != kind::View && user->KindCode != kind::Domain))
            continue;
        r->Pending = true;
        for (auto& back : user->DependsOn)
            if (back->LinkedObject == this)
                back->Pending = true;
    }
}

void TViwData::ReleaseDependants()
{
    for (std::size_t i = 0; i < UsedBy.size(); ++i) {
        TDependObj* r = UsedBy[i].get();
        TDbObj* user = r->LinkedObject;
        if (user == this) {
            r->Pending = false;
            continue;
        }
        if (!r->Pending || !user)
            continue;
        if (auto* trg = dynamic_cast<TTrgData*>(user)) {
            trg->EmptyBodyStep();
            r->Pending = false;
        } else if (auto* prc = dynamic_cast<TPrcData*>(user)) {
            prc->EmptyBodyStep(true);
            r->Pending = false;
        } else if (kind::isConstraint(user->KindCode)) {
            user->DropStep();
            r->Pending = false;
        }
    }
    for (TTrgData* trg :
         objectsOf<TTrgData>(Owner ? Owner->TargetObjs() : nullptr, TObjListKind::Triggers))
        if (trg->RelationName == Name && trg->Created())
            trg->DropStep();
    TDbObj::ReleaseDependants();
}

void TViwData::AfterDrop()
{
    SetCreated(false);
    for (TGntData* g :
         objectsOf<TGntData>(Owner ? Owner->MasterObjs() : nullptr, TObjListKind::Grants))
        if (g->ObjectName == Name)
            g->SetCreated(false);
}

} // namespace comparer
