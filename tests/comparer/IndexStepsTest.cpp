// The index steps on in-memory structures, run in the driver's order (drop, create, alter):
// what an index present on one side, on both, or changed yields.

#include "updater/comparer/engine/IndexSteps.h"
#include "ComparerFixture.h"
#include "updater/comparer/model/IdxData.h"

#include <gtest/gtest.h>
#include <optional>

using namespace comparer;
using namespace comparer::test;

namespace {

// Decodes as UTF-8 because some names and descriptions here hold non-ASCII letters.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The defaults describe a plain, active, ascending index on T(C1, C2), so a case states only what
// differs from that.
struct Idx
{
    QStringList columns = {QStringLiteral("C1"), QStringLiteral("C2")};
    bool unique = false;
    bool descending = false;
    bool active = true;
    const char* expression = "";
    const char* table = "T";
    const char* description = "";
};

// Builds an index from the description and hands it to the structure. The pointer is returned for
// tests that go on to act on the index.
TIdxData* addIndex(TObjs& o, const char* name, const Idx& s)
{
    auto* i = new TIdxData(&o);
    i->Name = q(name);
    i->Unique = s.unique;
    i->Descending = s.descending;
    i->Active = s.active;
    i->Source = q(s.expression);
    i->TableName = q(s.table);
    i->Description = q(s.description);
    // An index has either an expression or columns. With an expression set, the default C1 and C2
    // are left out, so they need not be cleared in the case.
    if (i->Source.isEmpty())
        for (const QString& c : s.columns)
            i->AddColumn(c);
    o.AddObject(i);
    return i;
}

// Links each master index with the target index of the same name, in both directions, and marks it
// as created when there is one. A master index without a partner gets a null counterpart. An index
// found only in the target is not visited and stays unlinked. This must run before the steps.
void pairIndexes(ComparerPair& p)
{
    for (const auto& e : p.master.Lists().List(TObjListKind::Indexes).Entries()) {
        TDbObj* t = p.target.Lists().FindIndex(e.Obj->Name);
        e.Obj->SetCounterpart(t);
        if (t)
            t->SetCounterpart(e.Obj);
        e.Obj->SetCreated(t != nullptr);
    }
}

void runIndexSteps(ComparerPair& p)
{
    pairIndexes(p);
    DropIndexes(p.comparer);
    CreateIndexes(p.comparer);
    AlterIndexes(p.comparer);
}

// An empty optional means that the index is missing on that side, which gives the create and drop
// cases.
struct IndexCase
{
    const char* name;
    std::optional<Idx> master;
    std::optional<Idx> target;
    QStringList expected;
};

void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << c.name;
}

class IndexSteps : public ::testing::TestWithParam<IndexCase>
{
};

// A step that has work opens with its header and closes with kBlank. Where nothing changes,
// neither is expected, so an equal pair yields an empty list.
const QString kCreate = q("/* Create index... */");
const QString kDrop = q("/* Drop Index... */");
const QString kAlter = q("/* Alter index (Drop, Create)... */");
const QString kBlank = q("\r\n");
// The note and the DROP form one entry, joined by a line break, so they count as a single text in
// the expected lists.
const QString kDropIx = q("/* Drop: IX (TIdxData) */\r\nDROP INDEX IX");

Idx inactive()
{
    Idx i;
    i.active = false;
    return i;
}

// Applies the change to a default index, so a row of the table can set a few fields in place.
Idx with(std::function<void(Idx&)> change)
{
    Idx i;
    change(i);
    return i;
}

} // namespace

// Compares the whole list of texts in order, so an extra header or a swapped statement also fails
// the case.
TEST_P(IndexSteps, Yield)
{
    const IndexCase& c = GetParam();
    ComparerPair p;
    if (c.master)
        addIndex(p.master.Lists(), "IX", *c.master);
    if (c.target)
        addIndex(p.target.Lists(), "IX", *c.target);
    runIndexSteps(p);
    EXPECT_EQ(p.texts(), c.expected);
}

// A change of activity alone is made with ALTER INDEX. A change in column order or uniqueness
// needs a RECONNECT, a drop and a create, all under the alter header. A new description gives only
// a COMMENT ON, without header or blank. The expression brings its own leading blank, and the
// result has one blank after BY.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexSteps,
    ::testing::Values(
        IndexCase{
            "Missing", Idx{}, std::nullopt, {kCreate, q("CREATE INDEX IX ON T(C1, C2)"), kBlank}},
        IndexCase{
            "MissingInactive",
            inactive(),
            std::nullopt,
            {kCreate, q("CREATE INDEX IX ON T(C1, C2)"), q("ALTER INDEX IX INACTIVE"), kBlank}},
        IndexCase{"MissingUniqueDescending",
                  with([](Idx& i) {
                      i.unique = true;
                      i.descending = true;
                  }),
                  std::nullopt,
                  {kCreate, q("CREATE UNIQUE DESC INDEX IX ON T(C1, C2)"), kBlank}},
        IndexCase{"MissingExpression",
                  with([](Idx& i) { i.expression = " (UPPER(C1) || C2)"; }),
                  std::nullopt,
                  {kCreate, q("CREATE INDEX IX ON T COMPUTED BY (UPPER(C1) || C2)"), kBlank}},
        IndexCase{"Surplus", std::nullopt, Idx{}, {kDrop, q("RECONNECT"), kDropIx, kBlank}},
        IndexCase{"Equal", Idx{}, Idx{}, {}},
        IndexCase{"OnlyActivated", Idx{}, inactive(), {kAlter, q("ALTER INDEX IX ACTIVE"), kBlank}},
        IndexCase{
            "OnlyDeactivated", inactive(), Idx{}, {kAlter, q("ALTER INDEX IX INACTIVE"), kBlank}},
        IndexCase{"SegmentOrderChanged",
                  with([](Idx& i) {
                      i.columns = QStringList({q("C2"), q("C1")});
                  }),
                  Idx{},
                  {kAlter, q("RECONNECT"), kDropIx, q("CREATE INDEX IX ON T(C2, C1)"), kBlank}},
        IndexCase{
            "MadeUnique",
            with([](Idx& i) { i.unique = true; }),
            Idx{},
            {kAlter, q("RECONNECT"), kDropIx, q("CREATE UNIQUE INDEX IX ON T(C1, C2)"), kBlank}},
        IndexCase{"OnlyDescriptionDiffers",
                  with([](Idx& i) { i.description = "yeni"; }),
                  with([](Idx& i) { i.description = "eski"; }),
                  {q("COMMENT ON INDEX IX IS\r\n'yeni'")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each name is judged separately: "Ad" has a lower-case letter and is quoted, while ID stays bare.
// For a new index, the deactivation and then the description follow the CREATE, inside the same
// block.
TEST(IndexStepsRules, QuotedNamesAndANewDescription)
{
    ComparerPair p;
    Idx s;
    s.columns = QStringList({q("Ad"), q("ID")});
    s.table = "Cari Liste";
    s.description = "ünvan sırası";
    s.active = false;
    addIndex(p.master.Lists(), "ix_ad", s);
    runIndexSteps(p);
    EXPECT_EQ(p.texts(),
              QStringList({kCreate, q("CREATE INDEX \"ix_ad\" ON \"Cari Liste\"(\"Ad\", ID)"),
                           q("ALTER INDEX \"ix_ad\" INACTIVE"),
                           q("COMMENT ON INDEX \"ix_ad\" IS\r\n'ünvan sırası'"), kBlank}));
}

// The indexes are equal, so without the drop neither step would have anything to do.
TEST(IndexStepsRules, AnIndexDroppedByAnEarlierStepIsCreatedAgain)
{
    ComparerPair p;
    addIndex(p.master.Lists(), "IX", Idx{});
    TIdxData* t = addIndex(p.target.Lists(), "IX", Idx{});
    // Pairing comes before the drop, so the index starts out as present on both sides.
    pairIndexes(p);
    t->DropStep(); // as a column's type change releases it
    // Removes what the drop wrote, so the check sees only what the create and alter steps add.
    p.script().Statements.clear();
    CreateIndexes(p.comparer);
    AlterIndexes(p.comparer);
    // One CREATE is expected and no more, so the alter step must not build the index a second
    // time.
    EXPECT_EQ(p.runnable(), QStringList({q("CREATE INDEX IX ON T(C1, C2)")}));
}

// The compared set names no index option. The data holds a new index, one whose activity differs
// and a surplus one, which would otherwise give each of the three steps something to write.
TEST(IndexStepsRules, NothingWhenIndexesAreNotCompared)
{
    ComparerPair p;
    p.comparer.SetCompareObjects({coTable, coDescription});
    addIndex(p.master.Lists(), "IX_NEW", Idx{});
    addIndex(p.master.Lists(), "IX", inactive());
    addIndex(p.target.Lists(), "IX", Idx{});
    addIndex(p.target.Lists(), "IX_OLD", Idx{});
    runIndexSteps(p);
    EXPECT_TRUE(p.texts().isEmpty());
}
