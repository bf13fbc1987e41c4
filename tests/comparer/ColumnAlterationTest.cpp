// The decision tables of column and domain alteration on in-memory structures: for each
// change, the statements and comments written, in order, with their kinds.

#include "updater/comparer/engine/ColumnAlteration.h"
#include "ComparerFixture.h"
#include "updater/comparer/engine/DomainSteps.h"
#include "updater/comparer/engine/TableSteps.h"

#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

// Closes the group of entries that one NOT NULL or computed change writes. A type change or a
// default change that stands alone has no such line after it.
const char* const kBlank = "\r\n";

// A comment entry reads "/* ... */" or is a blank line; everything else is a statement.
void expectScript(const TCustomSQLExec& script, const std::vector<QString>& expected)
{
    // The texts are collected first and compared as one list, so an entry that is lacking, extra
    // or out of order fails the test, and the message shows the whole script, one entry after each
    // bar.
    QStringList got;
    for (const auto& st : script.Statements)
        got << st->Text();
    // ASSERT_EQ leaves only this helper, not the test that called it; the kinds below are
    // therefore checked only for a script whose texts already match.
    ASSERT_EQ(got, QStringList(expected.begin(), expected.end()))
        << got.join(QStringLiteral("\n|")).toStdString();
    for (const auto& st : script.Statements) {
        const bool comment = (st->Text().startsWith(QLatin1String("/*")) &&
                              st->Text().endsWith(QLatin1String("*/"))) ||
                             st->Text() == kBlank;
        EXPECT_EQ(st->Kind, comment ? TStatementKind::Comment : TStatementKind::Statement)
            << st->Text().toStdString();
    }
}

// Shortens the tables below. An empty literal gives an empty string, which the cases use for "no
// default", "no check" and "default character set".
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Domains both sides have, so that columns can refer to them.
void addDomains(StructureBuilder& b)
{
    // The two lengths, 40 and 10, let one pair of domains serve both directions: D_SHORT to D_NAME
    // lengthens the column and is written, D_NAME to D_SHORT would cut it and is refused.
    b.domain(q("D_NAME"), q("VARCHAR(40)"));
    b.domain(q("D_SHORT"), q("VARCHAR(10)"));
    // The default is SQL text, so its quotes belong to it: a column on this domain without a
    // default of its own is filled with 'X', quotes included, when it becomes NOT NULL.
    b.domain(q("D_CODE"), q("VARCHAR(20)"), false, q("'X'"));
}

// One change of the column F. The master holds the form that is wanted, the target the form the
// database has now, and the expected entries turn the second into the first; swapping the two
// reverses the meaning of a case.
struct AlterCase
{
    // Also becomes the last part of the test's name, so it must be unique within the table and
    // hold only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    Col master;
    Col target;
    std::vector<QString> expected;
};

// GoogleTest finds this overload by the parameter's type and prints the case by its name; without
// it a failure would show the struct's raw bytes.
void PrintTo(const AlterCase& c, std::ostream* os)
{
    *os << c.name;
}

// Every helper here names the column F, because the expected texts spell out T and F. The default
// is SQL text as it would stand after DEFAULT.
Col col(const char* type, bool notNull = false, const char* def = "")
{
    return Col{q("F"), q(type), notNull, q(def)};
}

// The type's place holds the domain's name, and the final true marks it as one. The column's own
// default stays empty, so any default it has comes from the domain.
Col onDomain(const char* domain, bool notNull = false)
{
    return Col{q("F"), q(domain), notNull, {}, true};
}

// A computed column has no type of its own here. The expression brings its own parentheses, since
// the script writes it straight after COMPUTED BY.
Col computed(const char* expression)
{
    return Col{q("F"), {}, false, {}, false, q(expression)};
}

// A charset or collation left empty stands for the default, and the refusals print it with that
// word: an empty collation against PXW_TURK reads "default -> PXW_TURK".
Col withCharset(const char* type, const char* charset, const char* collation = "")
{
    Col c = col(type);
    c.charset = q(charset);
    c.collation = q(collation);
    return c;
}

// The column is NOT NULL as well, so a case can set it against a plain NOT NULL column and have
// the identity as the only difference.
Col identity(const char* type)
{
    Col c = col(type, true);
    c.identity = true;
    return c;
}

// Builds the comment that stands in for a change that is not carried out: the reason, then on a
// second line the ALTER statement that would have been needed. The statement sits inside the
// comment, so it is never executed.
QString refused(const char* head, const char* type)
{
    return q("/* ") + q(head) + q("\r\nALTER TABLE T ALTER COLUMN F TYPE ") + q(type) + q(" */");
}

// Comes before the entries of a NOT NULL change in either direction, and before the UPDATE that
// fills the empty rows where there is one.
const QString kNullComment = q("/* Alter Field (Null / Not Null)... */");

class ColumnDecisions : public ::testing::TestWithParam<AlterCase>
{
};

} // namespace

// Runs one case from the two structures through to the script. Column A is the same on both sides
// and so must add nothing; it is also there for the computed expressions, such as (A + 1), to
// refer to.
TEST_P(ColumnDecisions, StatementsPerChange)
{
    const AlterCase& c = GetParam();
    ComparerPair p;
    // Both sides get the same domains, so a difference between two domain columns comes from the
    // column's choice of domain and not from the domain itself.
    addDomains(p.mb);
    addDomains(p.tb);
    p.mb.table(q("T"), {{q("A"), q("INTEGER")}, c.master});
    p.tb.table(q("T"), {{q("A"), q("INTEGER")}, c.target});
    // Called once both sides are filled, and before any step that writes to the script.
    p.pair();
    MatchTables(p.comparer);
    AlterColumns(p.comparer);
    expectScript(p.script(), c.expected);
}

// The first cases widen a type and are written as plain ALTER statements; those that could lose
// data are refused. Scale counts on its own: NUMERIC(15,2) to BIGINT would drop two decimals and
// is a scale reduction. For a new NOT NULL the rows are filled first, because the constraint
// cannot hold while nulls remain; with no default there is nothing to fill them with and the
// UPDATE is left out. When several things change at once the order is type, fill, NOT NULL,
// default, then the closing blank line.
INSTANTIATE_TEST_SUITE_P(
    AlterColumn, ColumnDecisions,
    ::testing::Values(
        AlterCase{"IntegerToBigint",
                  col("BIGINT"),
                  col("INTEGER"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE BIGINT")}},
        AlterCase{"SmallintToInteger",
                  col("INTEGER"),
                  col("SMALLINT"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE INTEGER")}},
        AlterCase{"FloatToDouble",
                  col("DOUBLE PRECISION"),
                  col("FLOAT"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE DOUBLE PRECISION")}},
        AlterCase{"DateToTimestamp",
                  col("TIMESTAMP"),
                  col("DATE"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE TIMESTAMP")}},
        AlterCase{"NumericWider",
                  col("NUMERIC(15,2)"),
                  col("NUMERIC(9,2)"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE NUMERIC(15,2)")}},
        AlterCase{"LongerVarchar",
                  col("VARCHAR(40)"),
                  col("VARCHAR(20)"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE VARCHAR(40)")}},
        AlterCase{"CharToVarcharSameLength",
                  col("VARCHAR(10)"),
                  col("CHAR(10)"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE VARCHAR(10)")}},
        AlterCase{"BigintToInteger",
                  col("INTEGER"),
                  col("BIGINT"),
                  {refused("DataType conversion not supported:", "INTEGER")}},
        AlterCase{"VarcharToInteger",
                  col("INTEGER"),
                  col("VARCHAR(20)"),
                  {refused("DataType conversion not supported:", "INTEGER")}},
        AlterCase{"ShorterVarchar",
                  col("VARCHAR(10)"),
                  col("VARCHAR(20)"),
                  {refused("String-length truncation not supported:", "VARCHAR(10)")}},
        AlterCase{"CharToShorterVarchar",
                  col("VARCHAR(20)"),
                  col("CHAR(40)"),
                  {refused("String-length truncation not supported:", "VARCHAR(20)")}},
        AlterCase{"DoubleToTimestamp",
                  col("TIMESTAMP"),
                  col("DOUBLE PRECISION"),
                  {refused("DataType conversion not supported:", "TIMESTAMP")}},
        AlterCase{"TimestampToFloat",
                  col("FLOAT"),
                  col("TIMESTAMP"),
                  {refused("DataType conversion not supported:", "FLOAT")}},
        AlterCase{"TimestampToDate",
                  col("DATE"),
                  col("TIMESTAMP"),
                  {refused("TIMESTAMP truncation not supported:", "DATE")}},
        AlterCase{"TimestampToTime",
                  col("TIME"),
                  col("TIMESTAMP"),
                  {refused("TIMESTAMP truncation not supported:", "TIME")}},
        AlterCase{"LowerScale",
                  col("NUMERIC(15,2)"),
                  col("NUMERIC(15,4)"),
                  {refused("Scale reduction not supported:", "NUMERIC(15,2)")}},
        AlterCase{"ScaledToBigint",
                  col("BIGINT"),
                  col("NUMERIC(15,2)"),
                  {refused("Scale reduction not supported:", "BIGINT")}},
        AlterCase{"IntegerToScaledNumeric",
                  col("NUMERIC(15,2)"),
                  col("INTEGER"),
                  {refused("Integer to scaled NUMERIC/DECIMAL conversion not supported:",
                           "NUMERIC(15,2)")}},
        AlterCase{"BlobSubType",
                  col("BLOB SUB_TYPE 1"),
                  col("BLOB"),
                  {refused("BLOB-datatype conversion not supported:", "BLOB SUB_TYPE 1")}},
        AlterCase{"VarcharToBlob",
                  col("BLOB SUB_TYPE 1"),
                  col("VARCHAR(20)"),
                  {refused("BLOB-datatype conversion not supported:", "BLOB SUB_TYPE 1")}},
        AlterCase{"AnotherDomain",
                  onDomain("D_NAME"),
                  onDomain("D_SHORT"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE D_NAME")}},
        AlterCase{"NarrowerDomain",
                  onDomain("D_SHORT"),
                  onDomain("D_NAME"),
                  {refused("String-length truncation not supported:", "D_SHORT")}},
        AlterCase{"DomainInPlaceOfType",
                  onDomain("D_NAME"),
                  col("VARCHAR(40)"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE D_NAME")}},
        AlterCase{"TypeInPlaceOfDomain",
                  col("VARCHAR(60)"),
                  onDomain("D_NAME"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE VARCHAR(60)")}},
        AlterCase{"CharacterSet",
                  withCharset("VARCHAR(20)", "UTF8"),
                  col("VARCHAR(20)"),
                  {q("/* Character set change not supported: T.F (default -> UTF8) */")}},
        AlterCase{"BackToDefaultCharacterSet",
                  col("VARCHAR(20)"),
                  withCharset("VARCHAR(20)", "UTF8"),
                  {q("/* Character set change not supported: T.F (UTF8 -> default) */")}},
        AlterCase{"Collation",
                  withCharset("VARCHAR(20)", "", "PXW_TURK"),
                  col("VARCHAR(20)"),
                  {q("/* Collation change not supported: T.F (default -> PXW_TURK) */")}},
        AlterCase{"IdentityAdded",
                  identity("INTEGER"),
                  col("INTEGER", true),
                  {q("/* Identity change not supported: T.F (GENERATED BY DEFAULT AS "
                     "IDENTITY wanted) */")}},
        AlterCase{"SetNotNullFilledWithDefault",
                  col("INTEGER", true, "0"),
                  col("INTEGER", false, "0"),
                  {kNullComment, q("UPDATE T SET F = 0 WHERE F IS NULL"),
                   q("ALTER TABLE T ALTER COLUMN F SET NOT NULL"), q(kBlank)}},
        AlterCase{"SetNotNullWithoutDefault",
                  col("INTEGER", true),
                  col("INTEGER"),
                  {kNullComment, q("ALTER TABLE T ALTER COLUMN F SET NOT NULL"), q(kBlank)}},
        AlterCase{"SetNotNullFilledWithDomainDefault",
                  onDomain("D_CODE", true),
                  onDomain("D_CODE"),
                  {kNullComment, q("UPDATE T SET F = 'X' WHERE F IS NULL"),
                   q("ALTER TABLE T ALTER COLUMN F SET NOT NULL"), q(kBlank)}},
        AlterCase{"DropNotNull",
                  col("INTEGER"),
                  col("INTEGER", true),
                  {kNullComment, q("ALTER TABLE T ALTER COLUMN F DROP NOT NULL"), q(kBlank)}},
        AlterCase{"DefaultChanged",
                  col("INTEGER", false, "1"),
                  col("INTEGER", false, "0"),
                  {q("ALTER TABLE T ALTER COLUMN F SET DEFAULT 1")}},
        AlterCase{"DefaultDropped",
                  col("INTEGER"),
                  col("INTEGER", false, "0"),
                  {q("ALTER TABLE T ALTER COLUMN F DROP DEFAULT")}},
        AlterCase{"LongerNotNullWithNewDefault",
                  col("VARCHAR(40)", true, "'A'"),
                  col("VARCHAR(20)"),
                  {q("ALTER TABLE T ALTER COLUMN F TYPE VARCHAR(40)"), kNullComment,
                   q("UPDATE T SET F = 'A' WHERE F IS NULL"),
                   q("ALTER TABLE T ALTER COLUMN F SET NOT NULL"),
                   q("ALTER TABLE T ALTER COLUMN F SET DEFAULT 'A'"), q(kBlank)}},
        AlterCase{"ComputedExpression",
                  computed("(A + 1)"),
                  computed("(A + 2)"),
                  {q("/* Alter Field (Computed)... */"), q("ALTER TABLE T DROP F"),
                   q("ALTER TABLE T ADD F COMPUTED BY (A + 1)"), q(kBlank)}},
        AlterCase{"StoredToComputed",
                  computed("(A + 1)"),
                  col("INTEGER"),
                  {q("/* Alter Field (Computed) not supported: the stored column would lose "
                     "its data:\r\nALTER TABLE T ALTER COLUMN F COMPUTED BY (A + 1) */")}}),
    [](const ::testing::TestParamInfo<AlterCase>& info) { return std::string(info.param.name); });

// One column changes its type, its NOT NULL and its default together, so a single script shows the
// quoting in each of those statements and in all three places of the UPDATE where the column or
// table is named.
TEST(ColumnAlteration, ReservedNamesAreQuotedInEveryForm)
{
    ComparerPair p;
    p.mb.table(q("ROWS"), {{q("DAY"), q("INTEGER"), true, q("0")}});
    // The target has neither NOT NULL nor a default, so the 0 in the UPDATE can only come from the
    // master.
    p.tb.table(q("ROWS"), {{q("DAY"), q("SMALLINT")}});
    p.pair();
    MatchTables(p.comparer);
    AlterColumns(p.comparer);
    expectScript(p.script(),
                 {q("ALTER TABLE \"ROWS\" ALTER COLUMN \"DAY\" TYPE INTEGER"), kNullComment,
                  q("UPDATE \"ROWS\" SET \"DAY\" = 0 WHERE \"DAY\" IS NULL"),
                  q("ALTER TABLE \"ROWS\" ALTER COLUMN \"DAY\" SET NOT NULL"),
                  q("ALTER TABLE \"ROWS\" ALTER COLUMN \"DAY\" SET DEFAULT 0"), q(kBlank)});
}

// Calls the judging functions directly. The results seen here are 0 for no change of type, -1 for
// a change that is refused and 1 for one that may be tried; TypeChangeProblem gives the reason for
// a refusal and is empty otherwise.
TEST(ColumnAlteration, ConversionKindJudgesArraysAndMissingDomains)
{
    // A single structure is enough, since the functions compare two fields and it does not matter
    // that both belong to one table. Column C is marked as using the domain NOWHERE, which is
    // never added.
    TDBStructure s;
    StructureBuilder b(s.Lists());
    TTblData* t = b.table(
        q("T"),
        {{q("A"), q("INTEGER")}, {q("B"), q("INTEGER")}, {q("C"), q("NOWHERE"), false, {}, true}});
    // References into the table's own fields, so the dimensions set further down change what the
    // next calls see.
    TFldData& a = *t->Fields[0];
    TFldData& bf = *t->Fields[1];
    EXPECT_EQ(ConversionKind(a, bf), 0);
    // The element type stays INTEGER on both sides; only the dimensions differ, 10 against 5. That
    // alone turns the earlier 0 into a refusal.
    a.Dimensions = {{1, 10}};
    bf.Dimensions = {{1, 5}};
    EXPECT_EQ(ConversionKind(a, bf), -1);
    EXPECT_EQ(TypeChangeProblem(a, bf), q("Array conversion not supported:"));
    // A domain that cannot be found is left to the server.
    EXPECT_EQ(ConversionKind(*t->Fields[2], bf), 1);
    // The second field still has the dimensions set above, yet no array refusal comes back: the
    // field whose domain is unknown gets no objection at all.
    EXPECT_TRUE(TypeChangeProblem(*t->Fields[2], bf).isEmpty());
}

namespace {

// One change of the domain D: four values for the master, the same four for the target, then the
// script. The fields are plain literals that the test converts, and an empty one means the domain
// has no default or no check.
struct DomainCase
{
    const char* name;
    const char* masterType;
    bool masterNotNull;
    const char* masterDefault;
    const char* masterCheck;
    const char* targetType;
    bool targetNotNull;
    const char* targetDefault;
    const char* targetCheck;
    std::vector<QString> expected;
};

void PrintTo(const DomainCase& c, std::ostream* os)
{
    *os << c.name;
}

class DomainDecisions : public ::testing::TestWithParam<DomainCase>
{
};

} // namespace

// Two tables use the domain D; T2's column has a default of its own in the master.
TEST_P(DomainDecisions, StatementsPerChange)
{
    // The tables are the same on both sides, so whatever is written comes from the domain. They
    // matter for NOT NULL, where every column that uses the domain has to be filled first.
    const DomainCase& c = GetParam();
    ComparerPair p;
    p.mb.domain(q("D"), q(c.masterType), c.masterNotNull, q(c.masterDefault), q(c.masterCheck));
    p.tb.domain(q("D"), q(c.targetType), c.targetNotNull, q(c.targetDefault), q(c.targetCheck));
    // T1.F has no default of its own and falls back on the domain's, while T2.G below carries 9,
    // which goes before the domain's.
    p.mb.table(q("T1"), {{q("F"), q("D"), false, {}, true}});
    p.tb.table(q("T1"), {{q("F"), q("D"), false, {}, true}});
    p.mb.table(q("T2"), {{q("G"), q("D"), false, q("9"), true}});
    p.tb.table(q("T2"), {{q("G"), q("D"), false, q("9"), true}});
    p.pair();
    AlterDomains(p.comparer);
    expectScript(p.script(), c.expected);
}

// With a domain default of 0, a new NOT NULL fills T1.F with 0 and T2.G with its own 9. Without a
// domain default T1.F gets no UPDATE, but T2.G still does. The fills come before SET NOT NULL, and
// unlike for columns there is no heading or closing blank line. A changed check is dropped before
// the new one is added, as a Firebird domain holds only one. Character types are written with
// CHARACTER SET WIN1254 although the cases name no character set.
INSTANTIATE_TEST_SUITE_P(
    AlterDomain, DomainDecisions,
    ::testing::Values(
        DomainCase{"LongerVarchar",
                   "VARCHAR(40)",
                   false,
                   "",
                   "",
                   "VARCHAR(20)",
                   false,
                   "",
                   "",
                   {q("ALTER DOMAIN D TYPE VARCHAR(40) CHARACTER SET WIN1254")}},
        DomainCase{"ShorterVarchar",
                   "VARCHAR(10)",
                   false,
                   "",
                   "",
                   "VARCHAR(20)",
                   false,
                   "",
                   "",
                   {q("/* Alter Domain: D - String-length truncation not supported:\r\nALTER "
                      "DOMAIN D TYPE VARCHAR(10) CHARACTER SET WIN1254 */")}},
        DomainCase{"TimestampToDate",
                   "DATE",
                   false,
                   "",
                   "",
                   "TIMESTAMP",
                   false,
                   "",
                   "",
                   {q("/* Alter Domain: D - TIMESTAMP truncation not supported:\r\nALTER DOMAIN "
                      "D TYPE DATE */")}},
        DomainCase{"LowerScale",
                   "NUMERIC(15,2)",
                   false,
                   "",
                   "",
                   "NUMERIC(15,4)",
                   false,
                   "",
                   "",
                   {q("/* Alter Domain: D - Scale reduction not supported:\r\nALTER DOMAIN D "
                      "TYPE NUMERIC(15,2) */")}},
        DomainCase{"DefaultSet",
                   "INTEGER",
                   false,
                   "1",
                   "",
                   "INTEGER",
                   false,
                   "0",
                   "",
                   {q("ALTER DOMAIN D SET DEFAULT 1")}},
        DomainCase{"DefaultDropped",
                   "INTEGER",
                   false,
                   "",
                   "",
                   "INTEGER",
                   false,
                   "0",
                   "",
                   {q("ALTER DOMAIN D DROP DEFAULT")}},
        DomainCase{"CheckChanged",
                   "INTEGER",
                   false,
                   "",
                   "(VALUE > 0)",
                   "INTEGER",
                   false,
                   "",
                   "(VALUE >= 0)",
                   {q("/* Alter Domain: D - Check(...) */"), q("ALTER DOMAIN D DROP CONSTRAINT"),
                    q("ALTER DOMAIN D ADD CHECK(VALUE > 0)")}},
        DomainCase{"SetNotNullFillsEveryColumn",
                   "INTEGER",
                   true,
                   "0",
                   "",
                   "INTEGER",
                   false,
                   "0",
                   "",
                   {q("UPDATE T1 SET F = 0 WHERE F IS NULL"),
                    q("UPDATE T2 SET G = 9 WHERE G IS NULL"), q("ALTER DOMAIN D SET NOT NULL")}},
        DomainCase{"SetNotNullWithoutDefault",
                   "INTEGER",
                   true,
                   "",
                   "",
                   "INTEGER",
                   false,
                   "",
                   "",
                   {q("UPDATE T2 SET G = 9 WHERE G IS NULL"), q("ALTER DOMAIN D SET NOT NULL")}},
        DomainCase{"DropNotNull",
                   "INTEGER",
                   false,
                   "",
                   "",
                   "INTEGER",
                   true,
                   "",
                   "",
                   {q("ALTER DOMAIN D DROP NOT NULL")}}),
    [](const ::testing::TestParamInfo<DomainCase>& info) { return std::string(info.param.name); });

// The type is the same on both sides and only the collation differs, so the whole script is one
// comment naming the old and the new collation, with no ALTER DOMAIN beside it.
TEST(DomainSteps, CollationChangeIsReportedNotKept)
{
    ComparerPair p;
    p.mb.domain(q("D"), q("VARCHAR(20)"))->Field->CollationName = q("PXW_TURK");
    p.tb.domain(q("D"), q("VARCHAR(20)"));
    p.pair();
    AlterDomains(p.comparer);
    expectScript(p.script(), {q("/* Alter Domain: D - collation change not supported (default "
                                "-> PXW_TURK) */")});
}

// A domain goes last: a view the template also has was brought to the template's form by the
// view steps before and is left alone; what only the live database has goes before it.
TEST(DomainSteps, CreateWritesCollationAndDropComesAfterItsViews)
{
    ComparerPair p;
    // The default is the SQL literal for an empty string, two quotes, which must be written as
    // DEFAULT ''. An empty text here would mean no default at all.
    TDmnData* d = p.mb.domain(q("D_NAME"), q("VARCHAR(40)"), true, q("''"));
    d->Field->CharSetName = q("WIN1254");
    d->Field->CollationName = q("PXW_TURK");
    // Only the target has this domain, which is why it is dropped. Both views below depend on it,
    // and they differ in whether the master has them too.
    TDmnData* old = p.tb.domain(q("D_OLD"), q("INTEGER"));
    TViwData* v = p.tb.view(q("V"), {q("A")}, q("SELECT A FROM T"));
    p.tb.depends(v, old);
    // Having V in the master as well is what keeps a DROP VIEW V out of the script, even though
    // the target's V is recorded as depending on D_OLD.
    p.mb.view(q("V"), {q("A")}, q("SELECT A FROM T"));
    TViwData* w = p.tb.view(q("W"), {q("A")}, q("SELECT CAST(A AS D_OLD) FROM T"));
    p.tb.depends(w, old);
    p.pair();
    CreateDomains(p.comparer);
    DropDomains(p.comparer);
    // DROP VIEW W stands even before the heading of the domain drops, because the server refuses
    // to drop a domain that is still in use. The last entry is a single statement with its own
    // comment in front, not two entries.
    expectScript(p.script(),
                 {q("/* Create Domains... */"),
                  q("CREATE DOMAIN D_NAME AS VARCHAR(40) CHARACTER SET WIN1254 DEFAULT '' NOT "
                    "NULL COLLATE PXW_TURK"),
                  q("DROP VIEW W"), q("/* Drop domains... */"),
                  q("/* Drop: D_OLD (TDmnData) */\r\nDROP DOMAIN D_OLD")});
}

// A type change first drops what would stop it (indexes, views on the table) and has the
// views made again; a default change drops nothing.
TEST(ColumnAlteration, TypeChangeReleasesDependantsAndDefaultChangeDoesNot)
{
    // F changes its type and G only gains a default, so one run shows both behaviours. The index
    // and the target's view are tied to F alone.
    ComparerPair p;
    p.mb.table(q("T"), {{q("F"), q("BIGINT")}, {q("G"), q("INTEGER"), false, q("1")}});
    // The master's view is tied to the table as a whole, so the table object is looked up again by
    // name; the target's links further down name the field F as well.
    TTblData* m = p.master.Lists().FindTable(q("T"));
    TViwData* mv = p.mb.view(q("V"), {q("F")}, q("SELECT F FROM T"));
    p.mb.depends(mv, m);
    TTblData* t = p.tb.table(q("T"), {{q("F"), q("INTEGER")}, {q("G"), q("INTEGER")}});
    TViwData* tv = p.tb.view(q("V"), {q("F")}, q("SELECT F FROM T"));
    p.tb.depends(tv, t, q("F"));
    // The index is put together by hand as a general object. Its kind code is what makes the
    // script say DROP INDEX, while the name in brackets in the expected comment is that of its
    // class.
    auto* index = new TDbObj(&p.target.Lists());
    index->KindCode = kind::Index;
    index->Name = q("IX_F");
    p.target.Lists().AddObject(index);
    p.tb.depends(index, t, q("F"));
    p.pair();
    MatchTables(p.comparer);
    AlterColumns(p.comparer);
    // Index and view go before the type change that they would block. The default of G follows
    // with no further drop, and no CREATE VIEW appears, since this step only marks the view.
    expectScript(p.script(), {q("/* Drop: IX_F (TDbObj) */\r\nDROP INDEX IX_F"), q("DROP VIEW V"),
                              q("ALTER TABLE T ALTER COLUMN F TYPE BIGINT"),
                              q("ALTER TABLE T ALTER COLUMN G SET DEFAULT 1")});
    // The mark is set on the master's view, the one whose text the new view has to follow, and not
    // on the target's view that was dropped.
    EXPECT_TRUE(mv->NeedRecreate);
    // Once its DROP is written the index no longer counts as present in the target.
    EXPECT_FALSE(index->Created());
}
