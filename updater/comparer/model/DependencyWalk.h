#pragma once
// One object's create or drop step for as long as the step runs. Firebird keeps objects that
// depend on each other in a cycle (views altered to read each other); the steps reach the
// same object again through its dependants. A step that finds its object already on the walk
// has found such a cycle: the objects on it are named in the script and left as they are.

namespace comparer {

class TDbObj;

enum class TWalkKind { Create, Drop };

// True when the view reads others in a ring, or reads such a ring through others: no statement
// can make or drop it. The ring is named in the script the first time it is found; the view is
// then left in the cycle.
bool LeftInViewRing(TDbObj& view);

class TWalkStep
{
public:
    TWalkStep(TDbObj& obj, TWalkKind kind);
    ~TWalkStep();
    TWalkStep(const TWalkStep&) = delete;
    TWalkStep& operator=(const TWalkStep&) = delete;

    // False when the object is left in a cycle (found now or before), or when its step runs
    // already further out: then this step does nothing.
    bool Proceed() const { return m_entered; }

private:
    TDbObj& m_obj;
    TWalkKind m_kind;
    bool m_entered = false;
};

} // namespace comparer
