/*
 * Brings the target's table and view triggers in line with the master's by adding statements to
 * the comparer's script. The passes work together through marks on the trigger objects:
 * Counterpart tells a pair from a one-sided trigger, Created whether it counts as existing at this
 * point of the script, and Emptied and CreatedSource whether a body still has to be written.
 * Triggers only the target has are emptied on views and then dropped. The master's new ones are
 * created, and the alter pass comes last because it reads the marks the earlier steps left.
 */
#include "updater/comparer/engine/TriggerSteps.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependencyWalk.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

namespace {

// Firebird keeps the kind of a trigger in these bits of its type: 0 for a table or view
// trigger, else a database-level or DDL trigger.
constexpr int kNonRelationTypeBits = 0x6000;

bool comparesTriggers(const TCustomDBComparer& c)
{
    // Without both object sets nothing can be paired, so each pass returns before it touches the
    // script.
    return c.CompareObjects.contains(coTrigger) && c.MasterObjs() && c.TargetObjs();
}

std::vector<TTrgData*> triggersOf(const TCustomObjs* objs)
{
    // The pointers stay owned by the object set; only the vector is the caller's.
    std::vector<TTrgData*> out;
    for (const auto& e : objs->List(TObjListKind::Triggers).Entries())
        if (auto* t = dynamic_cast<TTrgData*>(e.Obj); t && IsRelationTrigger(*t))
            out.push_back(t);
    return out;
}

// The counterpart that takes part in the comparison, if any.
TTrgData* counterpartOf(const TTrgData& t)
{
    return dynamic_cast<TTrgData*>(t.Counterpart);
}

bool describes(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coDescription);
}

void addTrigger(TCustomSQLExec* script, const TTrgData& t, const QString& text, std::uint8_t act)
{
    script->AddStatement(text, TStatementKind::Trigger, t.Name, objtype::Trigger, act);
}

// The server recurses through a ring of views without end for any statement on a trigger of a
// view in or over the ring ("request depth exceeded"): such a trigger stays with its view, named
// once in the script.
bool leftWithItsView(TTrgData& t, TCustomSQLExec* script)
{
    // Null for a trigger of a table or one with no linked relation; neither is held back here.
    TDbObj* view = dynamic_cast<TViwData*>(t.Relation);
    if (!view || !LeftInViewRing(*view))
        return false;
    // The emptying and the dropping pass both ask about the same trigger. The mark keeps the
    // second call from naming it again, while the answer stays true.
    if (!t.Withheld) {
        t.Withheld = true;
        if (script)
            script->AddWithheld(t.CommentLine(t.Name + QStringLiteral(" not dropped while ") +
                                              view->Name + QStringLiteral(" is left in a ring")));
    }
    return true;
}

} // namespace

bool IsRelationTrigger(const TTrgData& trigger)
{
    // A type of 1 gives 1 & 0x6000 = 0 and passes; 8192 (0x2000) keeps a bit and is refused, even
    // with a relation name set.
    return !trigger.RelationName.isEmpty() &&
           QString::compare(trigger.RelationName, QLatin1String("DATABASE"), Qt::CaseInsensitive) !=
               0 &&
           (trigger.TriggerType & kNonRelationTypeBits) == 0;
}

void EmptyViewTriggersBeforeDrop(TCustomDBComparer& comparer)
{
    if (!comparesTriggers(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const QString empty = TTrgData::EmptyBodyText();
    for (TTrgData* t : triggersOf(comparer.TargetObjs())) {
        if (t->Counterpart || !dynamic_cast<TViwData*>(t->Relation))
            continue;
        // The body is compared first, so a trigger that is already empty is not named as withheld
        // here; DropTriggers does that when it reaches it.
        if (t->Source.trimmed() == empty.trimmed() || leftWithItsView(*t, script))
            continue;
        // The model takes the empty body before the ALTER text is asked for, and a repeated pass
        // then finds nothing to do.
        t->Source = empty;
        script->AddComment(t->CommentLine(QStringLiteral("Empty trigger body before drop...")));
        addTrigger(script, *t, t->AlterText(), action::EmptyBeforeDrop);
    }
}

void DropTriggers(TCustomDBComparer& comparer)
{
    if (!comparesTriggers(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool dropped = false;
    for (TTrgData* t : triggersOf(comparer.TargetObjs())) {
        // The ring check stands last because it writes to the script: it must run only for a
        // trigger that would otherwise be dropped.
        if (t->Counterpart || !t->Created() || leftWithItsView(*t, script))
            continue;
        if (!dropped)
            script->AddComment(t->CommentLine(QStringLiteral("Drop Trigger...")));
        dropped = true;
        t->DropStep();
    }
    if (dropped)
        script->AddComment(kCrLf);
}

void CreateTriggers(TCustomDBComparer& comparer)
{
    if (!comparesTriggers(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool created = false;
    for (TTrgData* m : triggersOf(comparer.MasterObjs())) {
        // Any counterpart counts here, even a database-level trigger: creating a second trigger
        // under its name would fail.
        if (m->Counterpart || m->Created())
            continue;
        if (!created)
            script->AddComment(m->CommentLine(QStringLiteral("Create trigger...")));
        created = true;
        m->CreateStep();
        if (describes(comparer) && !m->Description.isEmpty())
            script->AddDescription(m);
    }
    if (created)
        script->AddComment(kCrLf);
}

void AlterTriggers(TCustomDBComparer& comparer)
{
    if (!comparesTriggers(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool alterInPlace = comparer.DatabaseType == dbInterBase &&
                              comparer.IBServerOptions.SQLServerVersion >= st_InterBase_6x;
    for (TTrgData* m : triggersOf(comparer.MasterObjs())) {
        TTrgData* t = counterpartOf(*m);
        if (t && !IsRelationTrigger(*t))
            continue; // a database-level trigger of the same name is not ours to change
        bool alter = false;
        if (t && t->CreateText() != m->CreateText()) {
            script->AddComment(m->CommentLine(QStringLiteral("Alter exist trigger...")));
            alter = true;
        } else if (t && m->Emptied) {
            // The texts agree, but the body was emptied on the way and has to be written back.
            alter = true;
        } else if (!t && m->Created() && m->CreatedSource != m->Source) {
            // A new trigger whose body at creation was not the final one gets its real body now.
            script->AddComment(m->CommentLine(QStringLiteral("Alter created trigger...")));
            alter = true;
        }
        if (!alter) {
            // With the code unchanged, a differing description is still carried over, including
            // one the master has left empty.
            if (t && describes(comparer) && t->Description != m->Description)
                script->AddDescription(m);
            continue;
        }
        // With bodies left out, a difference lies in the header, and the trigger is made anew
        // instead of altered.
        if (t && t->EmptyCreateText() != m->EmptyCreateText()) {
            t->DropStep();
            m->CreateStep();
        } else if (alterInPlace) {
            if (!t || t->Source != m->Source || m->Emptied) {
                // Dependencies are prepared before the statement is added, so anything this writes
                // stands ahead of it in the script.
                m->PrepareDependencies();
                addTrigger(script, *m, m->AlterText(), action::Alter);
                m->SetCreated(true);
            }
        } else {
            // Without ALTER in place the old trigger has to go first, as its name cannot be taken
            // twice.
            if (t)
                t->DropStep();
            m->PrepareDependencies();
            if (!m->Created()) {
                addTrigger(script, *m, m->CreateText(), action::Create);
                m->SetCreated(true);
            } else {
                addTrigger(script, *m, m->AlterText(), action::Create);
            }
        }
        // The body is now in the script; a mark left standing would make another pass write it
        // again.
        m->SetEmptied(false);
        // Dropping a trigger loses its description, so it is written here without comparing it to
        // the old one.
        if (describes(comparer) && !m->Description.isEmpty())
            script->AddDescription(m);
    }
}

} // namespace comparer
