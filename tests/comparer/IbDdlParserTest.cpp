// The schema statements of a script: what each builds into the structure.

#include "ParserHarness.h"
#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/DmnData.h"
#include "updater/comparer/model/ExcData.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"

#include <gtest/gtest.h>

namespace comparer::test {
namespace {

// Collects the constraints of the whole structure, not of one table, so a test with several tables
// has to pick by table name or type. An entry of another class would come back as a null pointer.
std::vector<TCtrData*> constraintsOf(const TObjs& objs)
{
    std::vector<TCtrData*> out;
    for (const auto& e : objs.List(TObjListKind::Constraints).Entries())
        out.push_back(dynamic_cast<TCtrData*>(e.Obj));
    return out;
}

// Looks at errors only, so a script that merely raises warnings passes. The messages are joined
// into the failure output, and the test goes on after a failure.
void expectClean(const ParserHarness& h)
{
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
}

TEST(DdlTables, CreateTableBuildsColumnsAndItsKey)
{
    ParserHarness h;
    h.parse(QStringLiteral("SET NAMES WIN1254;\n"
                           "CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(40) CHARACTER SET "
                           "WIN1254 DEFAULT 'A', CONSTRAINT PK_T PRIMARY KEY (ID));"));
    expectClean(h);
    TTblData* t = h.objs.FindTable(QStringLiteral("T"));
    // ASSERT rather than EXPECT, because the lines below dereference the pointer and a missing
    // table would crash the whole run.
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Fields.size(), 2u);
    EXPECT_EQ(t->Fields[0]->Name, QStringLiteral("ID"));
    EXPECT_EQ(t->Fields[0]->Position, 0);
    EXPECT_FALSE(t->Fields[0]->Nullable);
    EXPECT_EQ(t->Fields[1]->Position, 1);
    EXPECT_EQ(t->Fields[1]->CharLength, 40);
    // The column names the same character set as SET NAMES, WIN1254, and then nothing is kept for
    // it.
    EXPECT_TRUE(t->Fields[1]->CharSetName.isEmpty());
    // The quotes belong to the stored text, but the DEFAULT keyword does not.
    EXPECT_EQ(t->Fields[1]->DefaultSource, QStringLiteral("'A'"));
    const auto cs = constraintsOf(h.objs);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0]->Name, QStringLiteral("PK_T"));
    EXPECT_EQ(cs[0]->ConstraintType, ctr::PrimaryKey);
    EXPECT_EQ(cs[0]->Columns, QStringList{QStringLiteral("ID")});
    EXPECT_TRUE(dependenciesOf(cs[0]).contains(QStringLiteral("T")));
    // The dialect, the names and the table: one report for the table.
    ASSERT_EQ(h.statements.size(), 3u);
    // Index 0 is the dialect report, which has no statement in the script text. Here SET NAMES is
    // at 1 and the table at 2; in a script where each statement is reported, the first is at index
    // 1.
    EXPECT_EQ(h.statements[2].objectType, 1);
    EXPECT_EQ(h.statements[2].name, QStringLiteral("T"));
}

struct TypeCase
{
    const char* label;
    const char* type;
    // The numbers from here on are given by position in the table of types: data type, length,
    // precision, scale, sub-type and segment length.
    int dataType;
    int length;
    int precision;
    int scale;
    int subType;
    int segment;
};

void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.label;
}

class DdlDataTypes : public ::testing::TestWithParam<TypeCase>
{
};

// Parses a table of a single column with the given type text and compares all six numbers,
// including those the type does not use, so that a TIMESTAMP with a stray length fails as well.
TEST_P(DdlDataTypes, ReadIntoTheField)
{
    const TypeCase& c = GetParam();
    ParserHarness h;
    h.parse(QStringLiteral("CREATE TABLE T (C %1);").arg(QString::fromUtf8(c.type)));
    expectClean(h);
    TTblData* t = h.objs.FindTable(QStringLiteral("T"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Fields.size(), 1u);
    const TFldData& f = *t->Fields[0];
    EXPECT_EQ(f.DataType, c.dataType);
    EXPECT_EQ(f.CharLength, c.length);
    EXPECT_EQ(f.Precision, c.precision);
    EXPECT_EQ(f.Scale, c.scale);
    EXPECT_EQ(f.SubType, c.subType);
    EXPECT_EQ(f.SegmentLength, c.segment);
}

// The rows without a size fix the defaults: length 1 for CHAR and VARCHAR, precision 9 for
// NUMERIC, segment length 80 for BLOB. In the short form the segment comes first, so BLOB(200, 1)
// means segment 200 and sub-type 1, and the word TEXT is read as sub-type 1.
const TypeCase kTypes[] = {
    {"CharWithoutLength", "CHAR", dt::Char, 1, 0, 0, 0, 0},
    {"VarcharWithoutLength", "VARCHAR", dt::VarChar, 1, 0, 0, 0, 0},
    {"CharVarying", "CHARACTER VARYING (12)", dt::VarChar, 12, 0, 0, 0, 0},
    {"NumericWithoutSize", "NUMERIC", dt::Numeric, 0, 9, 0, 0, 0},
    {"NumericWithSize", "NUMERIC(18,2)", dt::Numeric, 0, 18, 2, 0, 0},
    {"DoublePrecision", "DOUBLE PRECISION", dt::Double, 0, 0, 0, 0, 0},
    {"BlobTextSegment", "BLOB SUB_TYPE TEXT SEGMENT SIZE 100", dt::Blob, 0, 0, 0, 1, 100},
    {"BlobShortForm", "BLOB(200, 1)", dt::Blob, 0, 0, 0, 1, 200},
    {"BlobNegativeSubType", "BLOB SUB_TYPE -5", dt::Blob, 0, 0, 0, -5, 80},
    {"BlobAlone", "BLOB", dt::Blob, 0, 0, 0, 0, 80},
    {"Timestamp", "TIMESTAMP", dt::TimeStamp, 0, 0, 0, 0, 0},
    {"Boolean", "BOOLEAN", dt::Boolean, 0, 0, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Types, DdlDataTypes, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                             // The label becomes part of the test name, so it has to be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.label);
                         });

TEST(DdlTables, ArrayBoundsAndDomainDefaults)
{
    ParserHarness h;
    h.parse(
        QStringLiteral("CREATE DOMAIN D AS INTEGER DEFAULT 0 CHECK (VALUE > 0);\n"
                       "CREATE TABLE T (A INTEGER [1:10, 0:5], B D DEFAULT 0, C D DEFAULT 1);"));
    expectClean(h);
    auto* d = dynamic_cast<TDmnData*>(h.objs.FindDomain(QStringLiteral("D")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Field->DefaultSource, QStringLiteral("0"));
    // The check keeps its outer parentheses and loses the CHECK keyword.
    EXPECT_EQ(d->Field->CheckSource, QStringLiteral("(VALUE > 0)"));
    TTblData* t = h.objs.FindTable(QStringLiteral("T"));
    ASSERT_TRUE(t);
    using Bounds = std::vector<std::pair<int, int>>;
    // The parentheses around the expected value are needed: the preprocessor would otherwise split
    // the macro's arguments at the commas inside the braces.
    EXPECT_EQ(t->Fields[0]->Dimensions, (Bounds{{1, 10}, {0, 5}}));
    EXPECT_TRUE(t->Fields[1]->DefaultSource.isEmpty()); // the domain's own default
    // Column C overrides the domain's 0 with 1, so its default is kept, whereas B repeats the
    // domain's value and stores none.
    EXPECT_EQ(t->Fields[2]->DefaultSource, QStringLiteral("1"));
    EXPECT_EQ(dependenciesOf(t->Fields[1].get()), QStringList{QStringLiteral("D")});
}

TEST(DdlTables, AlterTableAddsAndReportsEachPart)
{
    ParserHarness h;
    h.parse(QStringLiteral(
        "CREATE TABLE U (B INTEGER NOT NULL, CONSTRAINT PK_U PRIMARY KEY (B));\n"
        "CREATE TABLE T (A INTEGER);\n"
        "ALTER TABLE T ADD CONSTRAINT FK1 FOREIGN KEY (A) REFERENCES U (B) ON DELETE CASCADE ON "
        "UPDATE SET NULL;\n"
        "ALTER TABLE T ADD C INTEGER NOT NULL PRIMARY KEY;\n"
        "ALTER TABLE T DROP CONSTRAINT FK1;\n"
        "ALTER TABLE T ALTER COLUMN A SET NOT NULL;"));
    expectClean(h);
    // Six statements in the script plus the dialect report at index 0, so the four ALTER TABLE
    // statements sit at 3 to 6.
    ASSERT_EQ(h.statements.size(), 7u);
    EXPECT_EQ(h.statements[3].objectType, 16);
    EXPECT_EQ(h.statements[3].name, QStringLiteral("FK1"));
    EXPECT_EQ(h.statements[4].objectType, 11); // the column, its key reported with it
    EXPECT_EQ(h.statements[4].subName, QStringLiteral("T"));
    EXPECT_EQ(h.statements[5].objectType, 14);
    // A dropped constraint is reported with action 3 and an altered column, further down, with
    // action 2; subName carries the table that the part belongs to.
    EXPECT_EQ(h.statements[5].action, 3);
    EXPECT_EQ(h.statements[5].subName, QStringLiteral("T"));
    EXPECT_EQ(h.statements[6].objectType, 11);
    EXPECT_EQ(h.statements[6].action, 2);
    TCtrData* fk = nullptr;
    TCtrData* pk = nullptr;
    for (TCtrData* c : constraintsOf(h.objs)) {
        if (c->Name == QLatin1String("FK1"))
            fk = c;
        // U has a primary key of its own, so the type alone would not single out the one added to
        // T.
        if (c->TableName == QLatin1String("T") && c->ConstraintType == ctr::PrimaryKey)
            pk = c;
    }
    ASSERT_TRUE(fk); // a drop statement does not change the structure
    // The rules are stored as numbers: ON DELETE CASCADE is 2 and ON UPDATE SET NULL is 4.
    EXPECT_EQ(fk->DeleteRule, 2);
    EXPECT_EQ(fk->UpdateRule, 4);
    ASSERT_TRUE(pk);
    // A PRIMARY KEY written on the column ends up as a constraint of the table that lists this one
    // column.
    EXPECT_EQ(pk->Columns, QStringList{QStringLiteral("C")});
    // A from the CREATE and C from the ADD; altering A adds no further column.
    EXPECT_EQ(h.objs.FindTable(QStringLiteral("T"))->Fields.size(), 2u);
}

// The second key raises warnings and not an error, which is why expectClean still passes on this
// script.
TEST(DdlTables, SecondPrimaryKeyIsWarnedAndNotKept)
{
    ParserHarness h;
    h.parse(QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL, B INTEGER NOT NULL, CONSTRAINT "
                           "PK1 PRIMARY KEY (A));\n"
                           "ALTER TABLE T ADD CONSTRAINT PK2 PRIMARY KEY (B);"));
    expectClean(h);
    EXPECT_EQ(h.warnings().size(), 5);
    int keys = 0;
    // The comparison yields a bool, so each primary key adds 1 to the count.
    for (TCtrData* c : constraintsOf(h.objs))
        keys += c->ConstraintType == ctr::PrimaryKey;
    EXPECT_EQ(keys, 1);
    // Together with the count above this shows that PK2 was not stored under another constraint
    // type either.
    EXPECT_EQ(constraintsOf(h.objs).size(), 1u);
}

TEST(DdlTables, TableLevelChecksAndForeignKeysWithRules)
{
    ParserHarness h;
    h.parse(QStringLiteral(
        "CREATE TABLE U (B INTEGER NOT NULL PRIMARY KEY);\n"
        "CREATE TABLE T (A INTEGER, CONSTRAINT CK_A CHECK (A <> -1), FOREIGN KEY (A) REFERENCES "
        "U (B) ON DELETE CASCADE);"));
    expectClean(h);
    TCtrData* check = nullptr;
    TCtrData* fk = nullptr;
    for (TCtrData* c : constraintsOf(h.objs)) {
        if (c->ConstraintType == ctr::Check)
            check = c;
        if (c->ConstraintType == ctr::ForeignKey)
            fk = c;
    }
    ASSERT_TRUE(check);
    EXPECT_EQ(check->Source, QStringLiteral("(A <> -1)"));
    // The column is found inside the check's expression and recorded as table and column, T.A.
    EXPECT_TRUE(dependenciesOf(check).contains(QStringLiteral("T.A")));
    ASSERT_TRUE(fk);
    EXPECT_EQ(fk->DeleteRule, 2);
    EXPECT_EQ(h.statements.size(), 3u); // dialect and the two tables, no clause of its own
}

TEST(DdlTables, IdentityColumn)
{
    ParserHarness h;
    h.parse(QStringLiteral("CREATE TABLE T (ID INTEGER GENERATED BY DEFAULT AS IDENTITY (START "
                           "WITH 10) NOT NULL PRIMARY KEY, A INTEGER);"));
    expectClean(h);
    TTblData* t = h.objs.FindTable(QStringLiteral("T"));
    ASSERT_TRUE(t);
    // NOT NULL and PRIMARY KEY come after the parenthesised START WITH option, so the parser must
    // get past that option and go on reading the same column.
    EXPECT_TRUE(t->Fields[0]->Identity);
    EXPECT_FALSE(t->Fields[0]->Nullable);
    EXPECT_FALSE(t->Fields[1]->Identity);
}

TEST(DdlTables, IbeTablesAreNotKept)
{
    ParserHarness h;
    h.parse(QStringLiteral("CREATE TABLE IBE$LOG (A INTEGER NOT NULL, CONSTRAINT PK_LOG PRIMARY "
                           "KEY (A));\n"
                           "CREATE TABLE T (A INTEGER);"));
    expectClean(h);
    EXPECT_FALSE(h.objs.FindTable(QStringLiteral("IBE$LOG")));
    EXPECT_TRUE(h.objs.FindTable(QStringLiteral("T")));
    // The key of the skipped table has to go with it, or PK_LOG would be left pointing to a table
    // that the structure does not have.
    EXPECT_TRUE(constraintsOf(h.objs).empty());
}

TEST(DdlObjects, IndexesAndTheirStates)
{
    ParserHarness h;
    h.parse(QStringLiteral("CREATE TABLE T (A INTEGER, B INTEGER, NAME VARCHAR(10));\n"
                           "CREATE UNIQUE DESC INDEX IX ON T (A, B);\n"
                           "CREATE INDEX IXC ON T COMPUTED BY (UPPER(NAME));\n"
                           "ALTER INDEX IX INACTIVE;"));
    expectClean(h);
    auto* ix = dynamic_cast<TIdxData*>(h.objs.FindIndex(QStringLiteral("IX")));
    ASSERT_TRUE(ix);
    EXPECT_TRUE(ix->Unique);
    EXPECT_TRUE(ix->Descending);
    // The index is created active and the later ALTER INDEX changes the stored object, unlike
    // ALTER TABLE ... DROP CONSTRAINT, which is only reported.
    EXPECT_FALSE(ix->Active);
    ASSERT_EQ(ix->Columns.size(), 2u);
    auto* ixc = dynamic_cast<TIdxData*>(h.objs.FindIndex(QStringLiteral("IXC")));
    ASSERT_TRUE(ixc);
    // A computed index keeps its expression with the outer parentheses, and the column used inside
    // it becomes a dependency.
    EXPECT_EQ(ixc->Source, QStringLiteral("(UPPER(NAME))"));
    EXPECT_TRUE(dependenciesOf(ixc).contains(QStringLiteral("T.NAME")));
    EXPECT_EQ(h.statements[2].objectType, 6);
}

TEST(DdlObjects, TriggersCarryTheirTypeCode)
{
    ParserHarness h;
    h.parse(QStringLiteral("CREATE TABLE T (A INTEGER);\n"
                           "SET TERM ^ ;\n"
                           "CREATE TRIGGER TR FOR T ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS "
                           "BEGIN END^\n"
                           "CREATE TRIGGER TRD ACTIVE ON TRANSACTION COMMIT AS BEGIN END^\n"
                           "CREATE TRIGGER TR6 FOR T AFTER DELETE AS BEGIN END^\n"
                           "ALTER TRIGGER NOSUCH ACTIVE^\n"
                           "SET TERM ; ^"));
    expectClean(h);
    TTrgData* tr = h.objs.FindTrigger(QStringLiteral("TR"));
    ASSERT_TRUE(tr);
    EXPECT_EQ(tr->Timing, 1);
    // Each event is a flag of its own and the flags add up, so INSERT OR UPDATE gives 6.
    EXPECT_EQ(tr->Events, 2 + 4);
    // TriggerType packs timing and events into one code: BEFORE INSERT OR UPDATE gives 17, and
    // AFTER DELETE on TR6 gives 6.
    EXPECT_EQ(tr->TriggerType, 17);
    EXPECT_EQ(tr->Position, 5);
    // A trigger's source begins at AS, while a procedure's, as tested below, begins at BEGIN.
    EXPECT_TRUE(tr->Source.startsWith(QLatin1String("AS")));
    EXPECT_EQ(dependenciesOf(tr), QStringList{QStringLiteral("T")});
    TTrgData* trd = h.objs.FindTrigger(QStringLiteral("TRD"));
    ASSERT_TRUE(trd);
    // A trigger on a database event has no table, so DATABASE stands in its place and the event is
    // kept as text.
    EXPECT_EQ(trd->RelationName, QStringLiteral("DATABASE"));
    EXPECT_EQ(trd->EventText, QStringLiteral("TRANSACTION COMMIT"));
    EXPECT_EQ(h.objs.FindTrigger(QStringLiteral("TR6"))->TriggerType, 6);
    // The last report is the ALTER TRIGGER even though SET TERM follows it, so switching the
    // terminator is not reported.
    EXPECT_EQ(h.statements.back().action, 1); // an altered trigger the structure lacks
}

TEST(DdlObjects, ProceduresAndTheirParameters)
{
    ParserHarness h;
    h.parse(QStringLiteral("SET TERM ^ ;\n"
                           "CREATE PROCEDURE P (A INTEGER, B VARCHAR(5)) RETURNS (R DOUBLE "
                           "PRECISION) AS BEGIN R = A; SUSPEND; END^\n"
                           "ALTER PROCEDURE Q AS BEGIN EXIT; END^\n"
                           "SET TERM ; ^"));
    expectClean(h);
    TPrcData* p = h.objs.FindProcedure(QStringLiteral("P"));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->InputParams.size(), 2u);
    EXPECT_EQ(p->InputParams[1]->CharLength, 5);
    // Each parameter points back to its procedure.
    EXPECT_EQ(p->InputParams[1]->OwnerObject, p);
    ASSERT_EQ(p->OutputParams.size(), 1u);
    // The body's own semicolons survive because the terminator is ^ while it is read; the
    // terminator itself is not part of the source.
    EXPECT_EQ(p->Source, QStringLiteral("BEGIN R = A; SUSPEND; END"));
    // Altering an unknown procedure adds it to the structure, although the statement is still
    // reported as an alteration.
    ASSERT_TRUE(h.objs.FindProcedure(QStringLiteral("Q")));
    EXPECT_EQ(h.statements[2].action, 2); // ALTER of a procedure the structure lacks
}

TEST(DdlObjects, ViewsExceptionsGeneratorsRoles)
{
    ParserHarness h;
    h.parse(QStringLiteral("CREATE TABLE T (A INTEGER);\n"
                           "CREATE VIEW V (X) AS SELECT A FROM T;\n"
                           "CREATE EXCEPTION E 'Hata ''x''';\n"
                           "ALTER EXCEPTION E 'Yeni';\n"
                           "CREATE SEQUENCE S;\n"
                           "CREATE ROLE R;"));
    expectClean(h);
    TViwData* v = h.objs.FindView(QStringLiteral("V"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Source, QStringLiteral("SELECT A FROM T"));
    ASSERT_EQ(v->Columns.size(), 1u);
    // The dependencies name the source column T.A and not the view's column X. The comparison is
    // exact, so order and duplicates count too.
    EXPECT_EQ(dependenciesOf(v), (QStringList{QStringLiteral("T"), QStringLiteral("T.A")}));
    auto* e = dynamic_cast<TExcData*>(h.objs.FindException(QStringLiteral("E")));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Message, QStringLiteral("Yeni"));
    // ALTER EXCEPTION replaces the message of the stored exception and adds no second entry.
    EXPECT_EQ(h.objs.List(TObjListKind::Exceptions).Count(), 1);
    // CREATE SEQUENCE is another spelling of CREATE GENERATOR, so the object is found among the
    // generators.
    EXPECT_TRUE(h.objs.FindGenerator(QStringLiteral("S")));
    EXPECT_TRUE(h.objs.FindRole(QStringLiteral("R")));
}

TEST(DdlObjects, ExternalFunctionIsReadWhole)
{
    ParserHarness h;
    h.parse(QStringLiteral("DECLARE EXTERNAL FUNCTION F INTEGER, CSTRING(20) RETURNS PARAMETER 2 "
                           "ENTRY_POINT 'f' MODULE_NAME 'm';\n"
                           "CREATE GENERATOR G;"));
    expectClean(h);
    // The dialect, the function and the generator. The last one shows that the declaration was
    // consumed up to its semicolon and parsing went on with the next statement.
    ASSERT_EQ(h.statements.size(), 3u);
    EXPECT_EQ(h.statements[1].objectType, 4);
    EXPECT_EQ(h.statements[1].name, QStringLiteral("F"));
}

TEST(DdlObjects, GrantsAndTheirMerge)
{
    ParserHarness h;
    h.parse(QStringLiteral("CREATE TABLE T (A INTEGER);\n"
                           "CREATE ROLE R;\n"
                           "GRANT SELECT, UPDATE ON T TO R;\n"
                           "GRANT DELETE ON T TO R;\n"
                           "GRANT ALL ON T TO U WITH GRANT OPTION;\n"
                           "GRANT R TO U;"));
    expectClean(h);
    std::vector<TGntData*> grants;
    for (const auto& e : h.objs.List(TObjListKind::Grants).Entries())
        grants.push_back(dynamic_cast<TGntData*>(e.Obj));
    // Four GRANT statements leave three grants: SELECT, UPDATE and the later DELETE on T for R are
    // merged into one.
    ASSERT_EQ(grants.size(), 3u);
    TGntData* toRole = nullptr;
    TGntData* all = nullptr;
    TGntData* member = nullptr;
    for (TGntData* g : grants) {
        // The membership is told apart by its object type before the grant option is looked at;
        // otherwise it would land in toRole, as it has no option either.
        if (g->ObjectType == 13)
            member = g;
        else if (g->GrantOption)
            all = g;
        else
            toRole = g;
    }
    ASSERT_TRUE(toRole && all && member);
    EXPECT_EQ(toRole->Privileges, priv::Select | priv::Update | priv::Delete);
    EXPECT_EQ(toRole->ObjectType, 0);
    // The statement says only TO R. The role created earlier in the script gives the grantee its
    // type 13.
    EXPECT_EQ(toRole->GranteeType, 13);
    EXPECT_EQ(all->Privileges, priv::AllTable);
    EXPECT_EQ(member->ObjectName, QStringLiteral("R"));
}

} // namespace
} // namespace comparer::test
