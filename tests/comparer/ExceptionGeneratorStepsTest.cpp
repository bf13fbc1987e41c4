// The exception and generator steps on in-memory structures: what each side holding, lacking
// or differing yields, as the driver runs them (creation, alteration, then the drops).

#include "ComparerFixture.h"
#include "updater/comparer/engine/ExceptionSteps.h"
#include "updater/comparer/engine/GeneratorSteps.h"
#include "updater/comparer/model/ExcData.h"
#include "updater/comparer/model/GnrData.h"

#include <gtest/gtest.h>
#include <optional>

using namespace comparer;
using namespace comparer::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// One side's object: its message (exceptions) and description.
struct Side
{
    // Both members have defaults, so Side{} means a present object with nothing to say, which is
    // all a generator case needs.
    const char* message = "";
    const char* description = "";
};

// Returns the object so that a test can still change its flags or make a body depend on it.
TExcData* addException(TObjs& o, const char* name, const Side& s)
{
    auto* x = new TExcData(&o);
    x->Name = q(name);
    x->Message = q(s.message);
    x->Description = q(s.description);
    o.AddObject(x);
    return x;
}

// The message of the side is not used, so generator cases leave it empty and fill only the
// description. A system flag other than 0 marks a generator that is not the user's.
TGnrData* addGenerator(TObjs& o, const char* name, const Side& s, int systemFlag = 0)
{
    auto* g = new TGnrData(&o);
    g->Name = q(name);
    g->Description = q(s.description);
    g->SystemFlag = systemFlag;
    o.AddObject(g);
    return g;
}

// Pairs same-named objects of one kind and marks what the target lacks as not created.
void pairKind(ComparerPair& p, TObjListKind k)
{
    // Only the master's objects are walked. A target object the master lacks therefore keeps no
    // counterpart, which is how a surplus object looks to the drop step. Both sides must be filled
    // before this runs.
    for (const auto& e : p.master.Lists().List(k).Entries()) {
        TDbObj* t = p.target.Lists().Find(k, e.Obj->ListKey());
        e.Obj->SetCounterpart(t);
        if (t)
            t->SetCounterpart(e.Obj);
        // Created here means that the target already has the object; false leaves it for the
        // creation step.
        e.Obj->SetCreated(t != nullptr);
    }
}

// The set is kept in three places, the comparer and the lists of both sides, and they must agree.
void setCompared(ComparerPair& p, const TCmpObjSetType& kinds)
{
    p.comparer.SetCompareObjects(kinds);
    p.master.Lists().CompareObjects = kinds;
    p.target.Lists().CompareObjects = kinds;
}

struct ExceptionCase
{
    const char* name;
    // No value means that this side lacks the exception, which is different from an exception with
    // an empty message.
    std::optional<Side> master;
    std::optional<Side> target;
    bool describe;
    // The whole script in order, with headings and the closing line breaks, so an extra or
    // misplaced text fails the case.
    QStringList expected;
};

void PrintTo(const ExceptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExceptionSteps : public ::testing::TestWithParam<ExceptionCase>
{
};

const QString kCreate = q("/* Create Exception... */");
const QString kAlter = q("/* Alter Exception... */");
const QString kDrop = q("/* Drop Exception... */");

} // namespace

// All three steps run in every case, so a case also shows that the other two steps stay silent.
TEST_P(ExceptionSteps, Yield)
{
    const ExceptionCase& c = GetParam();
    ComparerPair p;
    setCompared(p, c.describe ? TCmpObjSetType({coException, coDescription})
                              : TCmpObjSetType({coException}));
    if (c.master)
        addException(p.master.Lists(), "E_STOK", *c.master);
    if (c.target)
        addException(p.target.Lists(), "E_STOK", *c.target);
    // Has to come after both sides are filled and before the steps, which rely on the counterparts
    // and flags it sets.
    pairKind(p, TObjListKind::Exceptions);
    CreateExceptions(p.comparer);
    AlterExceptions(p.comparer);
    DropExceptions(p.comparer);
    EXPECT_EQ(p.texts(), c.expected);
}

// A step that creates, alters or drops writes its heading first and a line break last. A change of
// the description alone gives just the COMMENT ON statement, without either. Quotes inside a
// message are doubled, so STOK YOK 'X' ends in three quotes: two for the inner one and one that
// closes the literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExceptionSteps,
    ::testing::Values(
        ExceptionCase{"MissingIsCreatedWithQuotesDoubled",
                      Side{"STOK YOK 'X'"},
                      std::nullopt,
                      false,
                      {kCreate, q("CREATE EXCEPTION E_STOK 'STOK YOK ''X'''"), q("\r\n")}},
        ExceptionCase{
            "TurkishLettersKeptExactly",
            Side{"Şube İçin Ödeme Çıkışı Ğ ü"},
            std::nullopt,
            false,
            {kCreate, q("CREATE EXCEPTION E_STOK 'Şube İçin Ödeme Çıkışı Ğ ü'"), q("\r\n")}},
        ExceptionCase{"NewWithDescription",
                      Side{"YOK", "stok uyarısı"},
                      std::nullopt,
                      true,
                      {kCreate, q("CREATE EXCEPTION E_STOK 'YOK'"),
                       q("COMMENT ON EXCEPTION E_STOK IS\r\n'stok uyarısı'"), q("\r\n")}},
        ExceptionCase{"ChangedMessageIsAlteredNotDropped",
                      Side{"STOK YOK 'X'"},
                      Side{"STOK YOK"},
                      false,
                      {kAlter, q("ALTER EXCEPTION E_STOK 'STOK YOK ''X'''"), q("\r\n")}},
        ExceptionCase{"LetterCaseOfTheMessageCounts",
                      Side{"Stok yok"},
                      Side{"STOK YOK"},
                      false,
                      {kAlter, q("ALTER EXCEPTION E_STOK 'Stok yok'"), q("\r\n")}},
        ExceptionCase{"EqualYieldsNothing", Side{"STOK YOK"}, Side{"STOK YOK"}, true, {}},
        ExceptionCase{"OnlyTheDescriptionDiffers",
                      Side{"STOK YOK", "yeni"},
                      Side{"STOK YOK", "eski"},
                      true,
                      {q("COMMENT ON EXCEPTION E_STOK IS\r\n'yeni'")}},
        ExceptionCase{"DescriptionsNotCompared",
                      Side{"STOK YOK", "yeni"},
                      Side{"STOK YOK", "eski"},
                      false,
                      {}},
        ExceptionCase{
            "SurplusIsDropped",
            std::nullopt,
            Side{"ESKİ"},
            false,
            {kDrop, q("/* Drop: E_STOK (TExcData) */\r\nDROP EXCEPTION E_STOK"), q("\r\n")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag says the exception is missing and the two sides are not paired, so only the name in the
// target can hold the creation back.
TEST(ExceptionStepsRules, PresentOnBothSidesIsNeverCreatedWhateverItsFlag)
{
    ComparerPair p;
    addException(p.master.Lists(), "E_A", Side{"A"})->SetCreated(false);
    addException(p.target.Lists(), "E_A", Side{"A"});
    CreateExceptions(p.comparer);
    EXPECT_TRUE(p.texts().isEmpty());
}

// There is one exception for each step: E_NEW to create, E_CHANGED to alter and E_OLD to drop.
// Descriptions are compared here, and that alone must not bring any of them in.
TEST(ExceptionStepsRules, NothingWhenExceptionsAreNotCompared)
{
    ComparerPair p;
    setCompared(p, {coGenerator, coDescription});
    addException(p.master.Lists(), "E_NEW", Side{"A"});
    addException(p.master.Lists(), "E_CHANGED", Side{"B"});
    addException(p.target.Lists(), "E_CHANGED", Side{"C"});
    addException(p.target.Lists(), "E_OLD", Side{"D"});
    pairKind(p, TObjListKind::Exceptions);
    CreateExceptions(p.comparer);
    AlterExceptions(p.comparer);
    DropExceptions(p.comparer);
    EXPECT_TRUE(p.texts().isEmpty());
}

// The server refuses to drop an exception that a body still uses, so the trigger's body is emptied
// before the drop. The dependency record is what leads the step to the trigger; the body text
// alone is not linked here.
TEST(ExceptionStepsRules, BodiesRaisingADroppedExceptionAreEmptiedFirst)
{
    ComparerPair p;
    TExcData* x = addException(p.target.Lists(), "E_OLD", Side{"ESKİ"});
    TTrgData* trg = p.tb.trigger(q("T_BI"), q("T"), 1, q("AS\nBEGIN\n  EXCEPTION E_OLD;\nEND"));
    p.tb.depends(trg, x);
    DropExceptions(p.comparer);
    const QStringList texts = p.texts();
    // Checked first because the lines below read the texts by position.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0].startsWith(q("ALTER TRIGGER T_BI"))) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(q("E_OLD")));
    // The heading stands before the drop it heads, after the body emptied to make way.
    EXPECT_EQ(texts[1], kDrop);
    EXPECT_EQ(texts[2], q("/* Drop: E_OLD (TExcData) */\r\nDROP EXCEPTION E_OLD"));
}

namespace {

// The name serves twice, as the generator's own name and as the base of the test's name, so it may
// hold letters a test name cannot.
struct GeneratorCase
{
    const char* name;
    std::optional<Side> master;
    std::optional<Side> target;
    TIBSQLServerVersionType version;
    QStringList expected;
};

void PrintTo(const GeneratorCase& c, std::ostream* os)
{
    *os << c.name;
}

class GeneratorSteps : public ::testing::TestWithParam<GeneratorCase>
{
};

const QString kCreateGen = q("/* Create generator... */");
const QString kDropGen = q("/* Drop generator... */");

} // namespace

TEST_P(GeneratorSteps, Yield)
{
    const GeneratorCase& c = GetParam();
    ComparerPair p;
    setCompared(p, {coGenerator, coDescription});
    // The version is set on the target, since the script runs on that server.
    p.target.Lists().IBServerOptions.SQLServerVersion = c.version;
    if (c.master)
        addGenerator(p.master.Lists(), c.name, *c.master);
    if (c.target)
        addGenerator(p.target.Lists(), c.name, *c.target);
    pairKind(p, TObjListKind::Generators);
    CreateGenerators(p.comparer);
    AlterGenerators(p.comparer);
    DropGenerators(p.comparer);
    EXPECT_EQ(p.texts(), c.expected);
}

// The version decides how a generator is dropped: Firebird gets DROP GENERATOR, while InterBase 6
// gets a DELETE of its row in RDB$GENERATORS. In that DELETE the name is a string value, so it
// stands in single quotes and keeps its letter case, without the double quotes of an identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorSteps,
    ::testing::Values(
        // Only the generator is made: no SET GENERATOR, it starts at the server's value.
        GeneratorCase{"GEN_CARI",
                      Side{},
                      std::nullopt,
                      st_FireBird_2x,
                      {kCreateGen, q("CREATE GENERATOR GEN_CARI"), q("\r\n")}},
        GeneratorCase{"GEN_DESCRIBED",
                      Side{"", "cari numaraları"},
                      std::nullopt,
                      st_FireBird_2x,
                      {kCreateGen, q("CREATE GENERATOR GEN_DESCRIBED"),
                       q("COMMENT ON GENERATOR GEN_DESCRIBED IS\r\n'cari numaraları'"), q("\r\n")}},
        GeneratorCase{"GEN_BOTH", Side{}, Side{}, st_FireBird_2x, {}},
        GeneratorCase{"GEN_REDESCRIBED",
                      Side{"", "yeni"},
                      Side{"", "eski"},
                      st_FireBird_2x,
                      {q("COMMENT ON GENERATOR GEN_REDESCRIBED IS\r\n'yeni'")}},
        GeneratorCase{"GEN_OLD",
                      std::nullopt,
                      Side{},
                      st_FireBird_2x,
                      {kDropGen, q("DROP GENERATOR GEN_OLD"), q("\r\n")}},
        GeneratorCase{"GEN_OLD_IB6",
                      std::nullopt,
                      Side{},
                      st_InterBase_6x,
                      {kDropGen,
                       q("/* Drop generator: GEN_OLD_IB6 */\r\nDELETE FROM RDB$GENERATORS WHERE "
                         "RDB$GENERATOR_NAME = 'GEN_OLD_IB6'"),
                       q("\r\n")}},
        // A name needing quotes in dialect 3: quoted in DDL and comment, a plain literal in
        // the DELETE.
        GeneratorCase{"gen_küçük",
                      std::nullopt,
                      Side{},
                      st_InterBase_6x,
                      {kDropGen,
                       q("/* Drop generator: \"gen_küçük\" */\r\nDELETE FROM RDB$GENERATORS "
                         "WHERE RDB$GENERATOR_NAME = 'gen_küçük'"),
                       q("\r\n")}},
        GeneratorCase{"gen_quoted",
                      Side{},
                      std::nullopt,
                      st_FireBird_2x,
                      {kCreateGen, q("CREATE GENERATOR \"gen_quoted\""), q("\r\n")}}),
    [](const auto& info) {
        // Test names may hold only ASCII letters, digits and underscores, so every other byte
        // becomes an underscore. In gen_küçük the three accented letters take two bytes each in
        // UTF-8, which gives gen_k______k. Different names could end up alike this way, so the
        // case's index is added and the result is gen_k______k_6.
        std::string n;
        // The cast is needed because isalnum is undefined for negative values, and the bytes of
        // non-ASCII letters are negative where char is signed.
        for (char ch : std::string(info.param.name))
            n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n + "_" + std::to_string(info.index);
    });

// By their sides alone, RDB$5 would be created and the other two dropped. The system flag has to
// keep all three out of every step.
TEST(GeneratorStepsRules, OnlyUserGeneratorsTakePart)
{
    ComparerPair p;
    // An identity column's sequence and a system generator only on one side or the other.
    addGenerator(p.master.Lists(), "RDB$5", Side{}, 6);
    addGenerator(p.target.Lists(), "RDB$9", Side{}, 6);
    addGenerator(p.target.Lists(), "RDB$SECURITY_CLASS", Side{}, 1);
    pairKind(p, TObjListKind::Generators);
    CreateGenerators(p.comparer);
    AlterGenerators(p.comparer);
    DropGenerators(p.comparer);
    EXPECT_TRUE(p.texts().isEmpty()) << p.texts().join(q("\n")).toStdString();
}

// GEN_NEW, GEN_BOTH and GEN_OLD would each give work to one of the three steps if generators were
// compared. The differing descriptions must not be written either, although descriptions are
// compared.
TEST(GeneratorStepsRules, NothingWhenGeneratorsAreNotCompared)
{
    ComparerPair p;
    setCompared(p, {coException, coDescription});
    addGenerator(p.master.Lists(), "GEN_NEW", Side{"", "a"});
    addGenerator(p.master.Lists(), "GEN_BOTH", Side{"", "b"});
    addGenerator(p.target.Lists(), "GEN_BOTH", Side{"", "c"});
    addGenerator(p.target.Lists(), "GEN_OLD", Side{});
    pairKind(p, TObjListKind::Generators);
    CreateGenerators(p.comparer);
    AlterGenerators(p.comparer);
    DropGenerators(p.comparer);
    EXPECT_TRUE(p.texts().isEmpty());
}

// Dropping a generator loses its current value, so a missing counterpart is not proof enough: the
// step also looks for the name in the template.
TEST(GeneratorStepsRules, AGeneratorTheTemplateStillHasIsNeverDropped)
{
    ComparerPair p;
    addGenerator(p.master.Lists(), "GEN_KEEP", Side{});
    TGnrData* t = addGenerator(p.target.Lists(), "GEN_KEEP", Side{});
    // Even unpaired (as a lost counterpart would leave it), the template's name keeps it.
    DropGenerators(p.comparer);
    // Only the runnable statements are compared.
    EXPECT_EQ(p.runnable(), QStringList());
    EXPECT_TRUE(t->Created());
}

// The template has no GEN_OLD, so it is surplus without any pairing. The trigger that calls GEN_ID
// on it has to lose its body first, or the drop would fail on the dependency.
TEST(GeneratorStepsRules, BodiesUsingADroppedGeneratorAreEmptiedFirst)
{
    ComparerPair p;
    TGnrData* g = addGenerator(p.target.Lists(), "GEN_OLD", Side{});
    TTrgData* trg =
        p.tb.trigger(q("T_BI"), q("T"), 1, q("AS\nBEGIN\n  NEW.ID = GEN_ID(GEN_OLD, 1);\nEND"));
    p.tb.depends(trg, g);
    DropGenerators(p.comparer);
    // Leaves out headings and line breaks, so the trigger and the drop are the only two entries.
    const QStringList run = p.runnable();
    ASSERT_EQ(run.size(), 2);
    EXPECT_TRUE(run[0].startsWith(q("ALTER TRIGGER T_BI"))) << run[0].toStdString();
    EXPECT_FALSE(run[0].contains(q("GEN_OLD")));
    EXPECT_EQ(run[1], q("DROP GENERATOR GEN_OLD"));
    // The heading stands before the drop it heads, after the body emptied to make way.
    const QStringList texts = p.texts();
    const auto drop = texts.indexOf(q("DROP GENERATOR GEN_OLD"));
    // At least the emptied trigger and the heading come before the drop, so its position is 2 or
    // more. This also keeps the index drop - 1 below within the list when the drop was not found.
    ASSERT_GT(drop, 1) << texts.join(q("\n|")).toStdString();
    EXPECT_EQ(texts[drop - 1], kDropGen) << texts.join(q("\n|")).toStdString();
}
