// The constraint steps on in-memory structures: drops (foreign keys first, releasing the
// foreign keys of a dropped key), then creation group by group, for named and server-named
// constraints, rules by on-disk structure, index clauses and checks.

#include "updater/comparer/engine/ConstraintSteps.h"
#include "ComparerFixture.h"

#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

// Decodes as UTF-8 so that names outside ASCII, such as the column "Şube", reach the comparer
// intact.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The defaults describe a complete foreign key, ORD (CARI) to CARI (ID) without rules, so a test
// sets only the fields it is about. Other kinds start from the same defaults and must override
// type and, where they matter, columns.
struct Ctr
{
    std::uint8_t type = ctr::ForeignKey;
    const char* name = "";
    // The name the server gave. With an empty name, the drop uses it (DROP CONSTRAINT INTEG_3),
    // while the add leaves the name out altogether.
    const char* altName = "";
    QStringList columns = {QStringLiteral("CARI")};
    const char* refTable = "CARI";
    QStringList refColumns = {QStringLiteral("ID")};
    // For both rules, the expected texts map 1 to RESTRICT, 2 to CASCADE, 3 to SET DEFAULT and 4
    // to SET NULL; 0 writes no clause.
    std::uint8_t updateRule = 0;
    std::uint8_t deleteRule = 0;
    const char* indexName = "";
    bool indexDescending = false;
    const char* check = "";
    const char* table = "ORD";
};

// Fills in all the fields before AddObject, because an unnamed constraint is filed under a key
// drawn from its content. The reference fields are copied only for foreign keys, so Ctr's defaults
// do not give a primary key or check a referenced table. The result of AddObject is not looked at
// here.
TCtrData* addConstraint(TObjs& o, const Ctr& s)
{
    auto* c = new TCtrData(&o);
    c->SetConstraintType(s.type);
    c->Name = q(s.name);
    c->AltName = q(s.altName);
    c->TableName = q(s.table);
    c->Columns = s.columns;
    if (s.type == ctr::ForeignKey) {
        c->RefTableName = q(s.refTable);
        c->RefColumns = s.refColumns;
    }
    c->UpdateRule = s.updateRule;
    c->DeleteRule = s.deleteRule;
    c->IndexName = q(s.indexName);
    c->IndexDescending = s.indexDescending;
    c->Source = q(s.check);
    o.AddObject(c);
    return c;
}

// The default table CARI is also Ctr's default refTable, so pk("PK_CARI") is the key that a plain
// fk() refers to.
Ctr pk(const char* name, const char* altName = "", const char* table = "CARI")
{
    Ctr c;
    c.type = ctr::PrimaryKey;
    c.name = name;
    c.altName = altName;
    c.table = table;
    c.columns = QStringList({q("ID")});
    return c;
}

Ctr fk(const char* name, const char* altName = "")
{
    Ctr c;
    c.name = name;
    c.altName = altName;
    return c;
}

// Pairing comes first because both steps work on the matched lists. Dropping precedes creating so
// that a changed constraint can be added again under the name it just gave up.
void runConstraintSteps(ComparerPair& p)
{
    p.pair();
    DropConstraints(p.comparer);
    CreateConstraints(p.comparer);
}

// Headings show up in texts() ahead of the first statement of their group; runnable() leaves them
// out but keeps RECONNECT. In the expected lists RECONNECT stands before adding a foreign key and
// before dropping a primary key or unique constraint.
const QString kPk = q("/* Create Primary Key... */");
const QString kFk = q("/* Create Foreign Key... */");
const QString kReconnect = q("RECONNECT");

} // namespace

TEST(ConstraintSteps, ServerNamedPrimaryKeyIsAddedWithoutNameAndDroppedByItsServerName)
{
    ComparerPair p;
    addConstraint(p.master.Lists(), pk("", "INTEG_7", "T"));
    addConstraint(p.target.Lists(), pk("", "INTEG_3", "OLD"));
    runConstraintSteps(p);
    // INTEG_7, the master's server name, appears nowhere: it means nothing in the target, where
    // the server will pick its own.
    EXPECT_EQ(p.texts(), QStringList({kReconnect, q("ALTER TABLE OLD DROP CONSTRAINT INTEG_3"), kPk,
                                      q("ALTER TABLE T ADD PRIMARY KEY (ID)")}));
}

TEST(ConstraintSteps, UnnamedForeignKeysMatchByTextAndAChangedRuleRebuildsThem)
{
    ComparerPair same;
    addConstraint(same.master.Lists(), fk("", "INTEG_20"));
    addConstraint(same.target.Lists(), fk("", "INTEG_9"));
    // INTEG_20 and INTEG_9 differ, yet nothing is emitted, so server names take no part in
    // matching.
    runConstraintSteps(same);
    EXPECT_TRUE(same.texts().isEmpty());

    ComparerPair changed;
    Ctr cascade = fk("", "INTEG_20");
    cascade.deleteRule = 2;
    addConstraint(changed.master.Lists(), cascade);
    addConstraint(changed.target.Lists(), fk("", "INTEG_9"));
    runConstraintSteps(changed);
    EXPECT_EQ(changed.texts(),
              QStringList({q("ALTER TABLE ORD DROP CONSTRAINT INTEG_9"), kFk, kReconnect,
                           q("ALTER TABLE ORD ADD FOREIGN KEY (CARI) REFERENCES CARI (ID) ON "
                             "DELETE CASCADE")}));
}

TEST(ConstraintSteps, NamedForeignKeyWithChangedRuleIsDroppedAndAddedAgain)
{
    ComparerPair p;
    Ctr rules = fk("FK_ORD_CARI");
    rules.updateRule = 2;
    rules.deleteRule = 4;
    addConstraint(p.master.Lists(), rules);
    addConstraint(p.target.Lists(), fk("FK_ORD_CARI"));
    runConstraintSteps(p);
    EXPECT_EQ(p.texts(),
              QStringList({q("ALTER TABLE ORD DROP CONSTRAINT FK_ORD_CARI"), kFk, kReconnect,
                           q("ALTER TABLE ORD ADD CONSTRAINT FK_ORD_CARI FOREIGN KEY "
                             "(CARI) REFERENCES CARI (ID) ON UPDATE CASCADE ON DELETE "
                             "SET NULL")}));
}

namespace {

struct OdsCase
{
    int ods;
    bool rules;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OdsCase. A failure then reads "ODS 8" instead of raw bytes.
void PrintTo(const OdsCase& c, std::ostream* os)
{
    *os << "ODS " << c.ods;
}

class ConstraintRulesByOds : public ::testing::TestWithParam<OdsCase>
{
};

} // namespace

TEST_P(ConstraintRulesByOds, RulesWrittenOnlyFromOds9)
{
    ComparerPair p;
    // Set on the target although the constraint belongs to the master: CreateText reaches the
    // version through the link between the two lists, and that link must exist without a call to
    // pair().
    p.target.Lists().IBServerOptions.IBDatabaseOptions.ODSMajor = GetParam().ods;
    Ctr rules = fk("FK_R");
    rules.updateRule = 1;
    rules.deleteRule = 3;
    TCtrData* m = addConstraint(p.master.Lists(), rules);
    const QString bare = q("ALTER TABLE ORD ADD CONSTRAINT FK_R FOREIGN KEY (CARI) REFERENCES "
                           "CARI (ID)");
    // The live database's version decides for the template's constraint too.
    EXPECT_EQ(m->CreateText(),
              GetParam().rules ? bare + q(" ON UPDATE RESTRICT ON DELETE SET DEFAULT") : bare);
}

// A version of 0 also gets the rules, so the test is not a plain "9 or more". The lambda builds
// the case names from the version, so each value may be listed once only.
INSTANTIATE_TEST_SUITE_P(Ods, ConstraintRulesByOds,
                         ::testing::Values(OdsCase{0, true}, OdsCase{8, false}, OdsCase{9, true},
                                           OdsCase{12, true}),
                         [](const auto& info) { return "Ods" + std::to_string(info.param.ods); });

TEST(ConstraintSteps, IndexClauseAndCheckTexts)
{
    ComparerPair p;
    Ctr unique;
    unique.type = ctr::Unique;
    unique.name = "UQ_KOD";
    unique.columns = QStringList({q("KOD"), q("Şube")});
    unique.indexName = "IX_KOD";
    unique.indexDescending = true;
    Ctr key = pk("PK_ORD", "", "ORD");
    // Lower case forces quotes in the output, as does "Şube" above, while IX_KOD stays bare.
    key.indexName = "ix_ord";
    Ctr check;
    check.type = ctr::Check;
    check.name = "";
    check.altName = "INTEG_40";
    // The source brings its own parentheses, which is why CHECK is followed directly by it in the
    // expected text.
    check.check = "(QTY > 0)";
    // Added as unique, key, check but expected as key, unique, check: the group order is fixed by
    // the step, not by the list.
    for (const Ctr& c : {unique, key, check})
        addConstraint(p.master.Lists(), c);
    runConstraintSteps(p);
    EXPECT_EQ(
        p.texts(),
        QStringList({kPk,
                     q("ALTER TABLE ORD ADD CONSTRAINT PK_ORD PRIMARY KEY (ID)\r\nUSING "
                       "INDEX \"ix_ord\""),
                     q("/* Create Unique... */"),
                     q("ALTER TABLE ORD ADD CONSTRAINT UQ_KOD UNIQUE (KOD, \"Şube\")\r\nUSING "
                       "DESC INDEX IX_KOD"),
                     q("/* Create Check... */"), q("ALTER TABLE ORD ADD CHECK(QTY > 0)")}));
}

TEST(ConstraintSteps, DroppingAReferencedKeyDropsItsForeignKeysFirst)
{
    ComparerPair p;
    TCtrData* key = addConstraint(p.target.Lists(), pk("PK_CARI"));
    TCtrData* a = addConstraint(p.target.Lists(), fk("FK_A"));
    Ctr other = fk("FK_B");
    other.table = "FAT";
    TCtrData* b = addConstraint(p.target.Lists(), other);
    // Records that both foreign keys rest on the key. With an empty master all three must go, and
    // the key has to come last.
    p.tb.depends(a, key);
    p.tb.depends(b, key);
    runConstraintSteps(p);
    EXPECT_EQ(p.texts(), QStringList({q("ALTER TABLE FAT DROP CONSTRAINT FK_B"),
                                      q("ALTER TABLE ORD DROP CONSTRAINT FK_A"), kReconnect,
                                      q("ALTER TABLE CARI DROP CONSTRAINT PK_CARI")}));
}

// A structure need not record which key a foreign key references: by name alone the key
// would come first.
TEST(ConstraintSteps, ForeignKeysAreDroppedBeforeAnyOtherConstraint)
{
    ComparerPair p;
    addConstraint(p.target.Lists(), pk("PK_CARI"));
    addConstraint(p.target.Lists(), fk("FK_A"));
    // Borrows table CARI and column ID from pk(); only the type is changed.
    Ctr unique = pk("UQ_CARI");
    unique.type = ctr::Unique;
    addConstraint(p.target.Lists(), unique);
    runConstraintSteps(p);
    // No dependency was recorded, so the foreign key comes first by its kind alone. Each of the
    // two other drops gets a RECONNECT of its own.
    EXPECT_EQ(p.runnable(), QStringList({q("ALTER TABLE ORD DROP CONSTRAINT FK_A"), kReconnect,
                                         q("ALTER TABLE CARI DROP CONSTRAINT UQ_CARI"), kReconnect,
                                         q("ALTER TABLE CARI DROP CONSTRAINT PK_CARI")}));
}

TEST(ConstraintSteps, ForeignKeysReleasedByAChangedKeyAreAddedBack)
{
    ComparerPair p;
    Ctr wider = pk("PK_CARI");
    wider.columns = QStringList({q("ID"), q("SUBE")});
    addConstraint(p.master.Lists(), wider);
    addConstraint(p.master.Lists(), fk("FK_A"));
    TCtrData* key = addConstraint(p.target.Lists(), pk("PK_CARI"));
    // FK_A is identical on both sides and would need no statement by itself. This dependency is
    // what makes the drop of PK_CARI take it down first, and it must then return after the wider
    // key (ID, SUBE) exists.
    p.tb.depends(addConstraint(p.target.Lists(), fk("FK_A")), key);
    runConstraintSteps(p);
    EXPECT_EQ(p.runnable(),
              QStringList({kReconnect, q("ALTER TABLE ORD DROP CONSTRAINT FK_A"),
                           q("ALTER TABLE CARI DROP CONSTRAINT PK_CARI"),
                           q("ALTER TABLE CARI ADD CONSTRAINT PK_CARI PRIMARY KEY (ID, SUBE)"),
                           kReconnect,
                           q("ALTER TABLE ORD ADD CONSTRAINT FK_A FOREIGN KEY (CARI) REFERENCES "
                             "CARI (ID)")}));
}

TEST(ConstraintSteps, KindsNotComparedAreLeftAlone)
{
    ComparerPair p;
    // Foreign keys are left out of the set. The lists below hold each kind of difference: FK_A has
    // a changed rule, FK_NEW is only in the master, FK_OLD only in the target. None may yield a
    // drop, an add or even a heading.
    p.comparer.SetCompareObjects({coPrimaryKey, coUnique, coCheck});
    Ctr cascade = fk("FK_A");
    cascade.deleteRule = 2;
    addConstraint(p.master.Lists(), cascade);
    addConstraint(p.master.Lists(), fk("FK_NEW"));
    addConstraint(p.target.Lists(), fk("FK_A"));
    addConstraint(p.target.Lists(), fk("FK_OLD"));
    runConstraintSteps(p);
    EXPECT_TRUE(p.texts().isEmpty()) << p.texts().join(q("\n")).toStdString();

    // Only the types the driver asks for are added.
    ComparerPair only;
    addConstraint(only.master.Lists(), pk("PK_CARI"));
    addConstraint(only.master.Lists(), fk("FK_A"));
    only.pair();
    // PK_CARI is missing from the target too, but the mask holds only the foreign key bit, so it
    // is passed over.
    CreateConstraints(only.comparer, ctr::bit(ctr::ForeignKey));
    EXPECT_EQ(only.runnable(),
              QStringList({kReconnect, q("ALTER TABLE ORD ADD CONSTRAINT FK_A "
                                         "FOREIGN KEY (CARI) REFERENCES CARI (ID)")}));
}

TEST(ConstraintSteps, AMissingTableIsCreatedBeforeItsKey)
{
    ComparerPair p;
    TTblData* t = p.mb.table(q("CARI"), {{q("ID"), q("INTEGER"), true}});
    TCtrData* key = addConstraint(p.master.Lists(), pk("PK_CARI"));
    p.mb.depends(key, t);
    // The key depends on the table and also on its ID column. The table must still be created just
    // once, with the column already in it.
    p.mb.depends(key, t, q("ID"));
    p.pair();
    CreateConstraints(p.comparer);
    EXPECT_EQ(p.runnable(), QStringList({q("CREATE TABLE CARI(ID INTEGER NOT NULL)"),
                                         q("ALTER TABLE CARI ADD CONSTRAINT PK_CARI PRIMARY KEY "
                                           "(ID)")}));
}

// The same unnamed constraint made twice is two constraints: the second copy is filed under
// a key of its own, so copies are counted and paired one to one.
TEST(ConstraintSteps, TwoIdenticalUnnamedConstraintsAreCountedApart)
{
    ComparerPair p;
    TObjs& o = p.target.Lists();
    TCtrData* first = addConstraint(o, fk("", "INTEG_1"));
    // Built by hand rather than with addConstraint, since the return value of AddObject is checked
    // for the duplicate.
    auto* second = new TCtrData(&o);
    second->SetConstraintType(ctr::ForeignKey);
    second->AltName = q("INTEG_2");
    second->TableName = q("ORD");
    second->Columns = QStringList({q("CARI")});
    second->RefTableName = q("CARI");
    second->RefColumns = QStringList({q("ID")});
    EXPECT_TRUE(o.AddObject(second));
    // Stops the test here if a copy was lost, as the lookups below need both.
    ASSERT_EQ(o.List(TObjListKind::Constraints).Count(), 2);
    EXPECT_EQ(o.Find(TObjListKind::Constraints, first->ListKey()), first);
    EXPECT_EQ(o.Find(TObjListKind::Constraints, second->ListKey()), second);
    // The keys differ only by the suffix although the server names differ, so INTEG_1 and INTEG_2
    // are not part of the key. They still decide the drop texts, which lets each copy be removed
    // separately.
    EXPECT_EQ(second->ListKey(), first->ListKey() + q(" #2"));
    EXPECT_EQ(first->DropText(), q("ALTER TABLE ORD DROP CONSTRAINT INTEG_1"));
    EXPECT_EQ(second->DropText(), q("ALTER TABLE ORD DROP CONSTRAINT INTEG_2"));
}
