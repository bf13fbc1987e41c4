// Stored procedures: their CREATE, ALTER and stub texts (parameters with their defaults,
// NOT NULL and TYPE OF forms), and the procedure steps in the driver's order: obsolete ones
// emptied and dropped, new ones created as stubs and given their bodies later, callers emptied
// around a parameter-list change and written back.

#include "DriverOrder.h"

#include <gtest/gtest.h>
#include <optional>

using namespace comparer;
using namespace comparer::test;

namespace {

// Short form for the many literals below. It decodes UTF-8 and also takes the const char* members
// of the case tables, which QStringLiteral cannot.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The entry that closes a block of steps. It is part of the expected lists because texts() returns
// every entry, not only the statements.
const QString kBlank = q("\r\n");

// One procedure signature with the two texts expected from it: the full CREATE and the stub. The
// body is the same in every case, and the ALTER text is derived from create.
struct TextCase
{
    const char* name;
    std::vector<Col> inputs;
    std::vector<Col> outputs;
    const char* create;
    const char* stub;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the bytes
// of the struct.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProcedureTexts : public ::testing::TestWithParam<TextCase>
{
};

} // namespace

TEST_P(ProcedureTexts, CreateAndStub)
{
    const TextCase& c = GetParam();
    TObjs objs;
    objs.IBServerOptions.setDBCharSet(q("WIN1254"));
    StructureBuilder b(objs);
    TPrcData* p = b.procedure(q("P"), c.inputs, c.outputs, q("BEGIN END"));
    EXPECT_EQ(p->CreateText(), q(c.create));
    EXPECT_EQ(p->EmptyCreateText(), q(c.stub));
    // mid(7) drops "CREATE " with its space, so "CREATE PROCEDURE P..." is expected back as "ALTER
    // PROCEDURE P..." with nothing else changed.
    EXPECT_EQ(p->AlterText(), q("ALTER ") + q(c.create).mid(7));
}

// The stub keeps the whole parameter list and replaces just the body: EXIT when there are no
// outputs, SUSPEND when there are.
INSTANTIATE_TEST_SUITE_P(
    Table, ProcedureTexts,
    ::testing::Values(
        TextCase{"NoParameters",
                 {},
                 {},
                 "CREATE PROCEDURE P AS\r\nBEGIN END",
                 "CREATE PROCEDURE P AS\r\n BEGIN EXIT; END"},
        TextCase{"OutputsOnly",
                 {},
                 {{q("C"), q("INTEGER")}},
                 "CREATE PROCEDURE P RETURNS(C INTEGER)\r\n AS\r\nBEGIN END",
                 "CREATE PROCEDURE P RETURNS(C INTEGER)\r\n AS\r\n BEGIN SUSPEND; END"},
        TextCase{"InputsAndOutputs",
                 {{q("A"), q("INTEGER")}, {q("B"), q("VARCHAR(10)")}},
                 {{q("C"), q("INTEGER")}},
                 "CREATE PROCEDURE P(A INTEGER,\r\nB VARCHAR(10))\r\n RETURNS(C INTEGER)\r\n "
                 "AS\r\nBEGIN END",
                 "CREATE PROCEDURE P(A INTEGER,\r\nB VARCHAR(10))\r\n RETURNS(C INTEGER)\r\n "
                 "AS\r\n BEGIN SUSPEND; END"},
        // Firebird 3 wants a parameter's default after NOT NULL and COLLATE.
        TextCase{"DefaultsComeLast",
                 {{q("A"), q("INTEGER"), true, q("5")},
                  {q("D"), q("VARCHAR(10)"), true, q("'x'"), false, {}, q("UTF8"), q("UNICODE")}},
                 {{q("R"), q("INTEGER"), true}},
                 "CREATE PROCEDURE P(A INTEGER NOT NULL = 5,\r\nD VARCHAR(10) CHARACTER SET UTF8 "
                 "NOT NULL COLLATE UNICODE = 'x')\r\n RETURNS(R INTEGER NOT NULL)\r\n AS\r\nBEGIN "
                 "END",
                 "CREATE PROCEDURE P(A INTEGER NOT NULL = 5,\r\nD VARCHAR(10) CHARACTER SET UTF8 "
                 "NOT NULL COLLATE UNICODE = 'x')\r\n RETURNS(R INTEGER NOT NULL)\r\n AS\r\n BEGIN "
                 "SUSPEND; END"}));

TEST(ProcedureTexts, TypeOfDomainAndTypeOfColumnKeepTheirForms)
{
    TObjs objs;
    StructureBuilder b(objs);
    b.domain(q("D_X"), q("INTEGER"), true, q("3"));
    b.table(q("T"), {{q("B"), q("VARCHAR(10)")}});
    TPrcData* p = b.procedure(
        q("P"), {{q("E"), q("D_X"), false, {}, true}, {q("B"), q("D_X"), false, q("7"), true}},
        {{q("C"), q("INTEGER")}}, q("BEGIN END"));
    // The builder set both inputs to the domain D_X; this flag alone turns B into TYPE OF D_X,
    // while E keeps the plain domain name. The default 7 still comes last.
    p->InputParams[1]->TypeOf = true;
    TFldData* c = p->OutputParams[0].get();
    // With a relation and a column given, the text names T.B and the INTEGER the output was built
    // with no longer shows.
    c->TypeOf = true;
    c->TypeOfRelation = q("T");
    c->TypeOfColumn = q("B");
    EXPECT_EQ(p->ParamListText(),
              q("(E D_X,\r\nB TYPE OF D_X = 7)\r\n RETURNS(C TYPE OF COLUMN T.B)\r\n"));
    TFldData copy(&objs);
    // Assign has to carry over the flag, the relation and the column; if one were lost, the copy
    // would print a different type.
    copy.Assign(*c);
    EXPECT_EQ(copy.TypeText(), q("TYPE OF COLUMN T.B"));
}

namespace {

// The defaults describe a procedure without parameters or description, so Prc{} on both sides
// means two equal procedures and a case needs to state just what differs.
struct Prc
{
    const char* body = "BEGIN END";
    std::vector<Col> inputs = {};
    const char* description = "";
};

// What each side holds and what the steps must write. No master makes the procedure obsolete, no
// target makes it new. Notes and blank entries are part of the expected list, so their place and
// number are checked too.
struct StepCase
{
    const char* name;
    std::optional<Prc> master;
    std::optional<Prc> target;
    QStringList expected;
    bool describe = false;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProcedureStepCases : public ::testing::TestWithParam<StepCase>
{
};

// Files a procedure without outputs, which is why the stubs in these cases have the body BEGIN
// EXIT; END. The returned object stays owned by the structure behind the builder.
TPrcData* addProcedure(StructureBuilder& b, const char* name, const Prc& s)
{
    TPrcData* p = b.procedure(q(name), s.inputs, {}, q(s.body));
    p->Description = q(s.description);
    return p;
}

// Runs the steps in the order the driver uses: obsolete procedures go first, then new ones come as
// stubs, then bodies are altered and restored. The alter step is run twice on purpose of the
// check: a changed body must still give one ALTER, so the second pass may not write it again.
void runProcedureSteps(ComparerPair& p)
{
    DropProcedures(p.comparer);
    CreateProcedureStubs(p.comparer);
    AlterProcedures(p.comparer);
    AlterProcedures(p.comparer);
}

const QString kAlterNote = q("/* Alter Procedure... */");

} // namespace

TEST_P(ProcedureStepCases, Yield)
{
    const StepCase& c = GetParam();
    ComparerPair p;
    // Descriptions are compared only when the case asks for it; the other cases leave
    // coDescription out.
    setCompared(p, c.describe ? TCmpObjSetType({coProcedure, coDescription})
                              : TCmpObjSetType({coProcedure}));
    if (c.master)
        addProcedure(p.mb, "P", *c.master);
    if (c.target)
        addProcedure(p.tb, "P", *c.target);
    // Must come after both sides are filled, because the steps work on the pairs made here; a
    // procedure added later would have no partner.
    pairEverything(p);
    runProcedureSteps(p);
    EXPECT_EQ(p.texts(), c.expected);
}

// The first cases have the procedure on both sides, then come a new one and an obsolete one. Case
// of letters counts in a body: "begin end" against "BEGIN END" gives an ALTER. When just the
// description differs, the whole sequence writes the same COMMENT ON twice and no ALTER, which
// repeats harmlessly since it sets the same text.
INSTANTIATE_TEST_SUITE_P(
    Table, ProcedureStepCases,
    ::testing::Values(
        StepCase{"SameGivesNothing", Prc{}, Prc{}, {}},
        StepCase{
            "BodyChangedIsOneAlter",
            Prc{"BEGIN /* 2 */ END"},
            Prc{},
            {kAlterNote, q("/* Alter (P) */"), q("ALTER PROCEDURE P AS\r\nBEGIN /* 2 */ END")}},
        StepCase{"CaseOfTheBodyIsADifference",
                 Prc{"begin end"},
                 Prc{},
                 {kAlterNote, q("/* Alter (P) */"), q("ALTER PROCEDURE P AS\r\nbegin end")}},
        StepCase{"ParametersChangedWithoutCallersIsOneAlter",
                 Prc{"BEGIN END", {{q("A"), q("INTEGER")}}},
                 Prc{},
                 {kAlterNote, q("/* Alter (P) */"),
                  q("ALTER PROCEDURE P(A INTEGER)\r\n AS\r\nBEGIN END")}},
        // The body comes in the restore phase; the second pass only repeats the note.
        StepCase{"NewIsAStubThenRestored",
                 Prc{},
                 std::nullopt,
                 {q("/* Create Procedure... */"), q("CREATE PROCEDURE P AS\r\n BEGIN EXIT; END"),
                  kBlank, kAlterNote, q("/* Restore proc. body: P */"),
                  q("ALTER PROCEDURE P AS\r\nBEGIN END"), kAlterNote}},
        StepCase{"NewWithDescriptions",
                 Prc{"BEGIN END", {{q("A"), q("INTEGER")}}, "yordam"},
                 std::nullopt,
                 {q("/* Create Procedure... */"),
                  q("CREATE PROCEDURE P(A INTEGER)\r\n AS\r\n BEGIN EXIT; END"),
                  q("COMMENT ON PROCEDURE P IS\r\n'yordam'"), kBlank, kAlterNote,
                  q("/* Restore proc. body: P */"),
                  q("ALTER PROCEDURE P(A INTEGER)\r\n AS\r\nBEGIN END"), kAlterNote},
                 true},
        StepCase{
            "DescriptionAloneChanged",
            Prc{"BEGIN END", {}, "yeni"},
            Prc{"BEGIN END", {}, "eski"},
            {q("COMMENT ON PROCEDURE P IS\r\n'yeni'"), q("COMMENT ON PROCEDURE P IS\r\n'yeni'")},
            true},
        StepCase{"ObsoleteIsDropped",
                 std::nullopt,
                 Prc{},
                 {q("/* Drop Procedure... */"), q("DROP PROCEDURE P"), kBlank}}));

TEST(ProcedureSteps, NothingWithoutProceduresCompared)
{
    ComparerPair p;
    setCompared(p, {coTable, coView});
    // One procedure to create and one to drop, so the empty result comes from the compared set and
    // not from a lack of differences.
    addProcedure(p.mb, "P_NEW", Prc{});
    addProcedure(p.tb, "P_OLD", Prc{});
    pairEverything(p);
    runProcedureSteps(p);
    EXPECT_TRUE(p.texts().isEmpty());
}

TEST(ProcedureSteps, ObsoleteCallerIsEmptiedBeforeItIsDropped)
{
    ComparerPair p;
    setCompared(p, {coProcedure});
    // B is on both sides and stays; only O, which exists in the target alone, is obsolete.
    for (StructureBuilder* b : {&p.mb, &p.tb})
        addProcedure(*b, "B", Prc{});
    TPrcData* o = addProcedure(p.tb, "O", Prc{"BEGIN EXECUTE PROCEDURE B; END"});
    // This recorded dependency is what makes the difference: ObsoleteIsDropped has none and
    // expects the DROP without the emptying ALTER before it.
    p.tb.depends(o, p.target.Lists().FindProcedure(q("B")));
    pairEverything(p);
    DropProcedures(p.comparer);
    EXPECT_EQ(p.texts(),
              QStringList({q("/* Alter Procedure (Before Drop)... */"),
                           q("ALTER PROCEDURE O AS\r\n BEGIN EXIT; END"), kBlank,
                           q("/* Drop Procedure... */"), q("DROP PROCEDURE O"), kBlank}));
}

// B gets a second parameter; A calls B; N is new and calls A; O is gone and called B.
TEST(ProcedureSteps, StubEmptyAndRestoreAroundAParameterListChange)
{
    ComparerPair p;
    setCompared(p, {coProcedure});
    // Every procedure here returns R, so the emptied bodies contain SUSPEND and keep the same
    // output list.
    const std::vector<Col> r = {{q("R"), q("INTEGER")}};
    TPrcData* mb = p.mb.procedure(q("B"), {{q("X"), q("INTEGER")}, {q("Y"), q("INTEGER")}}, r,
                                  q("BEGIN R = X + Y; SUSPEND; END"));
    TPrcData* ma =
        p.mb.procedure(q("A"), {}, r, q("BEGIN SELECT R FROM B(1, 2) INTO :R; SUSPEND; END"));
    TPrcData* mn = p.mb.procedure(q("N"), {}, r, q("BEGIN SELECT R FROM A INTO :R; SUSPEND; END"));
    // Each side needs its own dependencies, since a caller in the target is a different object
    // from its master. The bodies are plain text to the builder, so the calls are stated by hand.
    p.mb.depends(ma, mb);
    p.mb.depends(mn, ma);
    TPrcData* tb =
        p.tb.procedure(q("B"), {{q("X"), q("INTEGER")}}, r, q("BEGIN R = X; SUSPEND; END"));
    TPrcData* ta =
        p.tb.procedure(q("A"), {}, r, q("BEGIN SELECT R FROM B(1) INTO :R; SUSPEND; END"));
    TPrcData* to = p.tb.procedure(q("O"), {}, r, q("BEGIN SELECT R FROM B(1) INTO :R; END"));
    p.tb.depends(ta, tb);
    p.tb.depends(to, tb);
    pairEverything(p);

    runProcedureSteps(p);

    // These pieces join into whole statements: "ALTER PROCEDURE O", then " RETURNS(R INTEGER)"
    // with a line end, then " AS" and the empty body. The spaces and line ends at the seams are
    // part of the expected text.
    const QString empty = q(" AS\r\n BEGIN SUSPEND; END");
    const QString returns = q(" RETURNS(R INTEGER)\r\n");
    const QString newB = q("PROCEDURE B(X INTEGER,\r\nY INTEGER)\r\n") + returns;
    // O goes first and so is not among the callers to empty later. N exists as a stub before any
    // body is written. A still calls B with one argument, so it is emptied before B takes two. B
    // gets the new list with an empty body, then its real one; only then can A's call B(1, 2) be
    // written, and N, which reads A, follows. The last note is the second pass finding nothing
    // more to do.
    EXPECT_EQ(p.texts(),
              QStringList({q("/* Alter Procedure (Before Drop)... */"),
                           q("ALTER PROCEDURE O") + returns + empty,
                           kBlank,
                           q("/* Drop Procedure... */"),
                           q("DROP PROCEDURE O"),
                           kBlank,
                           q("/* Create Procedure... */"),
                           q("CREATE PROCEDURE N") + returns + empty,
                           kBlank,
                           q("/*  Empty A for B(param list change)  */"),
                           q("ALTER PROCEDURE A") + returns + empty,
                           q("/* Alter empty procedure B with new param-list */"),
                           q("ALTER ") + newB + empty,
                           kAlterNote,
                           q("/* Alter (B) */"),
                           q("ALTER ") + newB + q(" AS\r\nBEGIN R = X + Y; SUSPEND; END"),
                           q("/* Alter (A) */"),
                           q("ALTER PROCEDURE A") + returns +
                               q(" AS\r\nBEGIN SELECT R FROM B(1, 2) INTO :R; SUSPEND; END"),
                           q("/* Restore proc. body: N */"),
                           q("ALTER PROCEDURE N") + returns +
                               q(" AS\r\nBEGIN SELECT R FROM A INTO :R; SUSPEND; END"),
                           kAlterNote}))
        << p.texts().join(q("\n|")).toStdString();
    // A procedure still marked as emptied would mean its body was not written back. The mark is
    // tolerated on B alone.
    for (TPrcData* m : {ma, mb, mn})
        EXPECT_FALSE(m->Emptied && m->Name != q("B")) << m->Name.toStdString();
}

TEST(ProcedureSteps, CallerOfAnAlteredProcedureIsClearedAndWrittenBack)
{
    // B's parameters stay, its body changes; A calls it and is cleared first, then restored.
    ComparerPair p;
    setCompared(p, {coProcedure});
    TPrcData* mb = p.mb.procedure(q("B"), {}, {}, q("BEGIN /* 2 */ END"));
    TPrcData* ma = p.mb.procedure(q("A"), {}, {}, q("BEGIN EXECUTE PROCEDURE B; END"));
    p.mb.depends(ma, mb);
    TPrcData* tb = p.tb.procedure(q("B"), {}, {}, q("BEGIN END"));
    TPrcData* ta = p.tb.procedure(q("A"), {}, {}, q("BEGIN EXECUTE PROCEDURE B; END"));
    p.tb.depends(ta, tb);
    pairEverything(p);
    // One pass is enough here, as no procedure is new or obsolete.
    AlterProcedures(p.comparer);
    // runnable() is compared instead of texts(), so the notes are left out. A is written twice
    // although its own body is equal on both sides: first emptied to release B, then given its
    // body back once B is altered.
    EXPECT_EQ(p.runnable(),
              QStringList({q("ALTER PROCEDURE A AS\r\n BEGIN EXIT; END"),
                           q("ALTER PROCEDURE B AS\r\nBEGIN /* 2 */ END"),
                           q("ALTER PROCEDURE A AS\r\nBEGIN EXECUTE PROCEDURE B; END")}))
        << p.texts().join(q("\n|")).toStdString();
}

TEST(ProcedureSteps, DependencyOnAProcedureTheTargetLacksIsAnInternalError)
{
    ComparerPair p;
    setCompared(p, {coProcedure});
    p.mb.procedure(q("B"), {}, {}, q("BEGIN /* 2 */ END"));
    TPrcData* tb = p.tb.procedure(q("B"), {}, {}, q("BEGIN END"));
    // A caller filed in no list of the target (as a broken structure would hold it).
    TPrcData stray(&p.target.Lists());
    // The name is set so that the error can report it, but the object is never added, so a lookup
    // by this name in the target finds nothing.
    stray.Name = q("STRAY");
    // Makes B list STRAY as a caller. The fault stays unnoticed through the pairing and comes up
    // when the alter step looks for the callers of the changed B.
    RecordDependency(&p.target.Lists(), &stray, tb, {}, 0, 1);
    pairEverything(p);
    try {
        AlterProcedures(p.comparer);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // Only the start is compared, so the message may go on with further details.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(q("Procedure not found: STRAY")));
    }
    // The stray object is declared after p and is therefore destroyed before it; clearing the list
    // first keeps tb from holding an entry for an object that is gone.
    tb->UsedBy.clear();
}
