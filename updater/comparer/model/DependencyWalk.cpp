#include "updater/comparer/model/DependencyWalk.h"

#include "updater/comparer/model/DbObj.h"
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
        script->AddComment(obj.CommentLine(QStringLiteral("circular dependency: ") +
                                           names.join(QStringLiteral(", "))));
}

} // namespace

TWalkStep::TWalkStep(TDbObj& obj, TWalkKind kind) : m_obj(obj), m_kind(kind)
{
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
