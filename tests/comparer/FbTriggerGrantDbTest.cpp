// Trigger, role and grant steps against real embedded Firebird 3 databases made by isql-fb:
// the script written from hand-built structures runs on the target, and the triggers and
// privileges are read back. The shipped templates are checked for database-level and DDL
// triggers, which the comparison leaves out.

#include "IsqlDatabasesFixture.h"
#include "support/TempDatabase.h"
#include "updater/comparer/engine/GrantSteps.h"
#include "updater/comparer/engine/TriggerSteps.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/RolData.h"
#include "updater/comparer/parser/IbParser.h"

#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

class TriggerGrantDb : public IsqlDatabasesFixture
{
protected:
    // The set of compared kinds is held in three places, the comparer and the lists of both sides,
    // and they are given the same value here so that they can't disagree.
    void setCompared(const TCmpObjSetType& kinds)
    {
        p.comparer.SetCompareObjects(kinds);
        p.master.Lists().CompareObjects = kinds;
        p.target.Lists().CompareObjects = kinds;
    }

    // Looks up each master object in the target by its list key and links the two in both
    // directions. Created records whether the target already has the object, so a missing one gets
    // a null counterpart and false. Target objects without a match in the master are not visited.
    // The tests call this after p.pair().
    void pairKind(TObjListKind k)
    {
        for (const auto& e : p.master.Lists().List(k).Entries()) {
            TDbObj* t = p.target.Lists().Find(k, e.Obj->ListKey());
            e.Obj->SetCounterpart(t);
            if (t)
                t->SetCounterpart(e.Obj);
            e.Obj->SetCreated(t != nullptr);
        }
    }
};

// type is the number Firebird stores in RDB$TRIGGER_TYPE: 1 is BEFORE INSERT, 2 AFTER INSERT, 3
// BEFORE UPDATE, 6 AFTER DELETE. Combined events are packed in two-bit slots above a lowest bit
// for the phase, less one. For 113, 113 + 1 = 114 = 2 + 16 + 96: insert (1), update (2) and delete
// (3) in successive slots, with the lowest bit 0 for BEFORE.
struct Trg
{
    const char* name;
    const char* relation;
    int type;
    int position;
    bool active;
    const char* body;
};

// The builder takes name, relation, type and body; position and state are set afterwards. The
// trigger is returned so that a caller can add what Trg has no field for, such as the event text
// of a database trigger.
TTrgData* addTrigger(StructureBuilder& b, const Trg& s)
{
    TTrgData* t = b.trigger(q(s.name), q(s.relation), s.type, q(s.body));
    t->Position = s.position;
    t->Active = s.active;
    return t;
}

// objectType follows Firebird's numbering: 0 for a table or view, 5 for a procedure, 13 for a
// role. Privileges on one object are combined in a single value. Membership of a role carries
// none, so it is 0, and grantOption 1 then stands for WITH ADMIN OPTION.
struct Gnt
{
    const char* object;
    int objectType;
    const char* grantee;
    std::uint8_t privileges;
    int grantOption = 0;
};

void addGrant(TObjs& o, const Gnt& g)
{
    auto x = std::make_unique<TGntData>(&o);
    x->ObjectName = q(g.object);
    x->ObjectType = g.objectType;
    x->Grantee = q(g.grantee);
    x->Privileges = g.privileges;
    x->GrantOption = g.grantOption;
    o.AddGrant(std::move(x));
}

void addRole(TObjs& o, const char* name)
{
    auto* r = new TRolData(&o);
    r->Name = q(name);
    o.AddObject(r);
}

// Sorted by name, which the expected list relies on. The body is a blob and is cast to be compared
// as text, and the flag is wrapped in COALESCE so that a NULL counts as a user trigger.
const QString kUserTriggers =
    q("SELECT TRIM(RDB$TRIGGER_NAME) AS N, TRIM(RDB$RELATION_NAME) AS R, RDB$TRIGGER_TYPE AS T, "
      "RDB$TRIGGER_SEQUENCE AS S, RDB$TRIGGER_INACTIVE AS I, CAST(RDB$TRIGGER_SOURCE AS "
      "VARCHAR(200)) AS B FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");

// Triggers of the database itself (connect, transaction) and DDL triggers.
const QString kDatabaseOrDdlTriggers =
    q("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND "
      "(RDB$RELATION_NAME IS NULL OR BIN_AND(RDB$TRIGGER_TYPE, 24576) <> 0)");

} // namespace

TEST_F(TriggerGrantDb, TriggersEndAsTheTemplateHasThemAndTheDatabaseTriggerStays)
{
    const QString objects = q("CREATE TABLE T (A INTEGER, B INTEGER);\n"
                              "CREATE VIEW V (A) AS SELECT A FROM T;\n"
                              "SET TERM ^;\n");
    // The template and target differ in one respect per trigger: TRG_BODY in its body, TRG_POS in
    // its position, and TRG_NEW exists only here. TRG_SAME is equal on both sides. SET TERM lets
    // the bodies contain semicolons without ending the statement.
    make(masterPath,
         objects + q("CREATE TRIGGER TRG_SAME FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                     "NEW.B = 1; END^\n"
                     "CREATE TRIGGER TRG_BODY FOR T ACTIVE BEFORE UPDATE POSITION 0 AS BEGIN "
                     "NEW.B = 2; END^\n"
                     "CREATE TRIGGER TRG_POS FOR T ACTIVE AFTER INSERT POSITION 5 AS BEGIN END^\n"
                     "CREATE TRIGGER TRG_NEW FOR T INACTIVE BEFORE INSERT OR UPDATE OR DELETE "
                     "POSITION 1 AS BEGIN END^\n"
                     "SET TERM ;^\n"));
    make(targetPath,
         objects + q("CREATE TRIGGER TRG_SAME FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                     "NEW.B = 1; END^\n"
                     "CREATE TRIGGER TRG_BODY FOR T ACTIVE BEFORE UPDATE POSITION 0 AS BEGIN "
                     "NEW.B = 3; END^\n"
                     "CREATE TRIGGER TRG_POS FOR T ACTIVE AFTER INSERT POSITION 0 AS BEGIN END^\n"
                     "CREATE TRIGGER TRG_OLD FOR T ACTIVE AFTER DELETE POSITION 0 AS BEGIN END^\n"
                     "CREATE TRIGGER TRG_VOLD FOR V ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                     "INSERT INTO T (A) VALUES (NEW.A); END^\n"
                     "CREATE TRIGGER TRG_CONNECT ACTIVE ON CONNECT POSITION 0 AS BEGIN END^\n"
                     "SET TERM ;^\n"));
    setCompared({coTrigger});
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        b->table(q("T"), {{q("A"), q("INTEGER")}, {q("B"), q("INTEGER")}});
        b->view(q("V"), {q("A")}, q("SELECT A FROM T"));
        addTrigger(*b, {"TRG_SAME", "T", 1, 0, true, "AS BEGIN NEW.B = 1; END"});
    }
    addTrigger(p.mb, {"TRG_BODY", "T", 3, 0, true, "AS BEGIN NEW.B = 2; END"});
    addTrigger(p.mb, {"TRG_POS", "T", 2, 5, true, "AS BEGIN END"});
    addTrigger(p.mb, {"TRG_NEW", "T", 113, 1, false, "AS BEGIN END"});
    addTrigger(p.tb, {"TRG_BODY", "T", 3, 0, true, "AS BEGIN NEW.B = 3; END"});
    addTrigger(p.tb, {"TRG_POS", "T", 2, 0, true, "AS BEGIN END"});
    addTrigger(p.tb, {"TRG_OLD", "T", 6, 0, true, "AS BEGIN END"});
    addTrigger(p.tb,
               {"TRG_VOLD", "V", 1, 0, true, "AS BEGIN INSERT INTO T (A) VALUES (NEW.A); END"});
    // A database trigger has no relation, so the structure carries the word DATABASE in its place
    // and the event as text. It has no match in the template, just like TRG_OLD, but unlike that
    // one it must not be dropped.
    TTrgData* connect =
        addTrigger(p.tb, {"TRG_CONNECT", "DATABASE", 8192, 0, true, "AS BEGIN END"});
    connect->EventText = q("CONNECT");
    p.pair();
    pairKind(TObjListKind::Triggers);

    // TRG_VOLD belongs to a view and is the case for this first step, which has to run while the
    // trigger still exists. Old triggers are dropped before new ones are created and the remaining
    // ones altered.
    EmptyViewTriggersBeforeDrop(p.comparer);
    DropTriggers(p.comparer);
    CreateTriggers(p.comparer);
    AlterTriggers(p.comparer);
    EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString();

    QStringList expected = lines(masterPath, kUserTriggers);
    // The names sort as TRG_BODY, TRG_CONNECT, TRG_NEW, TRG_POS, TRG_SAME, so the surviving
    // trigger belongs at index 1. The size check of 5 further down makes sure that the master
    // really supplied four.
    expected.insert(1, q("B=AS BEGIN END I=0 N=TRG_CONNECT R= S=0 T=8192"));
    EXPECT_EQ(lines(targetPath, kUserTriggers).join(q("\n")).toStdString(),
              expected.join(q("\n")).toStdString());
    EXPECT_EQ(expected.size(), 5);
    EXPECT_EQ(lines(targetPath, kDatabaseOrDdlTriggers), QStringList({q("COUNT=1")}));
}

TEST_F(TriggerGrantDb, GrantsRevokedAndGivenButTheInstallationUserKeepsItsOwn)
{
    const QString procedure = q("SET TERM ^;\nCREATE PROCEDURE P RETURNS (R INTEGER) AS BEGIN R "
                                "= 1; SUSPEND; END^\nSET TERM ;^\n");
    make(masterPath, q("CREATE TABLE T (A INTEGER);\n"
                       "CREATE VIEW V (A) AS SELECT A FROM T WHERE A > 0;\n") +
                         procedure +
                         q("CREATE ROLE R_NEW;\n"
                           "GRANT ALL ON T TO U_NEW;\n"
                           "GRANT EXECUTE ON PROCEDURE P TO U_NEW;\n"
                           "GRANT R_NEW TO U_NEW WITH ADMIN OPTION;\n"
                           "GRANT SELECT ON V TO U_VIEW;\n"));
    // The view's condition differs from the template's, so V has to be replaced, and in Firebird
    // dropping a view removes its privileges as well. That puts the grants of RAVO and U_VIEW on V
    // at risk, even though U_VIEW has the same grant on both sides.
    make(targetPath, q("CREATE TABLE T (A INTEGER);\n"
                       "CREATE VIEW V (A) AS SELECT A FROM T;\n") +
                         procedure +
                         q("CREATE ROLE R_OLD;\n"
                           "GRANT SELECT ON T TO U_NEW;\n"
                           "GRANT SELECT ON T TO U_OLD;\n"
                           "GRANT SELECT ON T TO RAVO;\n"
                           "GRANT SELECT ON V TO RAVO;\n"
                           "GRANT SELECT ON V TO U_VIEW;\n"
                           "GRANT R_OLD TO U_OLD;\n"));
    setCompared({coView, coRole, coGrant, coRoleGrant, coUserGrant, coObjGrant});
    // Given in lower case while the grants name RAVO, so the expected result also depends on a
    // match that ignores case.
    p.comparer.InstallationUser = q("ravo");
    TObjs& m = p.master.Lists();
    TObjs& t = p.target.Lists();
    TTblData* mt = p.mb.table(q("T"), {{q("A"), q("INTEGER")}});
    TTblData* tt = p.tb.table(q("T"), {{q("A"), q("INTEGER")}});
    TViwData* mv = p.mb.view(q("V"), {q("A")}, q("SELECT A FROM T WHERE A > 0"));
    TViwData* tv = p.tb.view(q("V"), {q("A")}, q("SELECT A FROM T"));
    p.mb.depends(mv, mt, q("A"));
    p.tb.depends(tv, tt, q("A"));
    for (StructureBuilder* b : {&p.mb, &p.tb})
        b->procedure(q("P"), {}, {{q("R"), q("INTEGER")}}, q("BEGIN R = 1; SUSPEND; END"));
    addRole(m, "R_NEW");
    addRole(t, "R_OLD");
    // Each line mirrors one GRANT of the DDL above. U_NEW has SELECT on T in the target and full
    // rights here, so the same grantee and object must gain the missing privileges.
    addGrant(m, {"T", 0, "U_NEW", priv::AllTable});
    addGrant(m, {"P", 5, "U_NEW", priv::Execute});
    addGrant(m, {"R_NEW", 13, "U_NEW", 0, 1});
    addGrant(m, {"V", 0, "U_VIEW", priv::Select});
    for (const char* user : {"U_NEW", "U_OLD", "RAVO"})
        addGrant(t, {"T", 0, user, priv::Select});
    addGrant(t, {"V", 0, "RAVO", priv::Select});
    addGrant(t, {"V", 0, "U_VIEW", priv::Select});
    addGrant(t, {"R_OLD", 13, "U_OLD", 0});
    // The grants are classified and tied to their views as the extraction's linking does.
    for (TObjs* o : {&m, &t}) {
        TIbParser linker(o);
        linker.LinkDependencies();
    }
    // Pairing follows the linking, when grants are already classified. Procedures, roles and
    // grants are then paired by key with the fixture's own helper.
    p.pair();
    for (auto k : {TObjListKind::Procedures, TObjListKind::Roles, TObjListKind::Grants})
        pairKind(k);

    tv->DropStep(); // the view steps drop the changed view and create the template's
    mv->CreateStep();
    // Roles are created before the grants that hand them out, and R_OLD is dropped after grants
    // have been revoked. Lost grants are restored once the view exists again, because a privilege
    // can't be given on a view that is not there.
    CreateRoles(p.comparer);
    AlterRoles(p.comparer);
    DropGrants(p.comparer);
    CreateGrants(p.comparer);
    RestoreLostGrants(p.comparer);
    DropRoles(p.comparer);
    EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString();

    // The inner ORDER BY makes LIST join the privilege letters alphabetically: DIRSU is delete,
    // insert, references, select and update. M is membership of a role and X is execute. U_OLD is
    // absent, having lost both its table grant and its role, while RAVO keeps SELECT on T and on
    // the rebuilt V.
    EXPECT_EQ(
        lines(targetPath,
              q("SELECT TRIM(RDB$USER) AS U, TRIM(RDB$RELATION_NAME) AS O, "
                "LIST(TRIM(RDB$PRIVILEGE), '') AS P FROM (SELECT * FROM RDB$USER_PRIVILEGES "
                "WHERE RDB$USER NOT IN ('SYSDBA', 'PUBLIC') ORDER BY RDB$PRIVILEGE) "
                "GROUP BY 1, 2 ORDER BY 1, 2")),
        QStringList({q("O=T P=S U=RAVO"), q("O=V P=S U=RAVO"), q("O=P P=X U=U_NEW"),
                     q("O=R_NEW P=M U=U_NEW"), q("O=T P=DIRSU U=U_NEW"), q("O=V P=S U=U_VIEW")}));
    // The system flag filters out Firebird's predefined role, leaving those made with CREATE ROLE.
    EXPECT_EQ(lines(targetPath, q("SELECT TRIM(RDB$ROLE_NAME) AS R FROM RDB$ROLES WHERE "
                                  "COALESCE(RDB$SYSTEM_FLAG, 0) = 0")),
              QStringList({q("R=R_NEW")}));
}

TEST(TemplateTriggers, CompanyAndSystemTemplatesHaveNoDatabaseOrDdlTriggers)
{
    // Such triggers stay outside the comparison, so a template must not rely on them.
    for (const char* name : {"SABLON.GDB", "SABSYS.GDB"}) {
        TempDatabase db(QString::fromLatin1(name));
        // The query catches a trigger either by its missing relation or by its type: 24576 is 8192
        // + 16384, the bits for database and DDL triggers. TRG_CONNECT, with type 8192, would be
        // counted.
        const QVariant count = db::Query::scalar(db.tr(), kDatabaseOrDdlTriggers);
        EXPECT_EQ(count.toInt(), 0) << name;
    }
}
