/*
 * Checks how datagridgroups::build turns the visible rows of a MemTable into a flat list of
 * groups. Rows go into the fixture's table, build groups them by the named fields, and seen() cuts
 * the result down to level, text, count and sum so that a test compares the whole list at once. A
 * parent stands directly before its subgroups, and parent, groups and rows tie the entries
 * together by index. The later tests cover a filter, agreement with the table's own sum, and input
 * that gives no groups.
 */
#include "platform/DataGridGroups.h"
#include "platform/MemTable.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// A group as the tests read it: its value as shown, its number of rows and its sum.
struct Seen
{
    int level;
    QString text;
    int count;
    double sum;
    // Sums are compared with == and no tolerance, so a binary residue in a sum fails the test.
    bool operator==(const Seen& o) const
    {
        return level == o.level && text == o.text && count == o.count && sum == o.sum;
    }
};

// GoogleTest finds this through the namespace of Seen and prints the values with it when a
// comparison fails.
void PrintTo(const Seen& s, std::ostream* os)
{
    *os << "{" << s.level << ", " << s.text.toStdString() << ", " << s.count << ", " << s.sum
        << "}";
}

class DataGridGroupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.addField(QStringLiteral("SEHIR"), platform::MemFieldType::Text, 30);
        table.addField(QStringLiteral("TARIH"), platform::MemFieldType::Date);
        table.addField(QStringLiteral("TUTAR"), platform::MemFieldType::Float);
    }

    QVector<Seen> seen(const QStringList& fields) const
    {
        QVector<Seen> out;
        for (const platform::DataGridGroup& g :
             datagridgroups::build(table, fields, {QStringLiteral("TUTAR")}))
            out.append({g.level, g.text, g.count, g.sum(QStringLiteral("TUTAR"))});
        return out;
    }

    platform::MemTable table;
    const QDate day{2026, 12, 14};
};

TEST_F(DataGridGroupsTest, TextsGroupByTurkishCaseInTurkishOrderEmptyFirst)
{
    // The amounts are powers of two, so a sum tells which rows went into a group: 18 is 2 + 16,
    // the two spellings of IRMAK, and 9 is 1 + 8. The field is asked for as sehir, so its name
    // matches without regard to case.
    table.appendRows({{QStringLiteral("istanbul"), day, 1},
                      {QStringLiteral("IRMAK"), day, 2},
                      {QStringLiteral("Çorum"), day, 4},
                      {QStringLiteral("İSTANBUL"), day, 8},
                      {QStringLiteral("ırmak"), day, 16},
                      {QStringLiteral("irmak"), day, 32},
                      {QString(), day, 64},
                      {QStringLiteral("Denizli"), day, 128}});
    // Each group shows the text of its first row; "irmak" is not "IRMAK" the Turkish way.
    EXPECT_EQ(seen({QStringLiteral("sehir")}),
              (QVector<Seen>{{0, QString(), 1, 64},
                             {0, QStringLiteral("Çorum"), 1, 4},
                             {0, QStringLiteral("Denizli"), 1, 128},
                             {0, QStringLiteral("IRMAK"), 2, 18},
                             {0, QStringLiteral("irmak"), 1, 32},
                             {0, QStringLiteral("istanbul"), 2, 9}}));
}

TEST_F(DataGridGroupsTest, NestedGroupsCountAndSumTheirRowsAndKeepTheTablesOrderInside)
{
    table.appendRows({{QStringLiteral("B"), day.addDays(1), 1},
                      {QStringLiteral("A"), day.addDays(1), 2},
                      {QStringLiteral("B"), day, 4},
                      {QStringLiteral("B"), day.addDays(1), 8},
                      {QStringLiteral("A"), day, 16}});
    // Built by the same fields as seen() below, so the indexes agree: 0 is A, 3 is B, and 4 and 5
    // are the two days of B.
    const auto groups =
        datagridgroups::build(table, {QStringLiteral("SEHIR"), QStringLiteral("TARIH")}, {});
    EXPECT_EQ(seen({QStringLiteral("SEHIR"), QStringLiteral("TARIH")}),
              (QVector<Seen>{{0, QStringLiteral("A"), 2, 18},
                             {1, table.field(1).displayText(day), 1, 16},
                             {1, table.field(1).displayText(day.addDays(1)), 1, 2},
                             {0, QStringLiteral("B"), 3, 13},
                             {1, table.field(1).displayText(day), 1, 4},
                             {1, table.field(1).displayText(day.addDays(1)), 2, 9}}));
    // The checks below index up to 5, so a shorter list has to stop the test here.
    ASSERT_EQ(groups.size(), 6);
    EXPECT_EQ(datagridgroups::topGroups(groups), (QVector<int>{0, 3}));
    EXPECT_EQ(groups[3].groups, (QVector<int>{4, 5}));
    // Rows hang on the innermost groups: B counts 3 rows but reaches them through groups 4 and 5.
    EXPECT_TRUE(groups[3].rows.isEmpty());
    EXPECT_EQ(groups[5].rows, (QVector<int>{0, 3})); // table order inside the group
    EXPECT_EQ(groups[5].parent, 3);
}

TEST_F(DataGridGroupsTest, OnlyRowsThatPassTheFilterAreGroupedAndSumsAgreeWithTheFooter)
{
    table.appendRows({{QStringLiteral("A"), day, 0.1},
                      {QStringLiteral("A"), day, 0.2},
                      {QStringLiteral("A"), day, 0.7},
                      {QStringLiteral("B"), day, 5}});
    // The row of B holds 5 and fails this test, so B gets no group at all instead of one with a
    // count of 0.
    table.setFilter([](const platform::MemRecord& r) {
        return r.value(QStringLiteral("TUTAR")).toDouble() < 1;
    });
    const auto groups =
        datagridgroups::build(table, {QStringLiteral("SEHIR")}, {QStringLiteral("TUTAR")});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].count, 3);
    // Ten-thousandths: exactly 1 as the table's own sum, not 0.9999999999999999.
    EXPECT_EQ(groups[0].sum(QStringLiteral("TUTAR")), table.sum(QStringLiteral("TUTAR")));
    EXPECT_EQ(groups[0].sum(QStringLiteral("TUTAR")), 1.0);
}

TEST_F(DataGridGroupsTest, NothingToGroupByGivesNoGroups)
{
    table.appendRows({{QStringLiteral("A"), day, 1}});
    EXPECT_TRUE(datagridgroups::build(table, {}, {}).isEmpty());
    // An unknown field gives no groups here, while MemTable::value throws for one.
    EXPECT_TRUE(datagridgroups::build(table, {QStringLiteral("YOK")}, {}).isEmpty());
    table.emptyTable();
    EXPECT_TRUE(datagridgroups::build(table, {QStringLiteral("SEHIR")}, {}).isEmpty());
}

} // namespace
