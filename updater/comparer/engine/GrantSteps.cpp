/*
 * Writes the role and grant part of the update script. Roles missing in the target are created,
 * descriptions aligned and surplus roles dropped; target grants without an equal in the master are
 * taken back and missing ones given. RestoreLostGrants covers grants that vanished with a dropped
 * object and asks the same class filter as the other grant steps, so that a grant is not given
 * twice. It reads the Created flag of the target grants, so it has to run after the steps that
 * drop objects.
 */
#include "updater/comparer/engine/GrantSteps.h"

#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/RolData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

namespace {

bool bothSides(const TCustomDBComparer& c)
{
    return c.MasterObjs() && c.TargetObjs();
}

bool comparesGrants(const TCustomDBComparer& c)
{
    const TCmpObjSetType& k = c.CompareObjects;
    return k.contains(coGrant) || k.contains(coRoleGrant) || k.contains(coUserGrant);
}

// A grant of a class is handled only when its class is compared; one never classified always.
bool passesClassFilter(const TGntData& g, const TCmpObjSetType& kinds)
{
    // With coUserGrant alone in the set, a user grant passes, a role grant does not, and a grant
    // whose class is outside the three cases passes.
    switch (g.GrantClass) {
    case coRoleGrant:
    case coUserGrant:
    case coObjGrant:
        return kinds.contains(g.GrantClass);
    default:
        return true;
    }
}

bool handledByGrantSteps(const TCustomDBComparer& c, const TGntData& g)
{
    return comparesGrants(c) && passesClassFilter(g, c.CompareObjects);
}

// An empty InstallationUser matches nobody, so without one no grant gets the exception made in
// DropGrants and RestoreLostGrants.
bool toInstallationUser(const TCustomDBComparer& c, const TGntData& g)
{
    return g.GranteeType == 8 && !c.InstallationUser.isEmpty() &&
           QString::compare(g.Grantee, c.InstallationUser, Qt::CaseInsensitive) == 0;
}

template <typename T> std::vector<T*> objectsOf(const TCustomObjs* objs, TObjListKind k)
{
    std::vector<T*> out;
    for (const auto& e : objs->List(k).Entries())
        if (auto* o = dynamic_cast<T*>(e.Obj))
            out.push_back(o);
    return out;
}

std::vector<TRolData*> rolesOf(const TCustomObjs* objs)
{
    std::vector<TRolData*> out;
    for (TRolData* r : objectsOf<TRolData>(objs, TObjListKind::Roles))
        if (r->RoleKind == 0)
            out.push_back(r);
    return out;
}

// A comment before the first statement of a step, and the blank entry that closes it.
class StepComment
{
public:
    StepComment(TCustomSQLExec* script, const QString& text) : m_script(script), m_text(text) {}
    // The object passed on the first call supplies the comment line and later calls add nothing,
    // so a loop can call this for each item it writes.
    void once(const TDbObj& obj)
    {
        if (!m_added)
            m_script->AddComment(obj.CommentLine(m_text));
        m_added = true;
    }
    void closeWithBlank()
    {
        if (m_added)
            m_script->AddComment(kCrLf);
    }

private:
    TCustomSQLExec* m_script;
    QString m_text;
    bool m_added = false;
};

// The statement text also serves as the name of the entry. DropGrants passes the CreateText of the
// grant it drops as well, so both entries for one grant carry the same name.
void addGrant(TCustomSQLExec* script, const TGntData& g)
{
    const QString text = g.CreateText();
    script->AddStatement(text, TStatementKind::Statement, text, objtype::Grant, action::Create);
}

// The object and the grantee a grant names will exist once the script has run.
bool grantCanBeGiven(const TCustomObjs& master, const TGntData& g)
{
    // Object types other than these three are refused without a lookup, so lost grants on them are
    // not restored.
    const bool objectBack = g.ObjectType == 0 || g.ObjectType == 5 || g.ObjectType == 13
                                ? FindGrantObject(master, g.ObjectName, g.ObjectType) != nullptr
                                : false;
    // A grantee of type 8 is accepted without a lookup; one of any other type must be found in the
    // master.
    const bool granteeBack =
        g.GranteeType == 8 || FindGrantObject(master, g.Grantee, g.GranteeType) != nullptr;
    return objectBack && granteeBack;
}

} // namespace

void CreateRoles(TCustomDBComparer& comparer)
{
    if (!comparer.CompareObjects.contains(coRole) || !bothSides(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    const bool describe = comparer.CompareObjects.contains(coDescription);
    StepComment comment(script, QStringLiteral("Creating roles"));
    for (TRolData* m : rolesOf(comparer.MasterObjs())) {
        // A counterpart alone is not enough: if its Created flag is off, the role is created
        // again.
        if (m->Counterpart && m->Counterpart->Created())
            continue;
        comment.once(*m);
        script->AddStatement(m->CreateText(), TStatementKind::Statement, m->Name, objtype::Role,
                             action::Create);
        if (describe && !m->Description.isEmpty())
            script->AddDescription(m);
    }
    comment.closeWithBlank();
}

void AlterRoles(TCustomDBComparer& comparer)
{
    if (!comparer.CompareObjects.contains(coRole) ||
        !comparer.CompareObjects.contains(coDescription) || !bothSides(comparer))
        return;
    for (TRolData* m : rolesOf(comparer.MasterObjs()))
        if (m->Counterpart && m->Counterpart->Description != m->Description)
            comparer.SQLExec()->AddDescription(m);
}

void DropGrants(TCustomDBComparer& comparer)
{
    if (!comparesGrants(comparer) || !bothSides(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    for (TGntData* t : objectsOf<TGntData>(comparer.TargetObjs(), TObjListKind::Grants)) {
        if (!passesClassFilter(*t, comparer.CompareObjects) || !t->Created())
            continue;
        // Equality is decided on the whole statement text, so a counterpart whose text differs
        // does not save the old grant.
        if (t->Counterpart && t->Counterpart->CreateText() == t->CreateText())
            continue;
        if (toInstallationUser(comparer, *t))
            continue; // the installation keeps working with what it was granted
        const QString text = t->CreateText();
        script->AddComment(t->CommentLine(QStringLiteral("DROP: -- ") + text));
        script->AddStatement(t->DropText(), TStatementKind::Statement, text, objtype::Grant,
                             action::Drop);
    }
}

void CreateGrants(TCustomDBComparer& comparer)
{
    if (!comparesGrants(comparer) || !bothSides(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    StepComment comment(script, QStringLiteral("Create(Add) Crant"));
    for (TGntData* m : objectsOf<TGntData>(comparer.MasterObjs(), TObjListKind::Grants)) {
        if (!passesClassFilter(*m, comparer.CompareObjects))
            continue;
        // A counterpart alone does not settle it here either: the grant is given when its own
        // Created flag is off.
        if (m->Counterpart && m->Created())
            continue;
        comment.once(*m);
        addGrant(script, *m);
    }
    comment.closeWithBlank();
}

void RestoreLostGrants(TCustomDBComparer& comparer)
{
    // There is no comparesGrants check as in the other grant steps, because dropping an object
    // takes its grants along even when grants are not compared.
    if (!bothSides(comparer))
        return;
    TCustomSQLExec* script = comparer.SQLExec();
    StepComment comment(script, QStringLiteral("Grant again what went with a dropped object"));
    for (TGntData* t : objectsOf<TGntData>(comparer.TargetObjs(), TObjListKind::Grants)) {
        if (t->Created() || !grantCanBeGiven(*comparer.MasterObjs(), *t))
            continue;
        // Two kinds of lost grant get past the checks below: those the grant steps do not handle,
        // and those of the installation user that the master lacks. With only coRole compared, for
        // example, comparesGrants is false and each lost grant that can be given is restored.
        const auto* m = dynamic_cast<const TGntData*>(t->Counterpart);
        if (m && handledByGrantSteps(comparer, *m))
            continue; // CreateGrants gave the template's equal grant
        if (!m && handledByGrantSteps(comparer, *t) && !toInstallationUser(comparer, *t))
            continue; // the template does not have it: it stays gone
        comment.once(*t);
        addGrant(script, *t);
    }
    comment.closeWithBlank();
}

void DropRoles(TCustomDBComparer& comparer)
{
    if (!comparer.CompareObjects.contains(coRole) || !bothSides(comparer))
        return;
    StepComment comment(comparer.SQLExec(), QStringLiteral("Dropping roles"));
    for (TRolData* t : rolesOf(comparer.TargetObjs())) {
        if (t->Counterpart || !t->Created())
            continue;
        // The heading goes in before DropStep so that it stands above the first dropped role.
        comment.once(*t);
        t->DropStep();
    }
    comment.closeWithBlank();
}

} // namespace comparer
