#include "updater/comparer/model/DependencyWalk.h"

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DbObj.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/FldData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

#include <algorithm>
#include <vector>

namespace comparer {

namespace {

// The objects whose step of each kind is running, outermost first.
std::vector<TDbObj*>& walkOf(TWalkKind kind)
{
    thread_local std::vector<TDbObj*> creates;
    thread_local std::vector<TDbObj*> drops;
    return kind == TWalkKind::Create ? creates : drops;
}

void leave(TDbObj* obj)
{
    obj->LeftInCycle = true;
    if (obj->Counterpart)
        obj->Counterpart->LeftInCycle = true;
}

// The objects from the first step of obj to the innermost depend on each other in a ring.
void tellCycle(std::vector<TDbObj*>& walk, TDbObj& obj)
{
    const auto first = std::find(walk.begin(), walk.end(), &obj);
    QStringList names;
    for (auto it = first; it != walk.end(); ++it) {
        leave(*it);
        names << (*it)->Name;
    }
    if (TCustomSQLExec* script = obj.ScriptStore())
        script->AddWithheld(obj.CommentLine(QStringLiteral("circular dependency: ") +
                                            names.join(QStringLiteral(", "))));
}

// The view a view reads through one of its dependencies (the view itself or one of its
// columns); nullptr when the dependency is on anything else.
TDbObj* viewRead(const TDbObj& view, const TDependObj& dependency)
{
    TDbObj* linked = dependency.LinkedObject;
    if (!linked || linked == &view)
        return nullptr;
    if (linked->KindCode == kind::View)
        return linked;
    if (auto* column = dynamic_cast<TFldData*>(linked); column && view.Owner)
        return view.Owner->FindView(column->OwnerName);
    return nullptr;
}

// Looks for views reading each other in a ring among the views obj reads, directly or through
// others. True when there is one: ring then holds its views, or the view obj reads that was
// left in a ring before.
bool findRing(TDbObj& obj, std::vector<TDbObj*>& path, std::vector<TDbObj*>& done,
              std::vector<TDbObj*>& ring)
{
    if (obj.LeftInCycle && !path.empty()) {
        ring = {&obj};
        return true;
    }
    if (const auto at = std::find(path.begin(), path.end(), &obj); at != path.end()) {
        ring.assign(at, path.end());
        return true;
    }
    if (std::find(done.begin(), done.end(), &obj) != done.end())
        return false;
    path.push_back(&obj);
    for (const auto& dependency : obj.DependsOn)
        if (TDbObj* read = viewRead(obj, *dependency))
            if (findRing(*read, path, done, ring))
                return true;
    path.pop_back();
    done.push_back(&obj);
    return false;
}

QString sortedNames(const std::vector<TDbObj*>& objects)
{
    QStringList names;
    for (const TDbObj* o : objects)
        names << o->Name;
    names.sort();
    return names.join(QStringLiteral(", "));
}

// Firebird keeps views altered to read each other in a ring, but the steps cannot be ordered
// around the ring, and the server recurses through it without end for a statement on a view
// that reads it ("request depth exceeded"). The ring and whatever reads it are named and left.
void leaveViewsOverARing(TDbObj& obj)
{
    if (obj.KindCode != kind::View)
        return;
    std::vector<TDbObj*> path;
    std::vector<TDbObj*> done;
    std::vector<TDbObj*> ring;
    if (!findRing(obj, path, done, ring))
        return;
    TCustomSQLExec* script = obj.ScriptStore();
    if (!ring.front()->LeftInCycle) {
        for (TDbObj* member : ring)
            leave(member);
        if (script)
            script->AddWithheld(
                obj.CommentLine(QStringLiteral("circular dependency: ") + sortedNames(ring)));
    }
    if (obj.LeftInCycle)
        return;
    leave(&obj);
    if (script)
        script->AddWithheld(obj.CommentLine(QStringLiteral("circular dependency: ") + obj.Name +
                                            QStringLiteral(" reads ") + sortedNames(ring) +
                                            QStringLiteral(", left in a ring")));
}

} // namespace

bool LeftInViewRing(TDbObj& view)
{
    if (!view.LeftInCycle)
        leaveViewsOverARing(view);
    return view.LeftInCycle;
}

TWalkStep::TWalkStep(TDbObj& obj, TWalkKind kind) : m_obj(obj), m_kind(kind)
{
    if (!obj.LeftInCycle)
        leaveViewsOverARing(obj);
    if (obj.LeftInCycle)
        return;
    std::vector<TDbObj*>& walk = walkOf(kind);
    if (std::find(walk.begin(), walk.end(), &obj) != walk.end()) {
        // An object that exists already is only looked at again; the outer step does that.
        if (kind == TWalkKind::Drop || !obj.Created())
            tellCycle(walk, obj);
        return;
    }
    walk.push_back(&obj);
    m_entered = true;
}

TWalkStep::~TWalkStep()
{
    if (!m_entered)
        return;
    std::vector<TDbObj*>& walk = walkOf(m_kind);
    walk.erase(std::find(walk.begin(), walk.end(), &m_obj));
}

} // namespace comparer
