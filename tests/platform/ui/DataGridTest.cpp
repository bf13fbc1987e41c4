/*
 * Checks an ungrouped DataGrid against a four-row table: filters, footer sums, column layout,
 * search and keys. Filters act on the table itself, so tests read their effect from its record
 * count, and the footer sums follow the rows that are left. Layout is saved and put back column by
 * column under an id. The last test builds its own windows, since what Esc does there depends on
 * the window around the grid.
 */
#include "platform/ui/DataGrid.h"
#include "platform/MemTableModel.h"
#include "platform/ui/EscapeCloses.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.addField(QStringLiteral("KOD"), platform::MemFieldType::Integer);
        table.addField(QStringLiteral("AD"), platform::MemFieldType::Text, 30).label =
            QStringLiteral("Adı");
        table.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float).displayFormat =
            QStringLiteral(",0.00");
        // The amounts add up to 2.5 + 4 - 1 + 10 = 15.5. The names mix dotted and dotless i so
        // that a filter without Turkish case rules would miss some.
        table.appendRows({{1, QStringLiteral("ıspanak"), 2.5},
                          {2, QStringLiteral("İNCİR"), 4},
                          {3, QStringLiteral("incir reçeli"), -1},
                          {4, QStringLiteral("KARPUZ"), 10}});
        grid.setTable(&table);
        // The id differs from the field name on purpose: saved layouts carry the id, while the
        // grid's other calls here take the field name.
        grid.setColumnId(QStringLiteral("AD"), QStringLiteral("GridAD"));
        grid.resize(600, 300);
    }

    // Declared before the grid, so it is still there when the grid is destroyed.
    platform::MemTable table;
    DataGrid grid;
};

TEST_F(DataGridTest, FilterRowMatchesTheBeginningByTurkishCaseAndCombinesWithNamedFilters)
{
    grid.setColumnFilterText(QStringLiteral("AD"), QStringLiteral("inc"));
    EXPECT_EQ(table.recordCount(), 2); // İNCİR and incir reçeli, not ıspanak
    grid.setFilter(QStringLiteral("positive"), [](const platform::MemRecord& r) {
        return r.value(QStringLiteral("MIKTAR")).toDouble() > 0;
    });
    EXPECT_EQ(table.recordCount(), 1);
    // The two names that match have 4 and -1; the named filter drops the negative one.
    EXPECT_EQ(grid.footerSum(QStringLiteral("MIKTAR")), 4);
    grid.setColumnFilterText(QStringLiteral("AD"), QString());
    EXPECT_EQ(table.recordCount(), 3);
    // A null predicate removes the filter of that name, as an empty text above clears a column's.
    grid.setFilter(QStringLiteral("positive"), nullptr);
    EXPECT_EQ(table.recordCount(), 4);
}

TEST_F(DataGridTest, CtrlFTogglesTheFilterRowAndTypingInItFilters)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy spy(&grid, &DataGrid::filterRowVisibleChanged);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(grid.isFilterRowVisible());
    auto* box = grid.findChild<QLineEdit*>(QStringLiteral("FilterAD"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    QTest::keyClicks(box, QStringLiteral("kar"));
    // Only KARPUZ begins with "kar", and the count has changed with no Enter pressed.
    EXPECT_EQ(table.recordCount(), 1);
    QTest::keyClick(grid.view(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(grid.isFilterRowVisible());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(DataGridTest, FooterFollowsTheRowsAndTheFilter)
{
    grid.addFooterSum(QStringLiteral("MIKTAR"), QStringLiteral(",0.00"));
    auto* label = grid.findChild<QLabel*>(QStringLiteral("FooterMIKTAR"));
    ASSERT_NE(label, nullptr);
    EXPECT_DOUBLE_EQ(grid.footerSum(QStringLiteral("MIKTAR")), 15.5);
    EXPECT_EQ(label->text(), grid.footerText(QStringLiteral("MIKTAR")));
    table.appendRows({{5, QStringLiteral("ELMA"), 0.25}});
    EXPECT_DOUBLE_EQ(grid.footerSum(QStringLiteral("MIKTAR")), 15.75);
    // KARPUZ alone begins with "K"; "ıspanak" merely ends with one. The sum falls from 15.75 to
    // 10.
    grid.setColumnFilterText(QStringLiteral("AD"), QStringLiteral("K"));
    EXPECT_DOUBLE_EQ(grid.footerSum(QStringLiteral("MIKTAR")), 10);
    EXPECT_EQ(label->text(), grid.footerText(QStringLiteral("MIKTAR")));
}

TEST_F(DataGridTest, LayoutSurvivesReloadsAndResetBringsBackTheDesignedOne)
{
    grid.setColumnVisible(QStringLiteral("KOD"), false);
    grid.setColumnWidth(QStringLiteral("AD"), 222);
    // Moves the last column to the front. Hidden KOD keeps its place in the order, between MIKTAR
    // and AD.
    grid.setColumnIndex(QStringLiteral("MIKTAR"), 0);
    // Empties and refills the table under the same grid; widths, order and hidden columns must not
    // be rebuilt from the fields.
    table.emptyTable();
    table.appendRows({{9, QStringLiteral("YENİ"), 1}});

    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("KOD")));
    EXPECT_EQ(grid.columnWidth(QStringLiteral("AD")), 222);
    EXPECT_EQ(grid.fieldsInViewOrder(),
              (QStringList{QStringLiteral("MIKTAR"), QStringLiteral("KOD"), QStringLiteral("AD")}));

    const auto saved = grid.columnLayout();
    ASSERT_EQ(saved.size(), 3);
    // The saved list is in field order, not view order: entry 1 is AD, and entry 2 is MIKTAR with
    // view index 0.
    EXPECT_EQ(saved[1].id, QStringLiteral("GridAD"));
    EXPECT_EQ(saved[1].width, 222);
    EXPECT_EQ(saved[2].index, 0);

    grid.resetColumnLayout();
    EXPECT_TRUE(grid.isColumnVisible(QStringLiteral("KOD")));
    EXPECT_EQ(grid.fieldsInViewOrder(),
              (QStringList{QStringLiteral("KOD"), QStringLiteral("AD"), QStringLiteral("MIKTAR")}));

    // Applying the entries one by one must end in the saved state, even though each one may move
    // the columns already placed.
    for (const auto& l : saved)
        EXPECT_TRUE(grid.applyColumnLayout(l));
    EXPECT_EQ(grid.columnWidth(QStringLiteral("AD")), 222);
    // An id that no column has is refused with false.
    EXPECT_FALSE(grid.applyColumnLayout({QStringLiteral("NoSuchColumn"), true, 10, 0}));
}

TEST_F(DataGridTest, IncrementalSearchActivationAndEscape)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentRow(0);
    // The search looks in the current column, so the cursor is put on AD first.
    grid.view()->setCurrentIndex(grid.model()->index(0, grid.model()->columnOfField("AD")));
    EXPECT_TRUE(grid.searchIncremental(QStringLiteral("kar")));
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(table.recNo(), 3); // the table's cursor follows the grid
    EXPECT_FALSE(grid.searchIncremental(QStringLiteral("zzz")));

    QSignalSpy activated(&grid, &DataGrid::rowActivated);
    QSignalSpy escaped(&grid, &DataGrid::escapePressed);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    // The row activated is the one the search reached; the failed search for "zzz" did not move
    // it.
    EXPECT_EQ(activated[0][0].toInt(), 3);
    QTest::keyClick(grid.view(), Qt::Key_Escape);
    EXPECT_EQ(escaped.count(), 1);
}

// Esc with the focus in a grid nobody asked for it closes the window, a dialog as well as a
// window that closes on Esc, whether the grid is a list or typed into.
TEST_F(DataGridTest, EscapeInAGridClosesItsWindow)
{
    // The four cases pair both kinds of window with both kinds of grid, as either could swallow
    // the key.
    struct Case
    {
        const char* name;
        bool dialog;
        bool readOnly;
    };
    for (const Case& c :
         {Case{"list grid in a dialog", true, true}, Case{"typed grid in a dialog", true, false},
          Case{"list grid in a window", false, true},
          Case{"typed grid in a window", false, false}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window;
        if (c.dialog)
            window = std::make_unique<QDialog>();
        else {
            // A plain widget does not close on Esc by itself as a QDialog does, so it is given
            // that behaviour here.
            window = std::make_unique<QWidget>();
            closeOnEscape(window.get());
        }
        platform::MemTable rows;
        rows.addField(QStringLiteral("AD"), platform::MemFieldType::Text, 30);
        rows.appendRows({{QStringLiteral("MERKEZ")}});
        auto* inWindow = new DataGrid(window.get());
        inWindow->setTable(&rows);
        inWindow->setReadOnly(c.readOnly);
        (new QVBoxLayout(window.get()))->addWidget(inWindow);
        window->show();
        window->activateWindow();
        // Without an active window the grid would not get the keyboard focus set below.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        inWindow->view()->setFocus();
        inWindow->setCurrentRow(0);
        QTest::keyClick(inWindow->view(), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }
}

} // namespace
