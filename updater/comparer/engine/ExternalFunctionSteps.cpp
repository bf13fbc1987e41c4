/*
 * Scripts the declaring, replacing and dropping of external functions. Declaring and dropping pick
 * the functions without a Counterpart, while altering looks the target function up by name and
 * compares creation texts. Before a changed function is dropped, the objects in its UsedBy list
 * are emptied or dropped, so that they no longer hold on to it. That release leaves marks on the
 * objects: views are flagged for recreation, and the links of procedures and triggers stop being
 * pending.
 */
#include "updater/comparer/engine/ExternalFunctionSteps.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/UdfData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

namespace {

bool comparesFunctions(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coFunction) && c.MasterObjs() && c.TargetObjs();
}

bool describes(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coDescription);
}

std::vector<TUdfData*> functionsOf(const TCustomObjs* objs)
{
    return objs->List(TObjListKind::Functions).Objects<TUdfData>();
}

void addFunction(TCustomSQLExec* script, const QString& text, const QString& name, std::uint8_t act)
{
    script->AddStatement(text, TStatementKind::Statement, name, objtype::Function, act);
}

// The view is dropped only to clear the way for the function, so it is also flagged for
// recreation. The lambda holds the view by reference, so the view object has to outlive the step.
void dropView(TCustomSQLExec* script, TViwData& view, const QString& why)
{
    script->CommentStep(view.CommentLine(why), view.Name, [&view] { view.DropStep(); });
    view.SetNeedRecreate(true);
}

// Everything of the live database that uses the function is emptied or dropped; the later
// steps build it again from the template.
void releaseUsers(TCustomDBComparer& comparer, TUdfData& t)
{
    TCustomSQLExec* script = comparer.SQLExec();
    TCustomObjs* live = comparer.TargetObjs();
    // Walked by index with the size read again on each pass, so entries added to UsedBy while a
    // step runs are still reached and a reallocation does not break the loop.
    for (std::size_t i = 0; i < t.UsedBy.size(); ++i) {
        TDependObj* r = t.UsedBy[i].get();
        TDbObj* user = r->LinkedObject;
        if (!user)
            continue;
        if (user->KindCode == kind::Procedure) {
            // The procedure is looked up in the target by the name the link recorded. When none is
            // found the entry is skipped and its link keeps its pending state.
            TPrcData* p = live->FindProcedure(r->Name);
            if (!p)
                continue;
            // A procedure that already has the empty body gets no second statement, but its link
            // is cleared below all the same. Triggers follow the same rule.
            if (p->Created() && p->Source != TPrcData::EmptyBodyText())
                script->CommentStep(
                    p->CommentLine(QStringLiteral(
                        "Empty dependent procedure body before Function Alter (Drop/Create)")),
                    p->Name, [p] { p->EmptyBodyStep(true); });
            r->Pending = false;
        } else if (user->KindCode == kind::Trigger) {
            TTrgData* trg = live->FindTrigger(r->Name);
            if (!trg)
                continue;
            if (trg->Created() && trg->Source != TTrgData::EmptyBodyText())
                script->CommentStep(
                    trg->CommentLine(QStringLiteral(
                        "Empty dependent trigger body before Function Alter (Drop/Create)")),
                    trg->Name, [trg] { trg->EmptyBodyStep(); });
            r->Pending = false;
        } else if (auto* column = dynamic_cast<TFldData*>(user)) {
            // A computed column can be dropped by itself. Any other column matters only when its
            // owner is a view: a view's column cannot be dropped alone, so the whole view goes. A
            // plain table column finds no view under its owner's name and is left as it is.
            if (column->IsComputed()) {
                script->CommentStep(
                    column->CommentLine(QStringLiteral("drop calc-field for UDF alter")),
                    column->Name, [column] { column->DropStep(); });
            } else if (TViwData* view = live->FindView(column->OwnerName)) {
                dropView(script, *view, QStringLiteral("drop view (field) for UDF alter"));
            }
        } else if (auto* view = dynamic_cast<TViwData*>(user)) {
            dropView(script, *view, QStringLiteral("drop view for UDF alter"));
        }
    }
}

} // namespace

void DeclareFunctions(TCustomDBComparer& comparer)
{
    if (!comparesFunctions(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool added = false;
    for (TUdfData* m : functionsOf(comparer.MasterObjs())) {
        // A function with a Counterpart is already in the target, so nothing is declared for it
        // here.
        if (m->Counterpart)
            continue;
        if (!added)
            script->AddComment(m->CommentLine(QStringLiteral("Declare UDF")));
        added = true;
        m->CreateStep();
        if (describes(comparer) && !m->Description.isEmpty())
            script->AddDescription(m);
    }
    if (added)
        script->AddComment(kCrLf);
}

void AlterFunctions(TCustomDBComparer& comparer)
{
    if (!comparesFunctions(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool noted = false;
    for (TUdfData* m : functionsOf(comparer.MasterObjs())) {
        auto* t = dynamic_cast<TUdfData*>(comparer.TargetObjs()->FindFunction(m->Name));
        if (!t)
            continue;
        if (m->CreateText() != t->CreateText()) {
            if (!noted)
                script->AddComment(m->CommentLine(QStringLiteral("Alter UDF(Drop/Declare)")));
            noted = true;
            releaseUsers(comparer, *t);
            // The users must be released first, and the drop must precede the declaration because
            // the name has to be free before it can be declared again. The drop names the target's
            // function, the declaration comes from the master.
            addFunction(script,
                        QStringLiteral("DROP EXTERNAL FUNCTION ") + comparer.QuoteName(t->Name),
                        t->Name, action::Drop);
            addFunction(script, m->CreateText(), m->Name, action::Create);
        }
        // Runs for functions whose declaration did not change as well, so a description can be
        // scripted without the heading or the closing line break.
        if (describes(comparer) && m->Description != t->Description)
            script->AddDescription(m);
    }
    if (noted)
        script->AddComment(kCrLf);
}

void DropFunctions(TCustomDBComparer& comparer)
{
    if (!comparesFunctions(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool dropped = false;
    for (TUdfData* t : functionsOf(comparer.TargetObjs())) {
        // Dropped are functions the template has no counterpart for and which still count as
        // created in the target.
        if (t->Counterpart || !t->Created())
            continue;
        // The heading is added as a comment of its own, so it does not depend on what DropStep
        // writes.
        if (!dropped)
            script->AddComment(t->CommentLine(QStringLiteral("Drop UDF")));
        dropped = true;
        t->DropStep();
    }
    if (dropped)
        script->AddComment(kCrLf);
}

} // namespace comparer
