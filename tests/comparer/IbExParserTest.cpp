// What the body parser finds in procedure, trigger, view and expression sources.

#include "ParserHarness.h"
#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"

#include <gtest/gtest.h>

namespace comparer::test {
namespace {

// The structure every case reads against.
const char* const kSchema = "CREATE TABLE TAB (A INTEGER, B INTEGER, C VARCHAR(10));\n"
                            "CREATE TABLE OTHER (A INTEGER, D INTEGER);\n"
                            "CREATE VIEW VW (A, D) AS SELECT A, D FROM OTHER;\n"
                            "CREATE GENERATOR G;\n"
                            "CREATE EXCEPTION E 'x';\n"
                            "CREATE INDEX IX_TAB ON TAB (A);\n"
                            "SET TERM ^ ;\n"
                            "CREATE PROCEDURE P1 RETURNS (X INTEGER) AS BEGIN SUSPEND; END^\n"
                            "SET TERM ; ^\n";

// One row of the dependency table: a single statement run after kSchema, and the exact names that
// must be linked to the object it creates or alters.
struct BodyCase
{
    const char* label;
    const char* statement; // run after the schema, between SET TERM ^ and SET TERM ; ^
    const char* object;    // procedure, trigger or view whose dependencies are checked
    // Compared for equality, order included. The rows list names in ascending order, and a column
    // is written as its table, a dot and its name, as in "TAB", "TAB.A".
    QStringList expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label when a case
// fails, instead of a dump of the struct's bytes.
void PrintTo(const BodyCase& c, std::ostream* os)
{
    *os << c.label;
}

class BodyDependencies : public ::testing::TestWithParam<BodyCase>
{
};

// Looks the name up as a procedure, then as a trigger, then as a view, and the first hit wins. If
// a row reused a schema name across kinds, the earlier kind would hide the later one. When nothing
// matches, the result is whatever FindView returns, which the caller must check.
TDbObj* findBodyObject(const TObjs& objs, const QString& name)
{
    if (TDbObj* o = objs.FindProcedure(name))
        return o;
    if (TDbObj* o = objs.FindTrigger(name))
        return o;
    return objs.FindView(name);
}

// Parses schema and statement as one script, then compares the object's recorded links with the
// row. A parse error is reported but does not end the case, so a failure shows both the message
// and the links that were found.
TEST_P(BodyDependencies, Found)
{
    const BodyCase& c = GetParam();
    ParserHarness h;
    // kSchema ends by setting the terminator back to a semicolon, so it has to be switched to ^
    // again here. Otherwise the first semicolon inside a body would end the statement. A row's
    // statement therefore must not contain ^ or bring its own terminator.
    h.parse(QString::fromUtf8(kSchema) + QStringLiteral("SET TERM ^ ;\n") +
            QString::fromUtf8(c.statement) + QStringLiteral("^\nSET TERM ; ^\n"));
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    TDbObj* obj = findBodyObject(h.objs, QString::fromUtf8(c.object));
    // A fatal check, because the next line works on the object that was found.
    ASSERT_TRUE(obj);
    EXPECT_EQ(dependenciesOf(obj), c.expected);
}

// Variadic so that the commas between names pass through: L("TAB", "TAB.A") becomes
// QStringList{"TAB", "TAB.A"}, and L() becomes an empty list, which the self-call row needs. It is
// undefined right after the table so that the short name does not reach other code.
#define L(...)                                                                                     \
    QStringList                                                                                    \
    {                                                                                              \
        __VA_ARGS__                                                                                \
    }
// Several rows fix a rule. In OuterLevelColumn, C is missing from OTHER, so the subquery's C must
// resolve outwards to TAB.C. An alias never appears in a result: T.B is recorded as TAB.B. A star
// links the relations but none of their columns. A procedure that calls itself gets no link. P1 is
// linked as a whole, even where its output X is selected. A parameter named G still yields the
// generator G.
const BodyCase kBodies[] = {
    {"SelectIntoVariable",
     "CREATE PROCEDURE P AS DECLARE X INTEGER; BEGIN SELECT A FROM TAB INTO :X; END", "P",
     L("TAB", "TAB.A")},
    {"AliasResolvedToTable",
     "CREATE PROCEDURE P AS DECLARE X INTEGER; BEGIN SELECT T.B FROM TAB T INTO :X; END", "P",
     L("TAB", "TAB.B")},
    {"OuterLevelColumn",
     "CREATE VIEW V2 (N) AS SELECT (SELECT COUNT(*) FROM OTHER O WHERE O.A = C) FROM TAB", "V2",
     L("OTHER", "OTHER.A", "TAB", "TAB.C")},
    {"InsertColumnList",
     "CREATE PROCEDURE P (X INTEGER) AS BEGIN INSERT INTO TAB (A, B) VALUES (:X, :X); END", "P",
     L("TAB", "TAB.A", "TAB.B")},
    {"TriggerNewColumn", "CREATE TRIGGER TR FOR TAB BEFORE INSERT AS BEGIN NEW.B = NEW.A + 1; END",
     "TR", L("TAB", "TAB.A", "TAB.B")},
    {"ExecuteProcedureOfAnother", "CREATE PROCEDURE P2 AS BEGIN EXECUTE PROCEDURE P1; END", "P2",
     L("P1")},
    {"ExecuteProcedureArgumentsWithoutBrackets",
     "CREATE PROCEDURE P2 (K INTEGER) RETURNS (S INTEGER) AS BEGIN\n"
     "  EXECUTE PROCEDURE P1 :K, 2 RETURNING_VALUES :S; END",
     "P2", L("P1")},
    {"ArraySubscriptInSelect",
     "CREATE PROCEDURE P (I INTEGER) RETURNS (S INTEGER) AS BEGIN\n"
     "  SELECT A[:I] FROM TAB INTO :S; END",
     "P", L("TAB", "TAB.A")},
    {"SelfCallLinksNothing",
     "ALTER PROCEDURE P1 RETURNS (X INTEGER) AS BEGIN EXECUTE PROCEDURE P1; END", "P1", L()},
    {"GeneratorsBothForms",
     "CREATE PROCEDURE P AS DECLARE X INTEGER; BEGIN X = GEN_ID(G, 1); X = NEXT VALUE FOR G; END",
     "P", L("G")},
    {"ParameterNamedLikeGenerator",
     "CREATE PROCEDURE P (G INTEGER) AS DECLARE X INTEGER; BEGIN X = G; END", "P", L("G")},
    {"ExceptionsRaisedAndCaught",
     "CREATE PROCEDURE P AS BEGIN EXCEPTION E; WHEN EXCEPTION E DO EXIT; END", "P", L("E")},
    {"PlanIndex",
     "CREATE PROCEDURE P AS DECLARE X INTEGER; BEGIN SELECT A FROM TAB PLAN (TAB INDEX (IX_TAB)) "
     "INTO :X; END",
     "P", L("IX_TAB", "TAB", "TAB.A")},
    {"UpdateSetColumns",
     "CREATE PROCEDURE P AS BEGIN UPDATE TAB SET B = 1, C = 'x' WHERE A = 0; END", "P",
     L("TAB", "TAB.A", "TAB.B", "TAB.C")},
    {"ViewOnView", "CREATE VIEW V3 (D) AS SELECT V.D FROM VW V", "V3", L("VW", "VW.D")},
    {"SelectableProcedure",
     "CREATE PROCEDURE P AS DECLARE Y INTEGER; BEGIN FOR SELECT X FROM P1 INTO :Y DO SUSPEND; END",
     "P", L("P1")},
    {"StarOfEveryRelation", "CREATE VIEW V4 (A, B, C, A2, D) AS SELECT * FROM TAB, OTHER", "V4",
     L("OTHER", "TAB")},
    {"Firebird3Forms",
     "CREATE PROCEDURE P AS DECLARE X INTEGER; DECLARE S VARCHAR(5);\n"
     "DECLARE CUR SCROLL CURSOR FOR (SELECT A FROM TAB);\n"
     "DECLARE FUNCTION TWICE (N INTEGER) RETURNS INTEGER AS BEGIN RETURN N * 2; END\n"
     "BEGIN\n"
     "  S = LEFT(C_TEXT(), 2) || RIGHT('abc', 1);\n"
     "  X = DATEDIFF(DAY FROM CURRENT_DATE TO DATEADD(1 DAY TO CURRENT_DATE));\n"
     "  IF (X > 0 IS NOT FALSE) THEN X = 1;\n"
     "  OPEN CUR; FETCH ABSOLUTE 1 FROM CUR INTO :X; CLOSE CUR;\n"
     "  SELECT ROW_NUMBER() OVER (ORDER BY B) FROM TAB ORDER BY B OFFSET 1 ROWS FETCH NEXT 1 ROWS "
     "ONLY INTO :X;\n"
     "  WHILE (X < 3) DO BEGIN X = X + 1; IF (X = 2) THEN CONTINUE; END\n"
     "  IN AUTONOMOUS TRANSACTION DO INSERT INTO OTHER (D) VALUES (TWICE(:X));\n"
     "END",
     "P", L("OTHER", "OTHER.D", "TAB", "TAB.A", "TAB.B")},
};
#undef L

// The label becomes the last part of the test name, so labels must be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bodies, BodyDependencies, ::testing::ValuesIn(kBodies),
                         [](const ::testing::TestParamInfo<BodyCase>& info) {
                             return std::string(info.param.label);
                         });

// NEW has a meaning only where there is a row being changed. The procedure must give exactly one
// error, and the message must name the kind and name of the object whose body was being read.
TEST(BodyParser, NewOutsideATriggerIsAnError)
{
    ParserHarness h;
    // The terminator can stay at ^ because no statement follows the procedure.
    h.parse(QString::fromUtf8(kSchema) +
            QStringLiteral("SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN NEW.A = 1; END^\n"));
    ASSERT_EQ(h.errors().size(), 1);
    EXPECT_EQ(h.errors()[0],
              QStringLiteral("Procedure P: NEW./OLD. context variable is not into trigger body."));
}

// A check constraint may use NEW.A outside a trigger, where a procedure body may not. The column
// is resolved against the table that the constraint is added to, giving T.A.
TEST(BodyParser, CheckConstraintDependsOnItsColumn)
{
    ParserHarness h;
    h.parse(QStringLiteral("CREATE TABLE T (A INTEGER);\n"
                           "ALTER TABLE T ADD CONSTRAINT CK CHECK (NEW.A > 0);"));
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    // The script declares one constraint, so the first entry in the list is CK. The cast gives
    // null if the entry is of another type, and the assertion below catches that.
    auto* ck =
        dynamic_cast<TCtrData*>(h.objs.List(TObjListKind::Constraints).Entries().front().Obj);
    ASSERT_TRUE(ck);
    // Tests for membership only, so further links on the constraint would not fail the case.
    EXPECT_TRUE(dependenciesOf(ck).contains(QStringLiteral("T.A")));
}

// BAD1 has two assignments without a value and BAD2 has one, which is why at least three errors
// are expected. All of them go to the list, each prefixed with its object, while the event fires
// once for the whole run.
TEST(BodyParser, ErrorsArePrefixedAndOnlyTheFirstReachesTheEvent)
{
    ParserHarness h;
    h.parse(QString::fromUtf8(kSchema) +
            QStringLiteral("SET TERM ^ ;\n"
                           "CREATE PROCEDURE BAD1 AS BEGIN X = ; Y = ; END^\n"
                           "CREATE PROCEDURE BAD2 AS BEGIN Z = ; END^\n"));
    const QStringList errors = h.errors();
    // Fatal, since errors[0] is read next.
    ASSERT_GE(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("Procedure BAD1: "))) << errors[0].toStdString();
    EXPECT_FALSE(errors.filter(QStringLiteral("Procedure BAD2: ")).isEmpty())
        << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(h.errorEvents.size(), 1);
}

// The body of BAD names only column A, yet A, B and C of TAB are all expected: once a body cannot
// be read to its end, every column of the relations it uses counts as used. GOOD comes after it
// and must get only OTHER.D, so neither the error nor this widening may carry over into the next
// body.
TEST(BodyParser, ABadBodyUsesEveryColumnAndLaterBodiesStillResolve)
{
    ParserHarness h;
    h.parse(QString::fromUtf8(kSchema) +
            QStringLiteral("SET TERM ^ ;\n"
                           "CREATE PROCEDURE BAD AS BEGIN SELECT A FROM TAB WHERE ??? ; END^\n"
                           "CREATE PROCEDURE GOOD AS DECLARE X INTEGER; BEGIN SELECT D FROM "
                           "OTHER INTO :X; END^\n"));
    ASSERT_FALSE(h.errors().isEmpty());
    // Both procedures must exist despite the error, because their links are read below.
    ASSERT_TRUE(h.objs.FindProcedure(QStringLiteral("BAD")))
        << h.errors().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(h.objs.FindProcedure(QStringLiteral("GOOD")));
    EXPECT_EQ(dependenciesOf(h.objs.FindProcedure(QStringLiteral("BAD"))),
              (QStringList{QStringLiteral("TAB"), QStringLiteral("TAB.A"), QStringLiteral("TAB.B"),
                           QStringLiteral("TAB.C")}));
    EXPECT_EQ(dependenciesOf(h.objs.FindProcedure(QStringLiteral("GOOD"))),
              (QStringList{QStringLiteral("OTHER"), QStringLiteral("OTHER.D")}));
}

// Parses objects that were filled in by hand and not created by a script. Source holds only the
// part after the statement's head, so anything the head would have said, such as the table of an
// index or trigger, must be set on the object before ParseObject is called.
TEST(BodyParser, ParseObjectReadsAnExtractedSource)
{
    ParserHarness h;
    h.parse(QString::fromUtf8(kSchema));
    auto view = std::make_unique<TViwData>(&h.objs);
    view->Name = QStringLiteral("VX");
    view->Source = QStringLiteral("SELECT T.C FROM TAB T");
    // Kept because the smart pointer is empty after release(), while the object is still needed
    // for the parse and the check.
    TViwData* v = view.get();
    h.objs.AddObject(view.release());
    h.parser.ParseObject(v);
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dependenciesOf(v), (QStringList{QStringLiteral("TAB"), QStringLiteral("TAB.C")}));
    // An expression index and a trigger as the extraction hands them over.
    auto* index = new TIdxData(&h.objs);
    index->Name = QStringLiteral("IX_UP");
    h.objs.AddObject(index);
    // The expression names bare columns, and this table is what lets C and B resolve to TAB.C and
    // TAB.B.
    index->TableName = QStringLiteral("TAB");
    index->Source = QStringLiteral("(UPPER(C) || B)");
    h.parser.ParseObject(index);
    // Unlike the view above, the index lists the columns without a separate entry for the table.
    EXPECT_EQ(dependenciesOf(index),
              (QStringList{QStringLiteral("TAB.B"), QStringLiteral("TAB.C")}));
    auto* trigger = new TTrgData(&h.objs);
    trigger->Name = QStringLiteral("TRX");
    h.objs.AddObject(trigger);
    // OLD.A and NEW.A are resolved against this relation. Both refer to the same column, so TAB.A
    // appears once in the result.
    trigger->SetRelationName(QStringLiteral("TAB"));
    trigger->Source = QStringLiteral("AS BEGIN IF (OLD.A <> NEW.A) THEN EXCEPTION E; END");
    h.parser.ParseObject(trigger);
    EXPECT_EQ(dependenciesOf(trigger), (QStringList{QStringLiteral("E"), QStringLiteral("TAB.A")}));
    // An empty source records and reports nothing.
    auto empty = std::make_unique<TPrcData>(&h.objs);
    // This object is never added to the lists, so the smart pointer keeps it and frees it at the
    // end of the test.
    h.parser.ParseObject(empty.get());
    EXPECT_TRUE(empty->DependsOn.empty());
    EXPECT_TRUE(h.errors().isEmpty());
}

} // namespace
} // namespace comparer::test
