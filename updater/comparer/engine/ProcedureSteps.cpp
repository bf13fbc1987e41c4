/*
 * Writes the procedure part of the update script, using empty bodies to get round procedures that
 * depend on each other. DropProcedures empties and then drops what the template lacks,
 * CreateProcedureStubs adds new procedures with empty bodies, and AlterProcedures changes
 * parameter lists and writes the real bodies, in four phases. CurrentSQL on a target procedure
 * follows the text it has at that point of the script, and comparing it with the template's text
 * decides whether a statement is still needed. Emptied marks template procedures whose body has
 * yet to be written, so the stubs have to exist before AlterProcedures runs.
 */
#include "updater/comparer/engine/ProcedureSteps.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/script/CustomSQLExec.h"

#include <functional>
#include <set>

namespace comparer {

namespace {

bool comparesProcedures(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coProcedure) && c.MasterObjs() && c.TargetObjs();
}

bool describes(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coDescription);
}

std::vector<TPrcData*> proceduresOf(const TCustomObjs* objs)
{
    return objs->List(TObjListKind::Procedures).Objects<TPrcData>();
}

// The procedures with every callee before its callers (name order otherwise), so that a
// body is written when what it calls already has its own.
std::vector<TPrcData*> calleesFirst(const TCustomObjs* objs)
{
    const auto all = proceduresOf(objs);
    std::vector<TPrcData*> out;
    std::set<const TPrcData*> seen;
    std::function<void(TPrcData*)> visit = [&](TPrcData* p) {
        // Marked before its callees are visited, which ends the recursion on a cycle. If A calls B
        // and B calls A, visiting A goes to B, finds A already seen, and puts out B and then A; in
        // a cycle one caller must come before its callee.
        if (!seen.insert(p).second)
            return;
        // Only procedures of the same owner are followed, so the result never mixes in objects of
        // the other side.
        for (const auto& r : p->DependsOn)
            if (auto* callee = dynamic_cast<TPrcData*>(r->LinkedObject);
                callee && callee->Owner == p->Owner)
                visit(callee);
        out.push_back(p);
    };
    for (TPrcData* p : all)
        visit(p);
    return out;
}

TPrcData* counterpartOf(const TPrcData& p)
{
    // Null when the procedure has no partner on the other side; callers use that to tell new or
    // surplus procedures from shared ones.
    return dynamic_cast<TPrcData*>(p.Counterpart);
}

bool paramsDiffer(const TPrcData& a, const TPrcData& b)
{
    return a.ParamListText() != b.ParamListText();
}

void addProcedure(TCustomSQLExec* script, const TPrcData& p, const QString& text, std::uint8_t act)
{
    script->AddStatement(text, TStatementKind::Procedure, p.Name, objtype::Procedure, act);
}

void note(TCustomSQLExec* script, const TDbObj& obj, const QString& text)
{
    script->AddComment(obj.CommentLine(text));
}

void describeParams(TCustomSQLExec* script, const TPrcData& p)
{
    // Writes every description that is not empty, without looking at the target. Differences,
    // including emptied descriptions, are left to describeChanges.
    for (const auto* list : {&p.InputParams, &p.OutputParams})
        for (const auto& f : *list)
            if (!f->Description.isEmpty())
                script->AddDescription(f.get());
}

// The body of a procedure that the target keeps is replaced by the stub, with its ALTER.
void emptyWithAlter(TPrcData& p)
{
    p.EmptyBodyStep(true);
    // Taken after the step, so that later comparisons see the emptied text and not the body the
    // target started with.
    p.CurrentSQL = p.CreateText();
}

// Phase A: the callers of a procedure whose parameter list changes are emptied first.
void emptyUsersOfChangedParams(TCustomDBComparer& comparer)
{
    TCustomSQLExec* script = comparer.SQLExec();
    for (TPrcData* m : proceduresOf(comparer.MasterObjs())) {
        TPrcData* t = counterpartOf(*m);
        // Passes over new procedures, unchanged parameter lists, and targets that already stand at
        // the template's text.
        if (!t || !paramsDiffer(*m, *t) || m->CurrentSQL == t->CurrentSQL)
            continue;
        for (std::size_t i = 0; i < t->UsedBy.size(); ++i) {
            TDependObj* r = t->UsedBy[i].get();
            // Each link is handled once: Pending is cleared after its user has been emptied, so
            // another pass over the link does nothing.
            if (!r->Pending)
                continue;
            if (auto* d = dynamic_cast<TPrcData*>(r->LinkedObject)) {
                if (d->Source == TPrcData::EmptyBodyText())
                    continue;
                note(script, *d,
                     QStringLiteral(" Empty ") + d->Name + QStringLiteral(" for ") + t->Name +
                         QStringLiteral("(param list change) "));
                emptyWithAlter(*d);
                // With the caller's body empty, nothing in it refers to the old parameters. If P
                // changes from one parameter to two and is called by procedure Q and trigger T,
                // both Q and T are emptied before P is touched.
                r->Pending = false;
            } else if (auto* trg = dynamic_cast<TTrgData*>(r->LinkedObject)) {
                trg->EmptyBodyStep();
                trg->CurrentSQL = trg->CreateText();
                r->Pending = false;
            }
        }
    }
}

// Triggers that use the procedure do not count here; phase A has dealt with them.
bool usedByAProcedure(const TPrcData& p)
{
    for (const auto& r : p.UsedBy)
        if (dynamic_cast<TPrcData*>(r->LinkedObject))
            return true;
    return false;
}

// Phase B: a procedure that others call gets its new parameter list with the empty body.
void alterParamListsEmpty(TCustomDBComparer& comparer)
{
    TCustomSQLExec* script = comparer.SQLExec();
    for (TPrcData* t : proceduresOf(comparer.TargetObjs())) {
        TPrcData* m = counterpartOf(*t);
        // The callers looked at are those of the template. A procedure that no other procedure
        // calls is left to phase C, which changes its parameters and body in one ALTER.
        if (!m || !paramsDiffer(*m, *t) || m->CurrentSQL == t->CurrentSQL || !usedByAProcedure(*m))
            continue;
        note(script, *m,
             QStringLiteral("Alter empty procedure ") + m->Name +
                 QStringLiteral(" with new param-list"));
        addProcedure(script, *m, m->EmptyAlterText(), action::EmptyBody);
        t->EmptyBodyStep(false);
        // The template's body is swapped out just long enough for CreateText to give the new
        // parameter list with the empty body, which is what the target now has. It must be put
        // back at once, since phases C and D write the body from m. As the recorded text then
        // differs from the template's, phase C knows that the real body is still due.
        const QString body = m->Source;
        m->Source = TPrcData::EmptyBodyText();
        t->CurrentSQL = m->CreateText();
        m->Source = body;
        if (describes(comparer))
            describeParams(script, *m);
    }
}

// Phase C, step 2: a procedure whose callee changes its parameter list is emptied.
void emptyForChangedCallees(TCustomDBComparer& comparer, TPrcData& t)
{
    TCustomSQLExec* script = comparer.SQLExec();
    for (std::size_t i = 0; i < t.DependsOn.size(); ++i) {
        auto* x = dynamic_cast<TPrcData*>(t.DependsOn[i]->LinkedObject);
        if (!x)
            continue;
        // The callee is looked up by name on both sides, because the link leads only to the
        // target's object. One that is missing on either side has no parameter change to compare.
        TPrcData* mx = comparer.MasterObjs()->FindProcedure(x->Name);
        TPrcData* tx = comparer.TargetObjs()->FindProcedure(x->Name);
        if (!mx || !tx || !paramsDiffer(*mx, *tx) || t.Source == TPrcData::EmptyBodyText())
            continue;
        note(script, t,
             QStringLiteral("Params list changed into ") + comparer.QuoteName(mx->Name) +
                 QStringLiteral("... "));
        note(script, t, QStringLiteral("Empty: ") + t.Name);
        emptyWithAlter(t);
    }
}

// Phase C, step 3: the procedures that call a procedure about to be altered are emptied.
void emptyCallers(TCustomDBComparer& comparer, const TPrcData& m, TPrcData& t)
{
    TCustomSQLExec* script = comparer.SQLExec();
    for (std::size_t i = 0; i < t.UsedBy.size(); ++i) {
        auto* d = dynamic_cast<TPrcData*>(t.UsedBy[i]->LinkedObject);
        if (!d)
            continue;
        TPrcData* td = comparer.TargetObjs()->FindProcedure(d->ListKey());
        // A caller recorded in the target's links must also be in the target's list. If it is not,
        // the model contradicts itself, and the extra context in the message names both
        // procedures.
        if (!td)
            throw std::logic_error((QStringLiteral("Procedure not found: ") + d->Name +
                                    QStringLiteral(" (a dependency of ") + t.Name +
                                    QStringLiteral(")"))
                                       .toStdString());
        // A caller unknown to the template is left alone, because restoreBodies walks the
        // template's procedures and would never write its body back. A caller that is already the
        // stub needs no second emptying.
        if (!comparer.MasterObjs()->FindProcedure(td->Name) ||
            td->Source == TPrcData::EmptyBodyText())
            continue;
        note(script, *td, QStringLiteral("empty dependent procedure body"));
        note(script, *td, QStringLiteral("Clear: ") + td->Name + QStringLiteral(" for: ") + m.Name);
        emptyWithAlter(*td);
    }
}

// Phase C, step 4: what the template procedure needs exists before its ALTER.
void prepareUsedObjects(TCustomDBComparer& comparer, TPrcData& m)
{
    TCustomSQLExec* script = comparer.SQLExec();
    for (std::size_t i = 0; i < m.DependsOn.size(); ++i) {
        TDependObj* r = m.DependsOn[i].get();
        TDbObj* l = r->LinkedObject;
        if (!r->Pending || !l)
            continue;
        // A view or table that is not there yet is created now, ahead of any later step, since the
        // body about to be written refers to it.
        if ((l->KindCode == kind::View || l->KindCode == kind::Table) && !l->Created()) {
            l->CreateStep();
        } else if (auto* x = dynamic_cast<TPrcData*>(l)) {
            TPrcData* tx = comparer.TargetObjs()->FindProcedure(x->Name);
            // A callee with a changed parameter list is altered ahead of its turn, so that the
            // caller's body compiles against the new list. This matters in cycles, where
            // calleesFirst cannot put every callee first.
            if (tx && paramsDiffer(*tx, *x) && x->CurrentSQL != tx->CurrentSQL) {
                addProcedure(script, *x, x->AlterText(), action::Alter);
                // Records the callee as done, so this same test does not write it again for its
                // next caller.
                tx->CurrentSQL = x->CurrentSQL;
            }
        }
    }
}

void describeChanges(TCustomSQLExec* script, const TPrcData& m, const TPrcData& t)
{
    if (m.Description != t.Description)
        script->AddDescription(&m);
    auto params = [script](const TFieldList& mine, const TFieldList& theirs) {
        for (const auto& f : mine)
            if (const TFldData* o = FindFieldIn(theirs, f->Name);
                o && o->Description != f->Description)
                script->AddDescription(f.get());
    };
    params(m.InputParams, t.InputParams);
    params(m.OutputParams, t.OutputParams);
}

// Phase C: the bodies.
void alterBodies(TCustomDBComparer& comparer, bool& noted)
{
    TCustomSQLExec* script = comparer.SQLExec();
    const auto masters = calleesFirst(comparer.MasterObjs());
    for (TPrcData* m : masters) {
        TPrcData* t = counterpartOf(*m);
        // A procedure without a counterpart goes on: the objects it uses are prepared here, but
        // its own body is written by restoreBodies.
        if (t && m->CreateText() == t->CurrentSQL)
            continue;
        if (!noted)
            note(script, *m, QStringLiteral("Alter Procedure..."));
        noted = true;
        if (t) {
            emptyForChangedCallees(comparer, *t);
            emptyCallers(comparer, *m, *t);
        }
        prepareUsedObjects(comparer, *m);
        // Tested again because the calls above can change the target's recorded text, for instance
        // by emptying it.
        if (t && m->CreateText() != t->CurrentSQL) {
            m->PrepareDependencies();
            note(script, *m, QStringLiteral("Alter (") + m->Name + QStringLiteral(")"));
            addProcedure(script, *m, m->AlterText(), action::Alter);
            t->CurrentSQL = m->CreateText();
            // The full body has just been written, so phase D must not write it a second time.
            m->SetEmptied(false);
            m->SetCreated(true);
        }
        if (describes(comparer))
            describeParams(script, *m);
    }
    if (!describes(comparer))
        return;
    // A separate pass over all pairs, because the loop above skips procedures whose text is equal
    // and whose descriptions may still differ.
    for (TPrcData* m : masters)
        if (TPrcData* t = counterpartOf(*m))
            describeChanges(script, *m, *t);
}

// Phase D: every body that was emptied on the way is written back.
void restoreBodies(TCustomDBComparer& comparer)
{
    TCustomSQLExec* script = comparer.SQLExec();
    for (TPrcData* m : calleesFirst(comparer.MasterObjs())) {
        // New procedures get their bodies here too. CreateProcedureStubs marks them as emptied,
        // phase C writes no ALTER for them as they have no counterpart, and this ALTER then fills
        // them in.
        if (!m->Emptied)
            continue;
        const TPrcData* t = counterpartOf(*m);
        if (t && m->CreateText() == t->CurrentSQL)
            continue;
        note(script, *m, QStringLiteral("Restore proc. body: ") + m->Name);
        addProcedure(script, *m, m->AlterText(), action::RestoreBody);
        m->SetEmptied(false);
        if (describes(comparer))
            describeParams(script, *m);
    }
}

} // namespace

void DropProcedures(TCustomDBComparer& comparer)
{
    if (!comparesProcedures(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const auto targets = proceduresOf(comparer.TargetObjs());
    bool emptied = false;
    for (TPrcData* t : targets) {
        if (t->Counterpart)
            continue;
        bool pending = false;
        // A single pending link is enough to have the body emptied before the drop.
        for (const auto& r : t->DependsOn)
            pending = pending || r->Pending;
        if (!pending)
            continue;
        // Compared without surrounding blanks, so a procedure that already has the empty body gets
        // no needless ALTER.
        if (t->CurrentSQL.trimmed() != t->EmptyCreateText().trimmed()) {
            if (!emptied)
                note(script, *t, QStringLiteral("Alter Procedure (Before Drop)..."));
            emptied = true;
            t->EmptyBodyStep(true);
        }
        // An empty body uses nothing, so the links no longer stand in the way of dropping what
        // they lead to.
        for (auto& r : t->DependsOn)
            r->Pending = false;
    }
    if (emptied)
        script->AddComment(kCrLf);
    bool dropped = false;
    // A second pass, begun only after every surplus body with pending links is empty. Two surplus
    // procedures that call each other can then be dropped in either order.
    for (TPrcData* t : targets) {
        if (t->Counterpart)
            continue;
        if (!dropped)
            note(script, *t, QStringLiteral("Drop Procedure..."));
        dropped = true;
        t->DropStep();
    }
    if (dropped)
        script->AddComment(kCrLf);
}

void CreateProcedureStubs(TCustomDBComparer& comparer)
{
    if (!comparesProcedures(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool added = false;
    for (TPrcData* m : proceduresOf(comparer.MasterObjs())) {
        // A procedure that an earlier step has already created is not created twice.
        if (m->Counterpart || m->Created())
            continue;
        if (!added)
            note(script, *m, QStringLiteral("Create Procedure..."));
        added = true;
        // The stub has the full parameter list but calls nothing, so new procedures can be created
        // in any order, even if they call each other.
        script->AddStatement(m->EmptyCreateText(), TStatementKind::Procedure, m->FullName(),
                             objtype::Procedure, action::CreateEmpty);
        // Tells restoreBodies that the real body is still owed.
        m->SetEmptied(true);
        m->SetCreated(true);
        if (describes(comparer)) {
            if (!m->Description.isEmpty())
                script->AddDescription(m);
            describeParams(script, *m);
        }
    }
    if (added)
        script->AddComment(kCrLf);
}

void AlterProcedures(TCustomDBComparer& comparer)
{
    if (!comparesProcedures(comparer))
        return;
    bool noted = false;
    // The order matters: callers are emptied before a parameter list changes, the lists change
    // before bodies are written against them, and the restore comes last because phase C itself
    // can empty further callers.
    emptyUsersOfChangedParams(comparer);
    alterParamListsEmpty(comparer);
    alterBodies(comparer, noted);
    restoreBodies(comparer);
}

} // namespace comparer
