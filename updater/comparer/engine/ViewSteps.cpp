/*
 * Drops, creates and remakes views so that the target's match the master's, writing each change to
 * the comparer's script. The passes agree through CurrentSQL, Created and NeedRecreate on the view
 * objects: whoever makes a paired view copies its text to the counterpart and clears NeedRecreate,
 * and AlterViews then takes the pair as equal. A changed view is never altered in place but
 * dropped and created again, so its descriptions have to be written again too.
 */
#include "updater/comparer/engine/ViewSteps.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

#include <exception>

namespace comparer {

namespace {

bool comparesViews(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coView) && c.MasterObjs() && c.TargetObjs();
}

bool describes(const TCustomDBComparer& c)
{
    return c.CompareObjects.contains(coDescription);
}

std::vector<TViwData*> viewsOf(const TCustomObjs* objs)
{
    // The vector holds pointers into the object set, which keeps ownership.
    return objs->List(TObjListKind::Views).Objects<TViwData>();
}

void note(TCustomSQLExec* script, const TDbObj& obj, const QString& text)
{
    script->AddComment(obj.CommentLine(text));
}

// The description statements of a recreated view: its own and its columns'.
void describeAll(TCustomSQLExec* script, const TViwData& m)
{
    // Nothing is compared with the target here: the drop took the old descriptions along, so every
    // non-empty one is written.
    if (!m.Description.isEmpty())
        script->AddDescription(&m);
    for (const auto& c : m.Columns)
        if (!c->Description.isEmpty())
            script->AddDescription(c.get());
}

// An unchanged view: only the descriptions that differ.
void describeChanges(TCustomSQLExec* script, const TViwData& m, const TViwData& t)
{
    if (m.Description != t.Description) {
        script->AddDescription(&m);
        script->AddComment(kCrLf);
    }
    for (const auto& c : m.Columns) {
        const TFldData* other = t.FindColumn(c->Name);
        // A column the target view lacks counts as having an empty description. A master text is
        // then written, while two empty ones add nothing.
        if (c->Description != (other ? other->Description : QString()))
            script->AddDescription(c.get());
    }
}

} // namespace

void DropViews(TCustomDBComparer& comparer)
{
    if (!comparesViews(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool dropped = false;
    for (TViwData* t : viewsOf(comparer.TargetObjs())) {
        // Created is read afresh at each turn, so a view already marked as gone by then gets no
        // second DROP.
        if (t->Counterpart || !t->Created())
            continue;
        if (!dropped)
            note(script, *t, QStringLiteral("Drop View..."));
        dropped = true;
        t->DropStep();
        t->CurrentSQL.clear();
    }
    if (dropped)
        script->AddComment(kCrLf);
}

void CreateViews(TCustomDBComparer& comparer)
{
    if (!comparesViews(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool added = false;
    for (TViwData* m : viewsOf(comparer.MasterObjs())) {
        // A paired view is passed over only while it is marked as created; one that lost the mark
        // on the way is made again here.
        if (m->Counterpart && m->Created())
            continue;
        if (!added)
            note(script, *m, QStringLiteral("Create Views..."));
        added = true;
        m->CreateDependDef();
        m->SetNeedRecreate(false);
        if (describes(comparer) && !m->Description.isEmpty())
            script->AddDescription(m);
        // The counterpart now stands for the view just written; with equal texts and NeedRecreate
        // cleared, AlterViews does not drop and make it a second time.
        if (m->Counterpart)
            m->Counterpart->CurrentSQL = m->CurrentSQL;
    }
    if (added)
        script->AddComment(kCrLf);
}

void CreateViewsReportingErrors(TCustomDBComparer& comparer)
{
    try {
        // An exception ends this pass at the view that raised it: statements added before it are
        // not taken back here, the views after it are not reached, and the caller goes on.
        CreateViews(comparer);
    } catch (const std::exception& e) {
        comparer.DoErrorMessage(QString::fromStdString(e.what()));
    }
}

void AlterViews(TCustomDBComparer& comparer)
{
    if (!comparesViews(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    bool noted = false;
    for (TViwData* m : viewsOf(comparer.MasterObjs())) {
        auto* t = dynamic_cast<TViwData*>(m->Counterpart);
        if (!t)
            continue;
        // NeedRecreate forces the remake even when both texts are the same.
        if (m->CurrentSQL == t->CurrentSQL && !m->NeedRecreate) {
            if (describes(comparer))
                describeChanges(script, *m, *t);
            continue;
        }
        if (!noted)
            note(script, *m, QStringLiteral("Alter View (Drop, Create)..."));
        noted = true;
        const QString recreate = m->NeedRecreate ? QStringLiteral(" (recreate)") : QString();
        // Dropped and made again in one unit: a view the server refuses to make keeps its old
        // definition, and what depends on it stays.
        script->UnitStep(QStringLiteral("\"%1\" görünümü yeniden yapılamadı").arg(t->Name), [&] {
            note(script, *t, QStringLiteral("Drop altered view: ") + t->Name + recreate);
            t->DropStep();
            // The drop left the view standing in its cycle, so creating it would clash with the
            // existing name. Leaving here keeps the old text and the NeedRecreate mark as they
            // were.
            if (t->LeftInCycle)
                return;
            // The model follows the drop before the view is made: the target has no text and the
            // master's view counts as not created. If making it fails, a later CreateViews pass
            // would not skip it.
            t->CurrentSQL.clear();
            m->SetCreated(false);
            note(script, *t, QStringLiteral("Create altered view: ") + t->Name + recreate);
            m->CreateDependDef();
            // Copied only after CreateDependDef has returned, so the pair compares as equal only
            // once the view was made.
            t->CurrentSQL = m->CurrentSQL;
            m->SetNeedRecreate(false);
            if (describes(comparer))
                describeAll(script, *m);
        });
    }
}

} // namespace comparer
