// External functions: their DECLARE texts, and the declare, redeclare and drop steps, with
// what uses a changed function emptied or dropped first and rebuilt by the later steps.

#include "DriverOrder.h"
#include "ParserHarness.h"
#include "updater/comparer/model/UdfData.h"

#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The steps write this line break as a text of its own after their statements, so the expected
// lists carry it as a separate entry.
const QString kBlank = q("\r\n");

// One function declaration, filled by position in the tests: Udf{} is the two-argument function
// below, Udf{{}} empties the argument list and keeps the other defaults. Reordering the members
// would change what those initialisers mean.
struct Udf
{
    std::vector<const char*> arguments = {"INTEGER", "CSTRING(20)"};
    const char* result = "INTEGER";
    bool byValue = true;
    bool freeIt = false;
    // Number of the argument that carries the result, counted from 1; 0 means a plain return
    // value. With 2 the text reads RETURNS PARAMETER 2 and the result type is not written.
    int returnsParameter = 0;
    const char* module = "lib";
};

TUdfData* addFunction(TObjs& objs, const char* name, const Udf& s)
{
    auto* f = new TUdfData(&objs);
    f->Name = q(name);
    for (const char* a : s.arguments)
        StructureBuilder::setType(*f->AddArgument(), q(a));
    StructureBuilder::setType(*f->ReturnValue, q(s.result));
    f->ReturnValue->ByValue = s.byValue;
    f->ReturnValue->ReturnsParameter = s.returnsParameter;
    f->FreeIt = s.freeIt;
    f->EntryPoint = q("fn");
    f->ModuleName = q(s.module);
    objs.AddObject(f);
    return f;
}

// The expected text is used in both directions: CreateText() must produce it, and the parser must
// turn it back into a function that produces it again.
struct TextCase
{
    const char* name;
    Udf udf;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExternalFunctionTexts : public ::testing::TestWithParam<TextCase>
{
};

} // namespace

TEST_P(ExternalFunctionTexts, Declare)
{
    TObjs objs;
    StructureBuilder b(objs);
    EXPECT_EQ(addFunction(objs, "F", GetParam().udf)->CreateText(), q(GetParam().expected));
}

// What the comparison writes, the script parser reads back into the same declaration.
TEST_P(ExternalFunctionTexts, ReadBackByTheParser)
{
    ParserHarness h;
    // CreateText() gives no terminator, so the parser gets one added here.
    h.parse(q(GetParam().expected) + QStringLiteral(";"));
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    auto* f = dynamic_cast<TUdfData*>(h.objs.FindFunction(QStringLiteral("F")));
    ASSERT_TRUE(f);
    // Comparing the text written again covers the quoting both ways: module it's is written
    // 'it''s', must be read as it's, and is doubled once more here. A parser that kept both quotes
    // would yield four.
    EXPECT_EQ(f->CreateText(), q(GetParam().expected));
}

// Members a case leaves out keep the Udf defaults, so the last case still ends with module lib.
INSTANTIATE_TEST_SUITE_P(
    Table, ExternalFunctionTexts,
    ::testing::Values(
        TextCase{"TwoArgumentsFourLines", Udf{},
                 "DECLARE EXTERNAL FUNCTION F\r\nINTEGER, CSTRING(20)\r\nRETURNS INTEGER BY "
                 "VALUE\r\nENTRY_POINT 'fn' MODULE_NAME 'lib'"},
        TextCase{"NoArgumentsNoArgumentLine", Udf{{}},
                 "DECLARE EXTERNAL FUNCTION F\r\nRETURNS INTEGER BY VALUE\r\nENTRY_POINT 'fn' "
                 "MODULE_NAME 'lib'"},
        TextCase{"FreedResultAndQuotedModule",
                 Udf{{"CSTRING(20)"}, "CSTRING(20)", false, true, 0, "it's"},
                 "DECLARE EXTERNAL FUNCTION F\r\nCSTRING(20)\r\nRETURNS CSTRING(20) "
                 "FREE_IT\r\nENTRY_POINT 'fn' MODULE_NAME 'it''s'"},
        TextCase{"ResultReturnedInAnArgument",
                 Udf{{"INTEGER", "INTEGER"}, "INTEGER", false, false, 2},
                 "DECLARE EXTERNAL FUNCTION F\r\nINTEGER, INTEGER\r\nRETURNS PARAMETER "
                 "2\r\nENTRY_POINT 'fn' MODULE_NAME 'lib'"}));

// F_NEW exists only in the master and F_OLD only in the target. AlterFunctions runs between the
// two other steps and must add nothing, not even its heading or a blank, because no function
// exists on both sides.
TEST(ExternalFunctionSteps, NewIsDeclaredAndObsoleteDropped)
{
    ComparerPair p;
    setCompared(p, {coFunction});
    addFunction(p.master.Lists(), "F_NEW", Udf{{}});
    addFunction(p.target.Lists(), "F_OLD", Udf{{}});
    pairEverything(p);
    DeclareFunctions(p.comparer);
    AlterFunctions(p.comparer);
    DropFunctions(p.comparer);
    EXPECT_EQ(p.texts(), QStringList({q("/* Declare UDF */"),
                                      q("DECLARE EXTERNAL FUNCTION F_NEW\r\nRETURNS INTEGER BY "
                                        "VALUE\r\nENTRY_POINT 'fn' MODULE_NAME 'lib'"),
                                      kBlank, q("/* Drop UDF */"),
                                      q("/* Drop: F_OLD (TUdfData) */\r\nDROP EXTERNAL FUNCTION "
                                        "F_OLD"),
                                      kBlank}));
}

// Only the module name differs, lib2 in the master against lib in the target. P and the computed
// column C have to let go of F before DROP EXTERNAL FUNCTION, as the server refuses to drop a
// function still in use.
TEST(ExternalFunctionSteps, ChangedModuleEmptiesCallersDropsComputedColumnsAndRedeclares)
{
    ComparerPair p;
    setCompared(p, {coFunction, coProcedure, coTable});
    // The loop visits the master first, so this ends up pointing at the target's function.
    TUdfData* tf = nullptr;
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        TObjs& objs = b == &p.mb ? p.master.Lists() : p.target.Lists();
        TUdfData* f = addFunction(
            objs, "F", Udf{{"INTEGER"}, "INTEGER", true, false, 0, b == &p.mb ? "lib2" : "lib"});
        TTblData* t = b->table(q("T"), {{q("A"), q("INTEGER")},
                                        {q("C"), q("INTEGER"), false, {}, false, q("(F(A))")}});
        TPrcData* prc =
            b->procedure(q("P"), {}, {{q("R"), q("INTEGER")}}, q("BEGIN R = F(1); END"));
        b->depends(prc, f);
        b->depends(t->FindField(q("C")), f);
        tf = f;
    }
    pairEverything(p);
    AlterFunctions(p.comparer);
    // The stub body keeps the RETURNS list of P. Neither the real body nor the column returns in
    // this list; the flags checked below leave that to later steps.
    EXPECT_EQ(p.texts(),
              QStringList({q("/* Alter UDF(Drop/Declare) */"),
                           q("/* Empty dependent procedure body before Function Alter "
                             "(Drop/Create) */"),
                           q("ALTER PROCEDURE P RETURNS(R INTEGER)\r\n AS\r\n BEGIN SUSPEND; END"),
                           q("/* drop calc-field for UDF alter */"), q("ALTER TABLE T DROP C"),
                           q("DROP EXTERNAL FUNCTION F"),
                           q("DECLARE EXTERNAL FUNCTION F\r\nINTEGER\r\nRETURNS INTEGER BY "
                             "VALUE\r\nENTRY_POINT 'fn' MODULE_NAME 'lib2'"),
                           kBlank}))
        << p.texts().join(q("\n|")).toStdString();
    // The function itself keeps its flags; the procedure's body is to be written back.
    EXPECT_TRUE(tf->Created());
    EXPECT_TRUE(p.master.Lists().FindProcedure(q("P"))->Emptied);
    // ALTER TABLE T DROP C took the column from the target, so the master's column is marked as
    // not created and is still to be added.
    EXPECT_FALSE(p.master.Lists().FindTableField(q("T"), q("C"))->Created());
}

// V reads the same on both sides; it is rebuilt only because the function step had to drop it.
TEST(ExternalFunctionSteps, ViewCallingAChangedFunctionIsRecreatedByTheViewAlteration)
{
    ComparerPair p;
    setCompared(p, {coFunction, coView});
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        TObjs& objs = b == &p.mb ? p.master.Lists() : p.target.Lists();
        TUdfData* f = addFunction(
            objs, "F", Udf{{"INTEGER"}, "INTEGER", true, false, 0, b == &p.mb ? "lib2" : "lib"});
        b->table(q("T"), {{q("A"), q("INTEGER")}});
        TViwData* v = b->view(q("V"), {q("A")}, q("SELECT F(A) FROM T"));
        b->depends(v, f);
    }
    pairEverything(p);
    AlterFunctions(p.comparer);
    AlterViews(p.comparer);
    const QStringList texts = p.texts();
    // Three entries are compared from the start and five from index 6; the three between them, 3
    // to 5, are covered by this count alone.
    ASSERT_EQ(texts.size(), 11) << texts.join(q("\n|")).toStdString();
    EXPECT_EQ(texts.mid(0, 3), QStringList({q("/* Alter UDF(Drop/Declare) */"),
                                            q("/* drop view for UDF alter */"), q("DROP VIEW V")}));
    // The view step still writes its drop comment, but no second DROP VIEW follows it, since V is
    // already gone.
    EXPECT_EQ(texts.mid(6), QStringList({q("/* Alter View (Drop, Create)... */"),
                                         q("/* Drop altered view: V (recreate) */"),
                                         q("/* Create altered view: V (recreate) */"),
                                         q("/* Create view: V (ViwData.CreateDependDef) */"),
                                         q("CREATE VIEW V(\r\nA)\r\n AS \r\nSELECT F(A) FROM T")}));
}

// Dropping the computed column first drops the view that reads it: the column's comment
// stands right before the column's drop, and the view gets no comment without a statement.
TEST(ExternalFunctionSteps, CommentsStandBeforeTheirStatements)
{
    ComparerPair p;
    setCompared(p, {coFunction, coTable, coView});
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        TObjs& objs = b == &p.mb ? p.master.Lists() : p.target.Lists();
        TUdfData* f = addFunction(
            objs, "F", Udf{{"INTEGER"}, "INTEGER", true, false, 0, b == &p.mb ? "lib2" : "lib"});
        TTblData* t = b->table(q("T"), {{q("A"), q("INTEGER")},
                                        {q("C"), q("INTEGER"), false, {}, false, q("(F(A))")}});
        TViwData* v = b->view(q("V"), {q("C")}, q("SELECT C FROM T"));
        b->depends(t->FindField(q("C")), f);
        b->depends(v, f);
        b->depends(v, t, q("C"));
    }
    pairEverything(p);
    AlterFunctions(p.comparer);
    const QStringList texts = p.texts();
    const auto drop = texts.indexOf(q("ALTER TABLE T DROP C"));
    // Above 0 rules out both a missing statement, which indexOf gives as -1, and one without a
    // predecessor, so texts[drop - 1] is a valid index.
    ASSERT_GT(drop, 0) << texts.join(q("\n|")).toStdString();
    EXPECT_EQ(texts[drop - 1], q("/* drop calc-field for UDF alter */"))
        << texts.join(q("\n|")).toStdString();
    EXPECT_LT(texts.indexOf(q("DROP VIEW V")), drop) << texts.join(q("\n|")).toStdString();
    EXPECT_FALSE(texts.contains(q("/* drop view for UDF alter */")))
        << texts.join(q("\n|")).toStdString();
}

TEST(ExternalFunctionSteps, UnchangedGivesNothing)
{
    ComparerPair p;
    setCompared(p, {coFunction});
    addFunction(p.master.Lists(), "F", Udf{});
    addFunction(p.target.Lists(), "F", Udf{});
    pairEverything(p);
    DeclareFunctions(p.comparer);
    AlterFunctions(p.comparer);
    DropFunctions(p.comparer);
    EXPECT_TRUE(p.texts().isEmpty());
}

// Only DropFunctions runs, yet the column has to be back at the end. The template's formula (A +
// 1) does not call F_OLD, so C can be added once the function is gone; with the target's formula
// it could not.
TEST(ExternalFunctionSteps,
     ObsoleteFunctionGoesAfterItsComputedColumnWhichComesBackAsTheTemplateHasIt)
{
    ComparerPair p;
    setCompared(p, {coFunction, coTable});
    p.mb.table(q("T"),
               {{q("A"), q("INTEGER")}, {q("C"), q("INTEGER"), false, {}, false, q("(A + 1)")}});
    TTblData* t = p.tb.table(q("T"), {{q("A"), q("INTEGER")},
                                      {q("C"), q("INTEGER"), false, {}, false, q("(F_OLD(A))")}});
    TUdfData* f = addFunction(p.target.Lists(), "F_OLD", Udf{{"INTEGER"}});
    p.tb.depends(t->FindField(q("C")), f);
    pairEverything(p);
    DropFunctions(p.comparer);
    // runnable() leaves out the headings and blanks that texts() gives; the Drop comment stays
    // because it is part of the same text as its statement.
    EXPECT_EQ(p.runnable(),
              QStringList({q("ALTER TABLE T DROP C"),
                           q("/* Drop: F_OLD (TUdfData) */\r\nDROP EXTERNAL FUNCTION F_OLD"),
                           q("ALTER TABLE T ADD C COMPUTED BY (A + 1)")}))
        << p.texts().join(q("\n|")).toStdString();
}
