/*
 * Drives a DataGrid over a small table and checks what it shows once its rows are grouped by a
 * field. The fixture binds one five-row table to one grid, and its helper turns the grouped model
 * into a list of strings, so a test can compare groups, rows and footers in a single step. Two
 * numberings run side by side: shown rows, which count groups and footers too, and table rows,
 * which the grid and the table's cursor speak of. Tests that send keys or drags, or look at
 * visibility, show the grid first where focus or geometry matters.
 */
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridGroupBox.h"
#include "platform/ui/GridPrinter.h"
#include "support/QStringPrinter.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Kind = platform::GroupedRowsModel::Kind;

// Each test gets a fresh table and grid, so open groups, filters and hidden columns do not carry
// over from one test to the next.
class DataGridGroupingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // KOD has to stay field 0: shown() reads a row's text from field 0, and the expected lists
        // name rows by this code.
        table.addField(QStringLiteral("KOD"), platform::MemFieldType::Integer);
        table.addField(QStringLiteral("SEHIR"), platform::MemFieldType::Text, 30).label =
            QStringLiteral("Şehir");
        table.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float).displayFormat =
            QStringLiteral(",0.00");
        // Table rows are 0 to 4 with codes 1 to 5. By city the sums are Adana 4 + 10 = 14, Bursa 7
        // and İzmir 2.5 + 1 = 3.5, together 24.5. "İzmir" and "izmir" differ only in case and are
        // expected in one group.
        table.appendRows({{1, QStringLiteral("İzmir"), 2.5},
                          {2, QStringLiteral("Adana"), 4},
                          {3, QStringLiteral("izmir"), 1},
                          {4, QStringLiteral("Adana"), 10},
                          {5, QStringLiteral("Bursa"), 7}});
        grid.setTable(&table);
        // No format or other column is given here, so the sums stand under MIKTAR itself and are
        // expected with the field's two decimals.
        grid.addFooterSum(QStringLiteral("MIKTAR"));
        grid.resize(600, 400);
    }

    // The shown rows: a group by its text, a footer by "=" and its sum, a row by its code.
    QStringList shown() const
    {
        QStringList out;
        // The model is null-checked in the loop below, so asking an ungrouped grid that has no
        // such model gives an empty list and not a crash.
        const platform::GroupedRowsModel* m = grid.groupedRows();
        const int sumColumn = grid.model()->columnOfField(QStringLiteral("MIKTAR"));
        for (int r = 0; m && r < m->rowCount(); ++r) {
            switch (m->kind(r)) {
            case Kind::Group:
                out << m->groupText(m->groupOf(r));
                break;
            case Kind::Footer:
                // The grouped model has the grid's own columns, so the column found by field name
                // in the plain model is also where a footer row holds its sum.
                out << QStringLiteral("=") + m->index(r, sumColumn).data().toString();
                break;
            case Kind::Row:
                // A shown row number means nothing to the table; tableRow() translates it first.
                out << table.displayTextAt(m->tableRow(r), 0);
                break;
            }
        }
        return out;
    }

    // The text must match in full, count included: after a filter "Şehir : İzmir (2)" may have
    // become "(1)". A text that is not shown gives -1, which makes an invalid index.
    int shownRowOf(const QString& text) const { return int(shown().indexOf(text)); }

    // Declared before the grid that points to it, so the grid is destroyed first and its table
    // outlives it.
    platform::MemTable table;
    DataGrid grid;
};

TEST_F(DataGridGroupingTest, GroupsStartClosedAndOpenWithEnterShowingRowsAndGroupFooter)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy grouped(&grid, &DataGrid::groupingChanged);
    // The field is found whatever its case, and groupedFields() answers with the declared
    // spelling. This match cannot be the Turkish one, where "i" pairs with "İ" and not with "I".
    grid.groupBy({QStringLiteral("sehir")});
    EXPECT_EQ(grid.groupedFields(), QStringList{QStringLiteral("SEHIR")});
    EXPECT_EQ(grouped.count(), 1);
    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("Şehir : Adana (2)"), QStringLiteral("Şehir : Bursa (1)"),
                           QStringLiteral("Şehir : İzmir (2)")}));
    EXPECT_EQ(grid.currentRow(), -1); // on the group holding the table's current row
    // Table row 0 is in İzmir, the third group, hence shown row 2. The table's cursor stays on
    // record 0 although the grid has no current row.
    EXPECT_EQ(grid.view()->currentIndex().row(), 2);
    EXPECT_EQ(table.recNo(), 0);

    QSignalSpy activated(&grid, &DataGrid::rowActivated);
    grid.view()->setCurrentIndex(grid.groupedRows()->index(0, 1));
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Return); // opens, does not activate
    EXPECT_TRUE(activated.isEmpty());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Şehir : Adana (2)"), QStringLiteral("2"),
                                    QStringLiteral("4"), QStringLiteral("=14,00"),
                                    QStringLiteral("Şehir : Bursa (1)"),
                                    QStringLiteral("Şehir : İzmir (2)")}));

    // Rows below a group speak of table rows: the grid's row, the cursor, the activation.
    QTest::keyClick(grid.view(), Qt::Key_Down);
    // From the Adana group at shown row 0, two steps down reach shown row 2, which is table row 3
    // with code 4.
    QTest::keyClick(grid.view(), Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(table.recNo(), 3);
    EXPECT_EQ(grid.currentValue(QStringLiteral("KOD")).toInt(), 4);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    // The signal carries the table row, 3, not the shown row, 2.
    EXPECT_EQ(activated[0][0].toInt(), 3);

    // Left on the group closes it again; its footer goes with its rows.
    grid.view()->setCurrentIndex(grid.groupedRows()->index(0, 1));
    QTest::keyClick(grid.view(), Qt::Key_Left);
    EXPECT_EQ(shown().size(), 3);
    // The grid's own footer still sums all five rows while every group is closed.
    EXPECT_EQ(grid.footerText(QStringLiteral("MIKTAR")), QLocale().toString(24.5, 'f', 2));

    // An empty list ends the grouping, and the view goes back to the plain model.
    grid.groupBy({});
    EXPECT_FALSE(grid.isGrouped());
    EXPECT_EQ(grid.view()->model(), grid.model());
}

TEST_F(DataGridGroupingTest, GroupFootersFollowTheWindowsChoice)
{
    // A window may group by a column it hides and keep every group's footer in sight.
    grid.setColumnVisible(QStringLiteral("SEHIR"), false);
    grid.groupBy({QStringLiteral("SEHIR")});
    // Always gives closed groups a footer too; without this call a footer came only with an open
    // group, as the test above shows.
    grid.setGroupFooters(platform::GroupedRowsModel::Footers::Always);
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("SEHIR")));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Şehir : Adana (2)"), QStringLiteral("=14,00"),
                                    QStringLiteral("Şehir : Bursa (1)"), QStringLiteral("=7,00"),
                                    QStringLiteral("Şehir : İzmir (2)"), QStringLiteral("=3,50")}));
    grid.setGroupFooters(platform::GroupedRowsModel::Footers::Hidden);
    grid.expandAllGroups();
    EXPECT_EQ(shown().size(), 8); // three groups and five rows, no footer
    // shown() writes "=" for footers alone, and no group text or code here contains it.
    EXPECT_FALSE(shown().join(QString()).contains(QLatin1Char('=')));
}

TEST_F(DataGridGroupingTest, FiltersRegroupTheRowsAndOpenGroupsStayOpen)
{
    grid.groupBy({QStringLiteral("SEHIR")});
    grid.view()->setCurrentIndex(grid.groupedRows()->index(shownRowOf("Şehir : İzmir (2)"), 0));
    grid.view()->setFocus();
    // Right opens the group the cursor is on. It must still be open after each change below,
    // though its count changes.
    QTest::keyClick(grid.view(), Qt::Key_Right);
    grid.setColumnFilterText(QStringLiteral("SEHIR"), QStringLiteral("İ"));
    // "İzmir" and "izmir" both begin with "İ" the Turkish way.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Şehir : İzmir (2)"), QStringLiteral("1"),
                                    QStringLiteral("3"), QStringLiteral("=3,50")}));
    EXPECT_DOUBLE_EQ(grid.footerSum(QStringLiteral("MIKTAR")), 3.5);
    // This filter joins the column filter and does not replace it: of the two İzmir rows, 2.5
    // passes and 1 does not.
    grid.setFilter(QStringLiteral("big"), [](const platform::MemRecord& r) {
        return r.value(QStringLiteral("MIKTAR")).toDouble() > 2;
    });
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Şehir : İzmir (1)"), QStringLiteral("1"),
                                    QStringLiteral("=2,50")}));
    // The new row passes both filters and joins the open group, which keeps the spelling "İzmir":
    // 2.5 + 3 = 5.5.
    table.appendRows({{6, QStringLiteral("İZMİR"), 3}});
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Şehir : İzmir (2)"), QStringLiteral("1"),
                                    QStringLiteral("6"), QStringLiteral("=5,50")}));
}

TEST_F(DataGridGroupingTest, SearchAndSetCurrentRowOpenTheGroupOfTheRowTheyReach)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.groupBy({QStringLiteral("SEHIR")});
    grid.view()->setCurrentIndex(grid.groupedRows()->index(0, 0)); // the KOD column
    // The search runs in the current column, here KOD, and finds code 5 at table row 4 inside the
    // closed Bursa group.
    EXPECT_TRUE(grid.searchIncremental(QStringLiteral("5")));
    EXPECT_EQ(grid.currentRow(), 4);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Şehir : Adana (2)"),
                                    QStringLiteral("Şehir : Bursa (1)"), QStringLiteral("5"),
                                    QStringLiteral("=7,00"), QStringLiteral("Şehir : İzmir (2)")}));
    grid.setCurrentRow(2);
    EXPECT_EQ(grid.currentValue(QStringLiteral("KOD")).toInt(), 3);
    // İzmir is group 2 counting from 0, although its shown row is 4 now that Bursa is open above
    // it.
    EXPECT_TRUE(grid.groupedRows()->isExpanded(2));
}

TEST_F(DataGridGroupingTest, CtrlGTogglesTheBoxWhichHintsUntilAColumnIsGrouped)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto* box = grid.findChild<DataGridGroupBox*>(QStringLiteral("GroupBox"));
    ASSERT_NE(box, nullptr);
    // A widget counts as visible only when its parents are shown, so without the show() above this
    // check would prove nothing.
    EXPECT_FALSE(box->isVisible());
    QSignalSpy spy(&grid, &DataGrid::groupBoxVisibleChanged);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(grid.isGroupBoxVisible());
    EXPECT_TRUE(box->isVisible());
    auto* hint = box->findChild<QLabel*>(QStringLiteral("GroupBoxHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(),
              QStringLiteral("Bir kolona göre gruplamak için grup başlığını buraya sürükleyin"));
    EXPECT_TRUE(hint->isVisible());
    grid.groupBy({QStringLiteral("SEHIR")});
    EXPECT_FALSE(hint->isVisible());
    auto* button = box->findChild<QLabel*>(QStringLiteral("GroupSEHIR"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Şehir"));
    QTest::keyClick(grid.view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(grid.isGrouped()); // hiding the box keeps the grouping
    // One signal for each Ctrl+G; grouping by a column in between sends none.
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(DataGridGroupingTest, DraggingATitleIntoTheBoxGroupsAndDraggingItsButtonOutUngroups)
{
    grid.setColumnWidth(QStringLiteral("SEHIR"), 150);
    grid.setColumnVisible(QStringLiteral("KOD"), false);
    grid.setGroupBoxVisible(true);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.view()->horizontalHeader();
    auto* box = grid.findChild<DataGridGroupBox*>(QStringLiteral("GroupBox"));
    const int column = grid.model()->columnOfField(QStringLiteral("SEHIR"));
    // 20 pixels into the title keeps the press clear of the section's edge, where a drag would
    // resize the column.
    const QPoint title(header->sectionViewportPosition(column) + 20, header->height() / 2);
    // Over the box, straight above the last column: the header alone would move it there.
    const int last = grid.model()->columnOfField(QStringLiteral("MIKTAR"));
    // Drag points are in the header viewport's coordinates because the header receives the press
    // and goes on receiving the moves, even with the mouse over the box.
    const QPoint inBox(
        header->sectionViewportPosition(last) + header->sectionSize(last) - 5,
        header->viewport()->mapFromGlobal(box->mapToGlobal(box->rect().center())).y());
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, title);
    // A short first move, 15 pixels counted along both axes, gets past Qt's usual start distance
    // of 10, so the next move is already part of a drag.
    QTest::mouseMove(header->viewport(), title + QPoint(10, -5));
    QTest::mouseMove(header->viewport(), inBox);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, inBox);
    // Lets the event loop run once, so work queued by the drop is done before the checks.
    QTest::qWait(0);
    EXPECT_EQ(grid.groupedFields(), QStringList{QStringLiteral("SEHIR")});
    // The column stays where it was, as wide as it was, and the hidden one stays hidden.
    EXPECT_EQ(grid.fieldsInViewOrder(), (QStringList{QStringLiteral("KOD"), QStringLiteral("SEHIR"),
                                                     QStringLiteral("MIKTAR")}));
    EXPECT_EQ(grid.columnWidth(QStringLiteral("SEHIR")), 150);
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("KOD")));

    auto* button = box->findChild<QLabel*>(QStringLiteral("GroupSEHIR"));
    ASSERT_NE(button, nullptr);
    // A point over the grid's rows, well outside the box, given in the button's own coordinates
    // since the button gets the mouse events.
    const QPoint out = button->mapFromGlobal(grid.view()->viewport()->mapToGlobal(QPoint(50, 80)));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(button, out);
    QTest::mouseRelease(button, Qt::LeftButton, {}, out);
    EXPECT_TRUE(grid.groupedFields().isEmpty());
    EXPECT_FALSE(grid.isGrouped());
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("KOD")));
}

TEST_F(DataGridGroupingTest, AHiddenFieldsSumShowsUnderAnotherColumnAlsoPerGroup)
{
    DataGrid other;
    platform::MemTable t;
    t.addField(QStringLiteral("SEHIR"), platform::MemFieldType::Text, 30);
    t.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float);
    t.addField(QStringLiteral("TUTAR"), platform::MemFieldType::Float).displayFormat =
        QStringLiteral(",0.00");
    t.appendRows({{QStringLiteral("A"), 1, 100}, {QStringLiteral("A"), 2, 50.5}});
    other.setTable(&t);
    other.setColumnVisible(QStringLiteral("TUTAR"), false);
    // The arguments are the summed field, the format and the column to show the sum under. TUTAR
    // is hidden, so its sum needs a visible column to stand in.
    other.addFooterSum(QStringLiteral("TUTAR"), QStringLiteral(",0.00"), QStringLiteral("MIKTAR"));
    // The label is named after the column it stands under, not after the field it sums.
    auto* label = other.findChild<QLabel*>(QStringLiteral("FooterMIKTAR"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QLocale().toString(150.5, 'f', 2));
    EXPECT_EQ(other.footerFieldUnder(QStringLiteral("MIKTAR")), QStringLiteral("TUTAR"));
    other.groupBy({QStringLiteral("SEHIR")});
    other.expandAllGroups();
    const platform::GroupedRowsModel* m = other.groupedRows();
    // One group, its two rows and its footer make four shown rows, with the footer last at 3.
    ASSERT_EQ(m->rowCount(), 4);
    ASSERT_EQ(m->kind(3), Kind::Footer);
    // The footer cell under MIKTAR holds 100 + 50.5 = 150.5 from TUTAR, not MIKTAR's own 1 + 2.
    EXPECT_EQ(m->index(3, other.model()->columnOfField(QStringLiteral("MIKTAR"))).data().toString(),
              QLocale().toString(150.5, 'f', 2));
}

TEST_F(DataGridGroupingTest, PrintingAGroupedGridPrintsWhatItShows)
{
    grid.groupBy({QStringLiteral("SEHIR")});
    grid.view()->setCurrentIndex(grid.groupedRows()->index(0, 0));
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Right); // Adana open, the others closed
    GridPrinter printer(grid);
    const auto pages = printer.paginate(50);
    ASSERT_EQ(pages.size(), 1);
    const QString n4 = QLocale().toString(4.0, 'f', 2);
    const QString n10 = QLocale().toString(10.0, 'f', 2);
    // A group prints as a single cell, a row as one cell per column, and a group footer with
    // blanks in the columns that have no sum.
    EXPECT_EQ(pages[0].rows,
              (QVector<QStringList>{{QStringLiteral("Şehir : Adana (2)")},
                                    {QStringLiteral("2"), QStringLiteral("Adana"), n4},
                                    {QStringLiteral("4"), QStringLiteral("Adana"), n10},
                                    {QString(), QString(), QLocale().toString(14.0, 'f', 2)},
                                    {QStringLiteral("Şehir : Bursa (1)")},
                                    {QStringLiteral("Şehir : İzmir (2)")}}));
    // The page total covers closed groups as well: 24.5, not the 14 of the rows printed.
    EXPECT_EQ(pages[0].totals,
              (QStringList{QString(), QString(), QLocale().toString(24.5, 'f', 2)}));
}

} // namespace
