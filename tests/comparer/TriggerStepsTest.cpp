// The trigger steps on in-memory structures, run in the driver's order: obsolete view
// triggers emptied, obsolete triggers dropped, missing ones created, changed ones altered in
// place or dropped and created; database-level and DDL triggers left out.

#include "updater/comparer/engine/TriggerSteps.h"
#include "ComparerFixture.h"

#include <gtest/gtest.h>
#include <optional>

using namespace comparer;
using namespace comparer::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The defaults describe one plain table trigger, so a case that gives Trg{} on both sides has no
// difference at all. The cases fill the fields by position: Trg{"T", 1, 5} changes only the
// position. Reordering the fields would silently change what the cases mean.
struct Trg
{
    const char* relation = "T";
    // The expected texts show the values in use: 1 is BEFORE INSERT, 2 is AFTER INSERT and 113 is
    // BEFORE INSERT OR UPDATE OR DELETE.
    int type = 1;
    int position = 0;
    bool active = true;
    const char* body = "AS BEGIN NEW.A = 1; END";
    const char* description = "";
    const char* eventText = "";
};

// The builder takes only the relation, type and body; the other fields are set on the returned
// trigger, which a test can keep to inspect its flags later.
TTrgData* addTrigger(StructureBuilder& b, const char* name, const Trg& s)
{
    TTrgData* t = b.trigger(q(name), q(s.relation), s.type, q(s.body));
    t->Position = s.position;
    t->Active = s.active;
    t->Description = q(s.description);
    t->EventText = q(s.eventText);
    return t;
}

// Both sides with a table T and a view V, paired as the driver pairs them.
struct TriggerPair : ComparerPair
{
    // The set of compared kinds goes to the comparer and to both structures, so the three agree
    // before any trigger is added or paired.
    explicit TriggerPair(const TCmpObjSetType& kinds = {coTrigger})
    {
        comparer.SetCompareObjects(kinds);
        for (TObjs* o : {&master.Lists(), &target.Lists()}) {
            o->CompareObjects = kinds;
            StructureBuilder b(*o);
            b.table(q("T"), {{q("A"), q("INTEGER")}});
            b.view(q("V"), {q("A")}, q("SELECT A FROM T"));
        }
    }

    // Links triggers of the same name in both directions and marks the template's trigger as
    // created only when the target has one. The loop walks the template's side, so a trigger found
    // only in the target gets no counterpart here. It has to run after the last addTrigger and
    // before the steps.
    void pairAll()
    {
        pair();
        for (const auto& e : master.Lists().List(TObjListKind::Triggers).Entries()) {
            TDbObj* t = target.Lists().FindTrigger(e.Obj->Name);
            e.Obj->SetCounterpart(t);
            if (t)
                t->SetCounterpart(e.Obj);
            e.Obj->SetCreated(t != nullptr);
        }
    }

    // The order carries meaning: a view trigger is emptied before it is dropped, and the alter
    // step comes last because it also writes back bodies that earlier steps emptied.
    void runSteps()
    {
        EmptyViewTriggersBeforeDrop(comparer);
        DropTriggers(comparer);
        CreateTriggers(comparer);
        AlterTriggers(comparer);
    }
};

// An empty optional means that side has no trigger: no master makes the target's trigger obsolete,
// no target makes the template's one missing. The expected list holds the whole output in order,
// notes and blank entries included.
struct StepCase
{
    const char* name;
    std::optional<Trg> master;
    std::optional<Trg> target;
    QStringList expected;
    TIBSQLServerVersionType version = st_FireBird_2x;
    bool describe = false;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class TriggerStepCases : public ::testing::TestWithParam<StepCase>
{
};

// Texts are compared exactly, so the blank before the last line break is part of the expectation.
const QString kHeader = q("CREATE TRIGGER TRG FOR T\r\nACTIVE BEFORE INSERT POSITION 0 \r\n");
const QString kBody = q("AS BEGIN NEW.A = 1; END");
// The emptied body is not bare: it declares one variable and assigns it. The blank before AS
// belongs to the text too.
const QString kEmptyAlter =
    q("ALTER TRIGGER TRG\r\n AS Declare variable I integer;\r\nBEGIN I = 0; END");
const QString kAlterExist = q("/* Alter exist trigger... */");
const QString kBlank = q("\r\n");

} // namespace

TEST_P(TriggerStepCases, Yield)
{
    const StepCase& c = GetParam();
    // Descriptions take part only when coDescription is in the set, so the describe cases add it
    // and the others compare the trigger alone.
    TriggerPair p(c.describe ? TCmpObjSetType({coTrigger, coDescription})
                             : TCmpObjSetType({coTrigger}));
    // The server version has to be set before the steps run, because it decides whether a changed
    // body is altered in place or the trigger is dropped and created.
    p.comparer.IBServerOptions.SQLServerVersion = c.version;
    if (c.master)
        addTrigger(p.mb, "TRG", *c.master);
    if (c.target)
        addTrigger(p.tb, "TRG", *c.target);
    p.pairAll();
    p.runSteps();
    EXPECT_EQ(p.texts(), c.expected);
}

// In each case the template's trigger comes first and the live one second. A changed body gives
// one ALTER, while a changed position, activity or type gives DROP and CREATE: position 5 against
// 0 yields both statements with POSITION 5 in the new header. On st_InterBase_5x a changed body
// takes the DROP and CREATE way as well. The create and drop steps end with a blank entry, the
// alter step does not.
INSTANTIATE_TEST_SUITE_P(
    Table, TriggerStepCases,
    ::testing::Values(
        StepCase{"SameGivesNothing", Trg{}, Trg{}, {}},
        StepCase{"BodyAloneChangedIsOneAlter",
                 Trg{"T", 1, 0, true, "AS BEGIN NEW.A = 2; END"},
                 Trg{},
                 {kAlterExist, q("ALTER TRIGGER TRG\r\nAS BEGIN NEW.A = 2; END")}},
        StepCase{"CaseOfTheBodyIsADifference",
                 Trg{"T", 1, 0, true, "as begin new.a = 1; end"},
                 Trg{},
                 {kAlterExist, q("ALTER TRIGGER TRG\r\nas begin new.a = 1; end")}},
        StepCase{"PositionChangedIsDroppedAndCreated",
                 Trg{"T", 1, 5},
                 Trg{},
                 {kAlterExist, q("DROP TRIGGER TRG"),
                  q("CREATE TRIGGER TRG FOR T\r\nACTIVE BEFORE INSERT POSITION 5 \r\n") + kBody}},
        StepCase{"InactiveInTheTemplateIsDroppedAndCreated",
                 Trg{"T", 1, 0, false},
                 Trg{},
                 {kAlterExist, q("DROP TRIGGER TRG"),
                  q("CREATE TRIGGER TRG FOR T\r\nINACTIVE BEFORE INSERT POSITION 0 \r\n") + kBody}},
        StepCase{"TypeChangedIsDroppedAndCreated",
                 Trg{"T", 113},
                 Trg{},
                 {kAlterExist, q("DROP TRIGGER TRG"),
                  q("CREATE TRIGGER TRG FOR T\r\nACTIVE BEFORE INSERT OR UPDATE OR DELETE "
                    "POSITION 0 \r\n") +
                      kBody}},
        StepCase{"MissingIsCreated",
                 Trg{"T", 2},
                 std::nullopt,
                 {q("/* Create trigger... */"),
                  q("CREATE TRIGGER TRG FOR T\r\nACTIVE AFTER INSERT POSITION 0 \r\n") + kBody,
                  kBlank}},
        StepCase{"MissingIsCreatedWithItsDescription",
                 Trg{"T", 1, 0, true, "AS BEGIN NEW.A = 1; END", "fiyat"},
                 std::nullopt,
                 {q("/* Create trigger... */"), kHeader + kBody,
                  q("COMMENT ON TRIGGER TRG IS\r\n'fiyat'"), kBlank},
                 st_FireBird_2x,
                 true},
        StepCase{"DescriptionAloneChanged",
                 Trg{"T", 1, 0, true, "AS BEGIN NEW.A = 1; END", "yeni"},
                 Trg{"T", 1, 0, true, "AS BEGIN NEW.A = 1; END", "eski"},
                 {q("COMMENT ON TRIGGER TRG IS\r\n'yeni'")},
                 st_FireBird_2x,
                 true},
        StepCase{"ObsoleteOnATableIsDropped",
                 std::nullopt,
                 Trg{},
                 {q("/* Drop Trigger... */"), q("DROP TRIGGER TRG"), kBlank}},
        StepCase{"ObsoleteOnAViewIsEmptiedThenDropped",
                 std::nullopt,
                 Trg{"V"},
                 {q("/* Empty trigger body before drop... */"), kEmptyAlter,
                  q("/* Drop Trigger... */"), q("DROP TRIGGER TRG"), kBlank}},
        StepCase{"DatabaseTriggerOfTheTemplateIsLeftOut",
                 Trg{"DATABASE", 8192, 0, true, "AS BEGIN END", "", "CONNECT"},
                 std::nullopt,
                 {}},
        StepCase{"DatabaseTriggerOfTheLiveDatabaseIsLeftAlone",
                 std::nullopt,
                 Trg{"DATABASE", 8192, 0, true, "AS BEGIN END", "", "CONNECT"},
                 {}},
        StepCase{
            "DdlTriggerIsLeftAlone", std::nullopt, Trg{"", 16385, 0, true, "AS BEGIN END"}, {}},
        StepCase{"OlderServerDropsAndCreatesForABodyChange",
                 Trg{"T", 1, 0, true, "AS BEGIN NEW.A = 2; END"},
                 Trg{},
                 {kAlterExist, q("DROP TRIGGER TRG"), kHeader + q("AS BEGIN NEW.A = 2; END")},
                 st_InterBase_5x}));

// One trigger is missing and one is obsolete on a view, so with coTrigger in the set several steps
// would write something; without it they must all stay silent.
TEST(TriggerSteps, NothingWithoutTriggersCompared)
{
    TriggerPair p({coTable, coView});
    addTrigger(p.mb, "TRG_NEW", Trg{});
    addTrigger(p.tb, "TRG_OLD", Trg{"V"});
    p.pairAll();
    p.runSteps();
    EXPECT_TRUE(p.texts().isEmpty());
}

// Both definitions are equal, so the comparison alone would give nothing; the Emptied flag is what
// makes the alter step write the body again.
TEST(TriggerSteps, EmptiedBodyIsWrittenBack)
{
    TriggerPair p;
    TTrgData* m = addTrigger(p.mb, "TRG", Trg{});
    TTrgData* t = addTrigger(p.tb, "TRG", Trg{});
    p.pairAll();
    // The call is made on the live trigger but the flag is checked on the template's one, so the
    // two must already be paired.
    t->EmptyBodyStep(); // what releasing an object the body uses does
    EXPECT_TRUE(m->Emptied);
    p.runSteps();
    EXPECT_EQ(p.texts(),
              QStringList({kEmptyAlter, kAlterExist, q("ALTER TRIGGER TRG\r\n") + kBody}));
    // Writing the body back clears the flag on both sides; a flag left set would ask for the same
    // ALTER again.
    EXPECT_FALSE(m->Emptied);
    EXPECT_FALSE(t->Emptied);
}

TEST(TriggerSteps, CreatedTriggerEmptiedLaterIsWrittenBack)
{
    TriggerPair p;
    TTrgData* m = addTrigger(p.mb, "TRG", Trg{});
    p.pairAll();
    CreateTriggers(p.comparer);
    // A later step created it again with the empty body, as the view steps do.
    m->CreatedSource = TTrgData::EmptyBodyText();
    // The flag and the empty CreatedSource together stand for a trigger that exists with the empty
    // body while the template holds the real one.
    m->SetEmptied(true);
    AlterTriggers(p.comparer);
    // The first three texts come from CreateTriggers: its note, the CREATE statement and the
    // closing blank.
    EXPECT_EQ(p.texts().mid(3), QStringList({q("/* Alter created trigger... */"),
                                             q("ALTER TRIGGER TRG\r\n") + kBody}));
    EXPECT_FALSE(m->Emptied);
}

// TR_USER is the same on both sides and stands on table T, yet it is emptied because it depends on
// V, whose trigger is being dropped. Its real body returns after the drop.
TEST(TriggerSteps, DroppingAViewTriggerEmptiesTheTriggersUsingTheViewFirst)
{
    TriggerPair p;
    addTrigger(p.mb, "TR_USER", Trg{});
    TTrgData* user = addTrigger(p.tb, "TR_USER", Trg{});
    addTrigger(p.tb, "TR_VIEW", Trg{"V", 1, 0, true, "AS BEGIN END"});
    // The body of TR_USER does not mention V, so the steps can learn of the use only from this
    // link.
    p.tb.depends(user, p.target.Lists().FindView(q("V")));
    p.pairAll();
    p.runSteps();
    // runnable() gives the statements without the notes and blank entries that texts() holds,
    // which leaves just the order of execution to check.
    EXPECT_EQ(p.runnable(),
              QStringList({q("ALTER TRIGGER TR_VIEW\r\n AS Declare variable I integer;\r\nBEGIN I "
                             "= 0; END"),
                           q("ALTER TRIGGER TR_USER\r\n AS Declare variable I integer;\r\nBEGIN I "
                             "= 0; END"),
                           q("DROP TRIGGER TR_VIEW"), q("ALTER TRIGGER TR_USER\r\n") + kBody}));
}

// A table trigger names its relation after FOR. A database trigger has no FOR part: its event text
// appears as ON CONNECT and the relation value DATABASE is not written.
TEST(TriggerTexts, HeadersOfTableAndDatabaseTriggers)
{
    TObjs objs;
    StructureBuilder b(objs);
    b.table(q("T"), {{q("A"), q("INTEGER")}});
    TTrgData* all = addTrigger(b, "TRG_ALL", Trg{"T", 113, 3, false, "AS BEGIN END"});
    TTrgData* db =
        addTrigger(b, "TRG_DB", Trg{"DATABASE", 8192, 0, true, "AS BEGIN END", "", "CONNECT"});
    EXPECT_EQ(all->CreateText(), q("CREATE TRIGGER TRG_ALL FOR T\r\nINACTIVE BEFORE INSERT OR "
                                   "UPDATE OR DELETE POSITION 3 \r\nAS BEGIN END"));
    // Only the body is replaced; the header keeps the inactive state, the type and position 3.
    EXPECT_EQ(all->EmptyCreateText(),
              q("CREATE TRIGGER TRG_ALL FOR T\r\nINACTIVE BEFORE INSERT OR UPDATE OR DELETE "
                "POSITION 3 \r\n AS Declare variable I integer;\r\nBEGIN I = 0; END"));
    EXPECT_EQ(TTrgData::TypeTextOf(2), q("AFTER INSERT"));
    EXPECT_EQ(db->CreateText(),
              q("CREATE TRIGGER TRG_DB\r\nACTIVE ON CONNECT\r\n POSITION 0 \r\nAS BEGIN END"));
    EXPECT_TRUE(IsRelationTrigger(*all));
    EXPECT_FALSE(IsRelationTrigger(*db));
}
