// Roles and grants: their GRANT/REVOKE texts, and the role and grant steps over in-memory
// structures as the driver runs them (roles created, grants revoked and granted, roles
// dropped last), with the installation's own user never losing a grant and grants that went
// with a re-created view given back.

#include "updater/comparer/engine/GrantSteps.h"
#include "ComparerFixture.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/RolData.h"

#include <gtest/gtest.h>
#include <optional>

using namespace comparer;
using namespace comparer::test;

namespace {

// Decodes as UTF-8 because the role tests use Turkish letters such as the dotless i in "aynı"; a
// Latin-1 conversion would turn each of them into two characters.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// One grant as the extraction fills it; the class is what the linking would give it.
struct G
{
    // The case tables fill these fields by position, so a field moved or inserted here changes the
    // meaning of every row. For example {"T", "U", priv::Update, 0, 8, 0, {q("A"), q("B")}} gives,
    // after the two names, the privileges, object type, grantee type, grant option and columns.
    const char* object;
    const char* grantee;
    // Role memberships pass 0 here, since they carry no table privilege.
    std::uint8_t privileges = priv::Select;
    // The cases use 0 for a table or view, 5 for a procedure (ON PROCEDURE P) and 13 for a role,
    // where the grant is a membership and its text has no ON part.
    int objectType = 0;
    // With 8 the grantee is written as a bare name; 2 puts TRIGGER in front of it and 5 puts
    // PROCEDURE.
    int granteeType = 8;
    // The value 1 reads as WITH GRANT OPTION on a privilege but as WITH ADMIN OPTION on a role
    // membership.
    int grantOption = 0;
    QStringList columns = {};
    TCmpObjType grantClass = coUserGrant;
};

// The grant enters the list only after its fields are filled, so the list never holds a
// half-described one. The pointer is returned so that a test can attach dependencies to it.
TGntData* addGrant(TObjs& o, const G& g)
{
    auto* x = new TGntData(&o);
    x->ObjectName = q(g.object);
    x->Grantee = q(g.grantee);
    x->Privileges = g.privileges;
    x->ObjectType = g.objectType;
    x->GranteeType = g.granteeType;
    x->GrantOption = g.grantOption;
    x->Columns = g.columns;
    x->GrantClass = g.grantClass;
    o.AddObject(x);
    return x;
}

TRolData* addRole(TObjs& o, const char* name, const char* description = "")
{
    auto* r = new TRolData(&o);
    r->Name = q(name);
    r->Description = q(description);
    o.AddObject(r);
    return r;
}

// Looks up each template object in the live structure by its list key and links the two in both
// directions. Only the master list is walked, so an object that exists in the target alone, such
// as R_OLD, gets no counterpart here. Call it after both lists are filled.
void pairKind(ComparerPair& p, TObjListKind k)
{
    for (const auto& e : p.master.Lists().List(k).Entries()) {
        TDbObj* t = p.target.Lists().Find(k, e.Obj->ListKey());
        e.Obj->SetCounterpart(t);
        if (t)
            t->SetCounterpart(e.Obj);
        // True means that the target already has the object: R_SAME gets true, while R_NEW, which
        // has no match, gets false.
        e.Obj->SetCreated(t != nullptr);
    }
}

// The set is held in three places, the comparer and both structures, and they have to agree, or
// the steps and the objects would judge by different kinds.
void setCompared(ComparerPair& p, const TCmpObjSetType& kinds)
{
    p.comparer.SetCompareObjects(kinds);
    p.master.Lists().CompareObjects = kinds;
    p.target.Lists().CompareObjects = kinds;
}

// The driver's order of the role and grant steps.
void runRoleAndGrantSteps(ComparerPair& p)
{
    // The order matters: a role must exist before a grant can name it, and memberships of a role
    // are revoked before the role itself is dropped. Restoring follows CreateGrants, so grants
    // taken from the template are already given by then.
    CreateRoles(p.comparer);
    AlterRoles(p.comparer);
    DropGrants(p.comparer);
    CreateGrants(p.comparer);
    RestoreLostGrants(p.comparer);
    DropRoles(p.comparer);
}

const TCmpObjSetType kAllGrantKinds{coRole, coGrant, coRoleGrant, coUserGrant, coObjGrant};

struct TextCase
{
    const char* name;
    G grant;
    const char* create;
    const char* drop;
};

// GoogleTest finds this overload through the namespace of TextCase, so it must stay beside the
// type. The instantiations pass no name generator and their tests are merely numbered, which makes
// this name the readable label of a failing case.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class GrantTexts : public ::testing::TestWithParam<TextCase>
{
};

struct StepCase
{
    const char* name;
    // The master side is the template and the target side the live database, so a grant found only
    // in target is a candidate for REVOKE and one found only in master for GRANT.
    std::vector<G> master;
    std::vector<G> target;
    TCmpObjSetType kinds;
    // The complete output in order, including comment lines and blank entries, not just the
    // statements that run.
    QStringList expected;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class GrantStepCases : public ::testing::TestWithParam<StepCase>
{
};

// Compared letter for letter with the header the steps write before the grants they give; a case
// that only revokes does not have it.
const QString kCreate = q("/* Create(Add) Crant */");
const QString kBlank = q("\r\n");

} // namespace

// Checks wording alone: the grant has no counterpart and no step is run on it.
TEST_P(GrantTexts, GrantAndRevoke)
{
    TObjs objs;
    StructureBuilder b(objs);
    TGntData* g = addGrant(objs, GetParam().grant);
    EXPECT_EQ(g->CreateText(), q(GetParam().create));
    EXPECT_EQ(g->DropText(), q(GetParam().drop));
}

// The revoke is not a mirror of the grant. The column list (A, B) is left out of it, a membership
// is revoked without mentioning its admin option, and a grant with the grant option loses that
// option only, through REVOKE GRANT OPTION FOR.
INSTANTIATE_TEST_SUITE_P(
    Table, GrantTexts,
    ::testing::Values(
        TextCase{"AllTablePrivilegesAreAll",
                 {"T", "U", priv::AllTable},
                 "GRANT ALL ON T TO U",
                 "REVOKE ALL ON T FROM U"},
        TextCase{"SelectOnly", {"T", "U"}, "GRANT SELECT ON T TO U", "REVOKE SELECT ON T FROM U"},
        TextCase{"ExecuteOnProcedure",
                 {"P", "U", priv::Execute, 5},
                 "GRANT EXECUTE ON PROCEDURE P TO U",
                 "REVOKE EXECUTE ON PROCEDURE P FROM U"},
        TextCase{"TriggerGrantee",
                 {"T", "TR1", priv::Select, 0, 2},
                 "GRANT SELECT ON T TO TRIGGER TR1",
                 "REVOKE SELECT ON T FROM TRIGGER TR1"},
        TextCase{"ColumnsNamedOnlyInTheGrant",
                 {"T", "U", priv::Update, 0, 8, 0, {q("A"), q("B")}},
                 "GRANT UPDATE (A, B) ON T TO U",
                 "REVOKE UPDATE ON T FROM U"},
        TextCase{"RoleMembershipWithAdminOption",
                 {"R1", "U", 0, 13, 8, 1},
                 "GRANT R1 TO U WITH ADMIN OPTION",
                 "REVOKE R1 FROM U"},
        TextCase{"GrantOptionRevokedAsSuch",
                 {"T", "U", priv::Select, 0, 8, 1},
                 "GRANT SELECT ON T TO U WITH GRANT OPTION",
                 "REVOKE GRANT OPTION FOR SELECT ON T FROM U"}));

TEST_P(GrantStepCases, Yield)
{
    const StepCase& c = GetParam();
    ComparerPair p;
    // Set before the steps run, as DropGrants must know whose grants to spare. The table also has
    // a grantee "ravo", which shows that the name is matched without regard to case.
    p.comparer.InstallationUser = q("RAVO");
    setCompared(p, c.kinds);
    for (const G& g : c.master)
        addGrant(p.master.Lists(), g);
    for (const G& g : c.target)
        addGrant(p.target.Lists(), g);
    pairKind(p, TObjListKind::Grants);
    runRoleAndGrantSteps(p);
    EXPECT_EQ(p.texts(), c.expected);
}

// A changed grant is not patched by its difference: SELECT in the live database against ALL in the
// template gives REVOKE SELECT and then GRANT ALL. For the installation's user the same change
// gives the GRANT alone. The kinds filter by class: a user grant needs coUserGrant beside coGrant
// and a procedure grantee needs coObjGrant, while a grant whose class is plain coGrant needs
// nothing more.
INSTANTIATE_TEST_SUITE_P(
    Table, GrantStepCases,
    ::testing::Values(
        StepCase{"SameGrantGivesNothing", {{"T", "U"}}, {{"T", "U"}}, kAllGrantKinds, {}},
        StepCase{"NarrowerLiveGrantRevokedAndTemplateGrantGiven",
                 {{"T", "U", priv::AllTable}},
                 {{"T", "U"}},
                 kAllGrantKinds,
                 {q("/* DROP: -- GRANT SELECT ON T TO U */"), q("REVOKE SELECT ON T FROM U"),
                  kCreate, q("GRANT ALL ON T TO U"), kBlank}},
        StepCase{"GrantOptionChangeRevokesAndGrants",
                 {{"T", "U", priv::Select, 0, 8, 1}},
                 {{"T", "U"}},
                 kAllGrantKinds,
                 {q("/* DROP: -- GRANT SELECT ON T TO U */"), q("REVOKE SELECT ON T FROM U"),
                  kCreate, q("GRANT SELECT ON T TO U WITH GRANT OPTION"), kBlank}},
        StepCase{"UserGrantsNeedUserGrantsCompared",
                 {{"T", "U", priv::AllTable}},
                 {{"T", "U"}},
                 {coGrant, coObjGrant},
                 {}},
        StepCase{"ProcedureGranteesNeedObjectGrantsCompared",
                 {{"T", "P", priv::Select, 0, 5, 0, {}, coObjGrant}},
                 {{"T", "Q", priv::Select, 0, 5, 0, {}, coObjGrant}},
                 {coGrant, coUserGrant},
                 {}},
        StepCase{"ProcedureGranteesWithObjectGrants",
                 {{"T", "P", priv::Select, 0, 5, 0, {}, coObjGrant}},
                 {{"T", "Q", priv::Select, 0, 5, 0, {}, coObjGrant}},
                 {coGrant, coObjGrant},
                 {q("/* DROP: -- GRANT SELECT ON T TO PROCEDURE Q */"),
                  q("REVOKE SELECT ON T FROM PROCEDURE Q"), kCreate,
                  q("GRANT SELECT ON T TO PROCEDURE P"), kBlank}},
        StepCase{"UnclassifiedGrantAlwaysHandled",
                 {},
                 {{"T", "U", priv::Select, 0, 8, 0, {}, coGrant}},
                 {coGrant},
                 {q("/* DROP: -- GRANT SELECT ON T TO U */"), q("REVOKE SELECT ON T FROM U")}},
        StepCase{"InstallationUsersGrantIsNeverRevoked",
                 {{"T", "U"}},
                 {{"T", "RAVO"}, {"T", "ravo", priv::Insert}, {"R1", "RAVO", 0, 13}},
                 kAllGrantKinds,
                 {kCreate, q("GRANT SELECT ON T TO U"), kBlank}},
        StepCase{"InstallationUserGetsTheTemplatesWiderGrant",
                 {{"T", "RAVO", priv::AllTable}},
                 {{"T", "RAVO"}},
                 kAllGrantKinds,
                 {kCreate, q("GRANT ALL ON T TO RAVO"), kBlank}},
        StepCase{"NoGrantKindComparedGivesNothing",
                 {{"T", "U", priv::AllTable}},
                 {{"T", "X"}},
                 {coTable, coView},
                 {}}));

TEST(RoleSteps, CreatedDescribedAndDroppedAfterTheGrants)
{
    ComparerPair p;
    // The membership below has class coRoleGrant, so without that kind in the set its REVOKE would
    // not be expected.
    setCompared(p, {coRole, coDescription, coGrant, coRoleGrant, coUserGrant});
    TObjs& m = p.master.Lists();
    TObjs& t = p.target.Lists();
    addRole(m, "R_SAME", "aynı");
    addRole(m, "R_NEW", "yeni rol");
    addRole(m, "R_DESC", "yeni açıklama");
    addRole(t, "R_SAME", "aynı");
    addRole(t, "R_DESC", "eski");
    TRolData* old = addRole(t, "R_OLD");
    // Privileges 0 with object type 13 makes this the membership of U in R_OLD, which has to go
    // before the role can.
    TGntData* membership = addGrant(t, {"R_OLD", "U", 0, 13, 8, 0, {}, coRoleGrant});
    StructureBuilder(t).depends(membership, old);
    pairKind(p, TObjListKind::Roles);
    pairKind(p, TObjListKind::Grants);
    runRoleAndGrantSteps(p);

    // R_SAME yields nothing, R_DESC only a new comment because the role exists on both sides, and
    // R_NEW its creation directly followed by its description. The list from runnable() leaves out
    // the comment lines that texts() still holds.
    EXPECT_EQ(p.runnable(),
              QStringList({q("CREATE ROLE R_NEW"), q("COMMENT ON ROLE R_NEW IS\r\n'yeni rol'"),
                           q("COMMENT ON ROLE R_DESC IS\r\n'yeni açıklama'"),
                           q("REVOKE R_OLD FROM U"), q("DROP ROLE R_OLD")}));
    EXPECT_EQ(p.texts().first(), q("/* Creating roles */"));
    EXPECT_TRUE(p.texts().contains(q("/* Dropping roles */")));
    EXPECT_FALSE(old->Created());
}

// Each side has a role that the other lacks, yet without coRole in the set neither is created or
// dropped, even though grants and descriptions are compared.
TEST(RoleSteps, NothingWithoutRolesCompared)
{
    ComparerPair p;
    setCompared(p, {coGrant, coDescription});
    addRole(p.master.Lists(), "R_NEW");
    addRole(p.target.Lists(), "R_OLD");
    pairKind(p, TObjListKind::Roles);
    runRoleAndGrantSteps(p);
    EXPECT_TRUE(p.texts().isEmpty());
}

// A view that an earlier step drops and creates again takes its grants with it.
struct RecreatedViewCase
{
    const char* name;
    TCmpObjSetType kinds;
    bool viewKept; // the template still has the view
    QStringList expected;
};

void PrintTo(const RecreatedViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecreatedView : public ::testing::TestWithParam<RecreatedViewCase>
{
};

TEST_P(RecreatedView, GetsItsGrantsBack)
{
    const RecreatedViewCase& c = GetParam();
    ComparerPair p;
    p.comparer.InstallationUser = q("RAVO");
    setCompared(p, c.kinds);
    // The table is the same on both sides, so the view's WHERE clause is the only structural
    // difference.
    TTblData* mt = p.mb.table(q("T"), {{q("A"), q("INTEGER")}});
    TTblData* tt = p.tb.table(q("T"), {{q("A"), q("INTEGER")}});
    TViwData* mv =
        c.viewKept ? p.mb.view(q("V"), {q("A")}, q("SELECT A FROM T WHERE A > 0")) : nullptr;
    TViwData* tv = p.tb.view(q("V"), {q("A")}, q("SELECT A FROM T"));
    if (mv)
        p.mb.depends(mv, mt, q("A"));
    p.tb.depends(tv, tt, q("A"));
    if (mv)
        p.mb.depends(addGrant(p.master.Lists(), {"V", "U1"}), mv);
    // Only U1 has a match in the template. RAVO and X exist in the live database alone, which
    // separates the three ways a lost grant can be treated.
    for (const char* user : {"U1", "RAVO", "X"})
        p.tb.depends(addGrant(p.target.Lists(), {"V", user}), tv);
    // This grant is on the table, which is not dropped, so it shows the ordinary REVOKE beside the
    // grants lost with the view.
    p.tb.depends(addGrant(p.target.Lists(), {"T", "X"}), tt);
    p.pair();
    pairKind(p, TObjListKind::Grants);

    tv->DropStep(); // what the view steps do with a changed view
    if (mv)
        mv->CreateStep();
    // The role steps are left out because neither side has a role.
    DropGrants(p.comparer);
    CreateGrants(p.comparer);
    RestoreLostGrants(p.comparer);

    QStringList grants;
    // The view's own DROP and CREATE statements are in the list too; only the grant statements are
    // judged here.
    for (const QString& s : p.runnable())
        if (s.startsWith(q("GRANT")) || s.startsWith(q("REVOKE")))
            grants << s;
    EXPECT_EQ(grants, c.expected);
}

// No row expects a REVOKE on V, since dropping the view has already removed its grants. When the
// view is not created again there is nothing to grant on, and the list stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, RecreatedView,
    ::testing::Values(
        // The system database: the template's grant comes from the template, the installation
        // user's from the live database, and X's stays gone as the template does not have it.
        RecreatedViewCase{"GrantsCompared",
                          kAllGrantKinds,
                          true,
                          {q("REVOKE SELECT ON T FROM X"), q("GRANT SELECT ON V TO U1"),
                           q("GRANT SELECT ON V TO RAVO")}},
        // A period database judges no grant: every grant the view had comes back.
        RecreatedViewCase{"PeriodDatabaseComparesNoGrants",
                          {coTable, coView, coTrigger, coProcedure},
                          true,
                          {q("GRANT SELECT ON V TO RAVO"), q("GRANT SELECT ON V TO U1"),
                           q("GRANT SELECT ON V TO X")}},
        RecreatedViewCase{
            "ViewGoneFromTheTemplate", {coTable, coView, coTrigger, coProcedure}, false, {}}));
