/*
 * Turns the differences between the exceptions of two structures into script statements, pairing
 * them by a name lookup and not by Counterpart. Creating and altering walk the master's
 * exceptions, dropping walks the target's. The three steps share one gate, which needs exceptions
 * among the compared kinds and both structures loaded, and they write through the comparer's
 * SQLExec. A heading goes out before the first statement of a step, and a closing line break
 * follows only where a heading was written.
 */
#include "updater/comparer/engine/ExceptionSteps.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/ExcData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

namespace {

bool comparesExceptions(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coException) && c.MasterObjs() && c.TargetObjs();
}

// Copies the pointers into a separate list, so a step run during the walk cannot disturb the
// iteration; ownership does not pass to the caller.
std::vector<TExcData*> exceptionsOf(const TCustomObjs* objs)
{
    std::vector<TExcData*> out;
    for (const auto& e : objs->List(TObjListKind::Exceptions).Entries())
        if (auto* x = dynamic_cast<TExcData*>(e.Obj))
            out.push_back(x);
    return out;
}

} // namespace

void CreateExceptions(TCustomDBComparer& comparer)
{
    if (!comparesExceptions(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool describe = comparer.CompareObjects.contains(coDescription);
    bool added = false;
    for (TExcData* m : exceptionsOf(comparer.MasterObjs())) {
        if (comparer.TargetObjs()->FindException(m->Name))
            continue;
        if (!added)
            script->AddComment(m->CommentLine(QStringLiteral("Create Exception...")));
        added = true;
        script->AddStatement(m->CreateText(), TStatementKind::Statement, m->Name,
                             objtype::Exception, action::Create);
        if (describe && !m->Description.isEmpty())
            script->AddDescription(m);
    }
    if (added)
        script->AddComment(kCrLf);
}

void AlterExceptions(TCustomDBComparer& comparer)
{
    if (!comparesExceptions(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool describe = comparer.CompareObjects.contains(coDescription);
    bool commented = false;
    for (TExcData* m : exceptionsOf(comparer.MasterObjs())) {
        TDbObj* t = comparer.TargetObjs()->FindException(m->Name);
        if (!t)
            continue;
        // The creation texts decide, so whatever CreateText writes counts as a difference, while
        // the statement sent is the master's AlterText.
        if (m->CreateText() != t->CreateText()) {
            if (!commented)
                script->AddComment(m->CommentLine(QStringLiteral("Alter Exception...")));
            commented = true;
            script->AddStatement(m->AlterText(), TStatementKind::Statement, m->Name,
                                 objtype::Exception, action::Alter);
        }
        // Stands outside the text comparison: a changed description is scripted even where the
        // texts agree, and an empty master description is passed on when the target has one.
        if (describe && m->Description != t->Description)
            script->AddDescription(m);
    }
    if (commented)
        script->AddComment(kCrLf);
}

void DropExceptions(TCustomDBComparer& comparer)
{
    if (!comparesExceptions(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool dropped = false;
    for (TExcData* t : exceptionsOf(comparer.TargetObjs())) {
        if (comparer.MasterObjs()->FindException(t->Name))
            continue;
        // Only the first drop is handed to CommentStep, which takes the heading and the step
        // together.
        if (!dropped)
            script->CommentStep(t->CommentLine(QStringLiteral("Drop Exception...")), t->Name,
                                [t] { t->DropStep(); });
        else
            t->DropStep();
        dropped = true;
    }
    if (dropped)
        script->AddComment(kCrLf);
}

} // namespace comparer
