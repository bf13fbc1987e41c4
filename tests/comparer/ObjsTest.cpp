/*
 * Exercises the object lists of a database structure and the script written from them. The tests
 * fill a TDBStructure through StructureBuilder or by adding objects directly, then read it back
 * through the Find calls, the sorted kind lists or SaveScript. Where reports matter, a
 * TCustomExtract is attached with SetDBStructure before objects are added, because the lists
 * report duplicates and refused objects through it. The structure owns what is filed, so the bare
 * pointers the tests hold are good only until it is cleared or destroyed.
 */
#include "StructureBuilder.h"
#include "updater/comparer/engine/CustomExtract.h"
#include "updater/comparer/model/DataBaseObj.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/RolData.h"

#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

// Builds a grant without filing it. The caller hands it over to AddGrant, which returns the filed
// grant, or null when the privileges were merged into one already there.
std::unique_ptr<TGntData> grant(TObjs& objs, std::uint8_t privileges, const char* object,
                                const char* grantee, int option = 0, QStringList columns = {})
{
    auto g = std::make_unique<TGntData>(&objs);
    g->Privileges = privileges;
    g->ObjectName = QString::fromLatin1(object);
    g->ObjectType = 0;
    g->Grantee = QString::fromLatin1(grantee);
    g->GrantOption = option;
    g->Columns = columns;
    return g;
}

// Files the object and returns a bare pointer that the lists own from then on. The kind decides
// which lookup finds it: 0 for FindRole, 1 for FindLogin and 2 for FindUser.
TRolData* role(TObjs& objs, const char* name, std::uint8_t roleKind)
{
    auto* r = new TRolData(&objs);
    r->Name = QString::fromLatin1(name);
    r->RoleKind = roleKind;
    EXPECT_TRUE(objs.AddObject(r));
    return r;
}

} // namespace

TEST(ObjectLists, FindIsCaseInsensitiveAndDuplicateKeepsTheFirst)
{
    TDBStructure s;
    TCustomExtract ex;
    // Attached before the tables are built, so that the duplicate met while adding ends up in
    // ex.Messages.
    ex.SetDBStructure(&s);
    QStringList log;
    ex.OnLogNextLine = [&](TComponent*, const QString& t) { log << t; };
    StructureBuilder b(s.Lists());
    TTblData* first =
        b.table(QStringLiteral("CUSTOMERS"), {{QStringLiteral("ID"), QStringLiteral("INTEGER")}});
    // A name differing only in case is a duplicate: the table list still holds one entry, yet the
    // second object must stay alive because the builder has already handed out its pointer.
    TTblData* second = b.table(QStringLiteral("customers"), {});
    EXPECT_EQ(s.Lists().FindTable(QStringLiteral("Customers")), first);
    EXPECT_EQ(s.Lists().List(TObjListKind::Tables).Count(), 1);
    EXPECT_EQ(second->Name, QStringLiteral("customers")); // still alive, owned by the lists
    // A duplicate is reported once, and not as an error.
    EXPECT_EQ(ex.Messages.Count(), 1);
    EXPECT_FALSE(ex.Messages.HasErrors());
    // The second table has no fields, so finding ID also proves that the name leads to the first
    // one.
    EXPECT_EQ(s.Lists().FindTableField(QStringLiteral("customers"), QStringLiteral("id")),
              first->Fields[0].get());
    EXPECT_EQ(s.Lists().FindView(QStringLiteral("CUSTOMERS")), nullptr);
}

TEST(ObjectLists, KindListsAreSortedByKey)
{
    TDBStructure s;
    StructureBuilder b(s.Lists());
    // Plain code-point order would give Beta, ORDERS, alpha, since capitals come before small
    // letters. The expected alpha, Beta, ORDERS shows that keys are sorted without regard to case.
    for (const char* n : {"ORDERS", "alpha", "Beta"})
        b.table(QString::fromLatin1(n), {});
    const TObjList& l = s.Lists().List(TObjListKind::Tables);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.KeyAt(0), QStringLiteral("alpha"));
    EXPECT_EQ(l.KeyAt(1), QStringLiteral("Beta"));
    EXPECT_EQ(l.KeyAt(2), QStringLiteral("ORDERS"));
}

TEST(ObjectLists, UnknownObjectIsReportedAndNotAdded)
{
    TDBStructure s;
    TCustomExtract ex;
    ex.SetDBStructure(&s);
    QStringList errors;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    // An object of this class fits none of the kind lists, so AddObject returns false, and the
    // refusal must reach both the error event and the message list.
    auto* db = new TDataBaseObj(&s.Lists());
    EXPECT_FALSE(s.Lists().AddObject(db, true));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("Unknown DbObject to add (TDataBaseObj)"));
    EXPECT_TRUE(ex.Messages.HasErrors());
}

TEST(ObjectLists, ProcedureParameterPrefersInputs)
{
    TDBStructure s;
    StructureBuilder b(s.Lists());
    // Both parameters are called X. Their types differ, but the check is on the address: the
    // lookup has to return the input, not the output.
    TPrcData* p =
        b.procedure(QStringLiteral("P"), {{QStringLiteral("X"), QStringLiteral("INTEGER")}},
                    {{QStringLiteral("X"), QStringLiteral("BIGINT")}}, QString());
    EXPECT_EQ(s.Lists().FindProcedureParameter(QStringLiteral("p"), QStringLiteral("X")),
              p->InputParams[0].get());
}

TEST(ObjectLists, GrantsMergeByGranteeObjectAndOption)
{
    TDBStructure s;
    TObjs& o = s.Lists();
    o.SetDatabaseType(dbInterBase);
    // A non-null result means a new entry. The second grant has the same grantee, object and
    // option, so INSERT joins SELECT in the first entry and null comes back.
    EXPECT_NE(o.AddGrant(grant(o, priv::Select, "T", "U")), nullptr);
    EXPECT_EQ(o.AddGrant(grant(o, priv::Insert, "T", "U")), nullptr);
    // Only the grant option differs here, and that is enough to keep the grant apart; otherwise
    // the right to pass on SELECT would spread to INSERT or be lost.
    EXPECT_NE(o.AddGrant(grant(o, priv::Select, "T", "U", 1)), nullptr);
    EXPECT_NE(o.AddGrant(grant(o, priv::Update, "T", "V", 0, {QStringLiteral("A")})), nullptr);
    // Column lists are merged without regard to case: A plus b and a gives A and b, with the first
    // spelling kept. In the script b is quoted because it is not in capitals.
    EXPECT_EQ(
        o.AddGrant(grant(o, priv::Update, "T", "V", 0, {QStringLiteral("b"), QStringLiteral("a")})),
        nullptr);
    // Merging changes grants that are already filed. After rekeying, the key stored in each entry
    // must equal the one its object computes now.
    o.RekeyGrants();
    QStringList texts;
    for (const auto& e : o.List(TObjListKind::Grants).Entries()) {
        EXPECT_EQ(e.Key, e.Obj->ListKey());
        texts << e.Obj->CreateText();
    }
    EXPECT_EQ(texts, QStringList({QStringLiteral("GRANT INSERT, SELECT ON T TO U"),
                                  QStringLiteral("GRANT SELECT ON T TO U WITH GRANT OPTION"),
                                  QStringLiteral("GRANT UPDATE (A, \"b\") ON T TO V")}));
}

// The master learns the target's ODS version through OtherObjs. Before that link is set the answer
// is 0, so callers must be ready for an unknown version; afterwards it is the 12 stored on the
// target side.
TEST(ObjectLists, TargetOdsIsZeroUntilATargetIsRead)
{
    TDBStructure master, target;
    master.Lists().SetSide(1);
    EXPECT_EQ(master.Lists().TargetODSMajor(), 0);
    target.Lists().SetSide(2);
    master.Lists().OtherObjs = &target.Lists();
    target.Lists().IBServerOptions.IBDatabaseOptions.ODSMajor = 12;
    EXPECT_EQ(master.Lists().TargetODSMajor(), 12);
    EXPECT_EQ(master.Lists().MasterObjs(), &master.Lists());
    EXPECT_EQ(master.Lists().TargetObjs(), &target.Lists());
}

TEST(ObjectLists, ClearFreesObjectsAndFacts)
{
    TDBStructure s;
    StructureBuilder b(s.Lists());
    b.table(QStringLiteral("T"), {});
    s.Lists().IBServerOptions.IBDatabaseOptions.ODSMajor = 12;
    s.Lists().Terminator = QStringLiteral("^");
    // Clearing also resets facts that are not objects: the ODS version goes from 12 back to 0 and
    // the terminator from ^ back to the default semicolon. The table is looked up by name, since a
    // pointer kept from before would dangle.
    s.ClearStructure();
    EXPECT_EQ(s.Lists().FindTable(QStringLiteral("T")), nullptr);
    EXPECT_EQ(s.Lists().IBServerOptions.IBDatabaseOptions.ODSMajor, 0);
    EXPECT_EQ(s.Lists().Terminator, QStringLiteral(";"));
}

TEST(ObjectLists, SnapshotTakesCreateTextOfBodies)
{
    TDBStructure s;
    StructureBuilder b(s.Lists());
    TPrcData* p = b.procedure(QStringLiteral("P"), {}, {}, QStringLiteral("BEGIN END"));
    // The snapshot is the full CREATE text, not the body alone. CurrentSQL and the baseline start
    // out equal to it, so a procedure nobody has touched shows no difference.
    s.Lists().SnapshotBodies();
    EXPECT_EQ(p->SnapshotText, QStringLiteral("CREATE PROCEDURE P AS\r\nBEGIN END"));
    EXPECT_EQ(p->CurrentSQL, p->SnapshotText);
    EXPECT_EQ(p->BaselineText(), p->SnapshotText);
}

TEST(GenerateScript, EmptyStructureHasHeaderAndEmptyEntriesOnly)
{
    TDBStructure s;
    s.Lists().SetDatabaseType(dbInterBase);
    s.Lists().IBServerOptions.setDBCharSet(QStringLiteral("UTF8"));
    QStringList lines;
    s.Lists().SaveScript(lines);
    // The script goes to the list passed in; ScriptLines of the structure must stay empty.
    EXPECT_TRUE(s.Lists().ScriptLines.isEmpty());
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("SET NAMES UTF8;\r\n"));
    EXPECT_EQ(lines[1], QStringLiteral("SET SQL DIALECT 3;\r\n"));
    // Entries with no objects behind them may be blank but must hold no text, and with no bodies
    // to write the terminator is not switched either.
    for (int i = 2; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << i;
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("SET TERM")));
}

TEST(GenerateScript, ObjectsInKindOrderWithBodiesBetweenSetTerm)
{
    TDBStructure s;
    StructureBuilder b(s.Lists());
    s.Lists().ConnectionOptions.DatabaseName = QStringLiteral("/tmp/x.fdb");
    // Set only to prove that it never gets into the script: the CREATE DATABASE text carries the
    // path and the user, but no password.
    s.Lists().ConnectionOptions.Password = QStringLiteral("s3cret");
    // Built in the reverse of the order the script needs: the table uses D_NAME, so its domain has
    // to be written first whatever the order of adding.
    b.procedure(QStringLiteral("P"), {}, {}, QStringLiteral("BEGIN END"));
    b.table(QStringLiteral("T"),
            {{QStringLiteral("ID"), QStringLiteral("INTEGER"), true},
             {QStringLiteral("NAME"), QStringLiteral("D_NAME"), false, {}, true}});
    b.domain(QStringLiteral("D_NAME"), QStringLiteral("VARCHAR(40)"), false, QStringLiteral("'x'"));
    QStringList lines;
    s.Lists().SaveScript(lines);
    const QString text = lines.join(QStringLiteral("|"));
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(text.contains(QStringLiteral("CREATE DATABASE '/tmp/x.fdb'\r\n USER 'SYSDBA';")));
    const int dom =
        lines.indexOf(QStringLiteral("CREATE DOMAIN D_NAME AS VARCHAR(40) DEFAULT 'x';"));
    const int tab =
        lines.indexOf(QStringLiteral("CREATE TABLE T(ID INTEGER NOT NULL,\r\nNAME D_NAME);"));
    const int term = lines.indexOf(QStringLiteral("SET TERM ^ ;\r\n"));
    const int proc = lines.indexOf(QStringLiteral("CREATE PROCEDURE P AS\r\nBEGIN END\r\n^"));
    const int back = lines.indexOf(QStringLiteral("SET TERM ; ^\r\n"));
    // indexOf gives -1 for a missing entry, so dom >= 0 followed by dom < tab < term also proves
    // that all three are there. The procedure comes right after SET TERM, and one more entry lies
    // between it and the switch back.
    EXPECT_GE(dom, 0);
    EXPECT_LT(dom, tab);
    EXPECT_LT(tab, term);
    EXPECT_EQ(proc, term + 1);
    EXPECT_EQ(back, proc + 2);
}

TEST(ObjectLists, RolesLoginsAndUsersAreFoundByKindAndExactName)
{
    TDBStructure s;
    TObjs& o = s.Lists();
    TRolData* r = role(o, "ADMIN", 0);
    TRolData* login = role(o, "OPERATOR", 1);
    TRolData* user = role(o, "Guest", 2);
    EXPECT_EQ(o.FindRole(QStringLiteral("ADMIN")), r);
    // Unlike table names, these names match exactly, so admin does not find ADMIN.
    EXPECT_EQ(o.FindRole(QStringLiteral("admin")), nullptr);
    // The name exists but belongs to a login, and the lookup for roles must not return it.
    EXPECT_EQ(o.FindRole(QStringLiteral("OPERATOR")), nullptr);
    EXPECT_EQ(o.FindLogin(QStringLiteral("OPERATOR")), login);
    EXPECT_EQ(o.FindUser(QStringLiteral("Guest")), user);
    EXPECT_EQ(o.FindUser(QStringLiteral("GUEST")), nullptr);
}

TEST(GenerateScript, ConstraintsByTypeEachUnderItsNameOrLabel)
{
    TDBStructure s;
    TObjs& o = s.Lists();
    o.SetDatabaseType(dbInterBase);
    // Filed in key order, which is not the order of the passes.
    o.AddObject(new TestConstraint(&o, kind::Check, "CHK_QTY", "", "ALTER TABLE T ADD CHK"));
    o.AddObject(new TestConstraint(&o, kind::ForeignKey, "FK_T", "", "ALTER TABLE T ADD FK"));
    // With an empty name the label INTEG_9 heads the statement instead.
    o.AddObject(new TestConstraint(&o, kind::Unique, "", "INTEG_9", "ALTER TABLE T ADD UQ"));
    o.AddObject(new TestConstraint(&o, kind::PrimaryKey, "", "INTEG_7", "ALTER TABLE T ADD PK"));
    QStringList lines;
    o.SaveScript(lines);
    const int first = lines.indexOf(QStringLiteral("/* INTEG_7 */"));
    ASSERT_GE(first, 0);
    // Each constraint takes three entries: heading, statement and blank. The passes run primary
    // key, unique, foreign key, check, so a foreign key is created after the keys it may refer to.
    const QStringList expected = {
        QStringLiteral("/* INTEG_7 */"), QStringLiteral("ALTER TABLE T ADD PK;"),  QString(),
        QStringLiteral("/* INTEG_9 */"), QStringLiteral("ALTER TABLE T ADD UQ;"),  QString(),
        QStringLiteral("/* FK_T */"),    QStringLiteral("ALTER TABLE T ADD FK;"),  QString(),
        QStringLiteral("/* CHK_QTY */"), QStringLiteral("ALTER TABLE T ADD CHK;"), QString()};
    EXPECT_EQ(lines.mid(first, expected.size()), expected);
}

TEST(GenerateScript, HeaderFollowsTheScriptOptions)
{
    TDBStructure s;
    TObjs& o = s.Lists();
    StructureBuilder b(o);
    // The apostrophe must come out doubled inside the quoted path, or it would end the SQL string
    // early.
    o.ConnectionOptions.DatabaseName = QStringLiteral("/data/Ali's.fdb");
    o.IBServerOptions.setDBCharSet(QStringLiteral("WIN1254"));
    TIBDatabaseOptions& db = o.IBServerOptions.IBDatabaseOptions;
    db.PageSize = 8192;
    db.ServerVersion = QStringLiteral("LI-V3.0.10 Firebird 3.0");
    db.ODSMajor = 12;
    db.ODSMinor = 0;
    QStringList lines;
    o.SaveScript(lines);
    const QStringList header = {
        QStringLiteral("SET NAMES WIN1254;\r\n"), QStringLiteral("SET SQL DIALECT 3;\r\n"),
        QStringLiteral("CREATE DATABASE '/data/Ali''s.fdb'\r\n USER 'SYSDBA'\r\nPAGE_SIZE 8192  "
                       "DEFAULT CHARACTER SET WIN1254;\r\n"),
        QStringLiteral("/* Server Version: LI-V3.0.10 Firebird 3.0.  ODS Version: 12.0. */\r\n"),
        QString()};
    EXPECT_EQ(lines.mid(0, header.size()), header);
    // Turning these three off removes the first three header entries, so the server version
    // comment moves from index 3 to index 0.
    o.ScriptOptions.DBCharSet = o.ScriptOptions.SQLDialect = o.ScriptOptions.Connect = false;
    lines.clear();
    o.SaveScript(lines);
    // value(0) gives an empty string on an empty list, so a missing script fails the comparison
    // instead of stopping the test program.
    EXPECT_EQ(lines.value(0), header[3]);
}
