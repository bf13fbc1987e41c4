// Drops that first drop what depends on the dropped object: each comment of the script stands
// right before the statement it describes, not before the drops that made way for it.

#include "DriverOrder.h"
#include "updater/comparer/engine/TableSteps.h"

#include <functional>
#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

struct PlacementCase
{
    const char* name;
    // Builds the live database; the template has table T with column B only.
    std::function<void(StructureBuilder&)> live;
    bool templateHasTable;
    const char* comment;
    // The start of the statement the comment describes.
    const char* statement;
    // A statement the drop writes first to make way.
    const char* madeWay;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class DropCommentPlacement : public ::testing::TestWithParam<PlacementCase>
{
};

// T(A, B, C) with C computed from A, and view V reading column C.
void computedColumnReadByView(StructureBuilder& b)
{
    TTblData* t = b.table(q("T"), {{q("A"), q("INTEGER")},
                                   {q("B"), q("INTEGER")},
                                   {q("C"), q("INTEGER"), false, {}, false, q("(A * 2)")}});
    b.depends(t->FindField(q("C")), t, q("A"));
    TViwData* v = b.view(q("V"), {q("C")}, q("SELECT C FROM T"));
    b.depends(v, t, q("C"));
}

// T(A, B) with view V reading column A.
void columnReadByView(StructureBuilder& b)
{
    TTblData* t = b.table(q("T"), {{q("A"), q("INTEGER")}, {q("B"), q("INTEGER")}});
    TViwData* v = b.view(q("V"), {q("A")}, q("SELECT A FROM T"));
    b.depends(v, t, q("A"));
}

// T(A, B) with view V reading the whole table.
void tableReadByView(StructureBuilder& b)
{
    TTblData* t = b.table(q("T"), {{q("A"), q("INTEGER")}, {q("B"), q("INTEGER")}});
    TViwData* v = b.view(q("V"), {q("A")}, q("SELECT A FROM T"));
    b.depends(v, t);
}

} // namespace

TEST_P(DropCommentPlacement, CommentRightBeforeItsStatement)
{
    const PlacementCase& c = GetParam();
    ComparerPair p;
    setCompared(p, {coTable, coView});
    if (c.templateHasTable)
        p.mb.table(q("T"), {{q("B"), q("INTEGER")}});
    c.live(p.tb);
    pairEverything(p);
    DropColumnsAndTables(p.comparer);
    const QStringList texts = p.texts();
    const QString all = texts.join(q("\n|"));
    const auto at = texts.indexOf(q(c.comment));
    ASSERT_GE(at, 0) << all.toStdString();
    ASSERT_LT(at + 1, texts.size()) << all.toStdString();
    EXPECT_TRUE(texts[at + 1].startsWith(q(c.statement))) << all.toStdString();
    const auto madeWay = texts.indexOf(q(c.madeWay));
    ASSERT_GE(madeWay, 0) << all.toStdString();
    EXPECT_LT(madeWay, at) << all.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropCommentPlacement,
    ::testing::Values(
        PlacementCase{"ComputedColumnDroppedForItsSource", computedColumnReadByView, true,
                      "/* Drop T(C) for drop T(A) */", "ALTER TABLE T DROP C", "DROP VIEW V"},
        PlacementCase{"ColumnHeadingAfterTheComputedColumn", computedColumnReadByView, true,
                      "/* Drop table-fields... */", "ALTER TABLE T DROP A", "ALTER TABLE T DROP C"},
        PlacementCase{"ColumnHeadingAfterTheView", columnReadByView, true,
                      "/* Drop table-fields... */", "ALTER TABLE T DROP A", "DROP VIEW V"},
        PlacementCase{"TableHeadingAfterTheView", tableReadByView, false, "/* Drop tables... */",
                      "DROP TABLE T", "DROP VIEW V"}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
        return std::string(info.param.name);
    });
