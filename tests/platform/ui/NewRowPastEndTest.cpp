// Enter past the last cell of a grid whose window takes rows as they are typed opens a new row
// with the cursor in its first cell; a last row with nothing in it (or one its window refuses)
// opens none and the next control takes the keyboard. A list box in a cell gives the keyboard
// back to the grid when Enter in it moves on.
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterTableWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The window around a grid, the control after it, the keys a clerk types.
class NewRowWindow
{
public:
    NewRowWindow() { layout = new QVBoxLayout(window.get()); }
    void show(QWidget* grid)
    {
        layout->addWidget(grid);
        after = new QLineEdit(window.get()); // after the grid in the tab order
        layout->addWidget(after);
        window->resize(500, 300);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
    }
    static void key(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
    }
    static void type(const QString& text)
    {
        // Each key to the widget that has the keyboard: the first opens the cell's editor.
        for (const QChar c : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QCoreApplication::processEvents();
        }
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QVBoxLayout* layout = nullptr;
    QLineEdit* after = nullptr;
};

// Two columns, the first a list box: each row's box and a text cell.
void addBoxRow(EnterTableWidget* grid)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    auto* box = new QComboBox(grid);
    box->addItems({QString(), QStringLiteral("KALEM"), QStringLiteral("VİDA")});
    grid->setCellWidget(row, 0, box);
    grid->setItem(row, 1, new QTableWidgetItem);
}

TEST(NewRowPastEnd, ATableWidgetOpensTheRowItsWindowAllowsAndRefusesAnEmptyOne)
{
    NewRowWindow w;
    auto* grid = new EnterTableWidget(0, 2, nullptr);
    addBoxRow(grid);
    grid->setNewRowPastEnd([grid] {
        if (grid->item(grid->rowCount() - 1, 1)->text().isEmpty())
            return false; // the row left is not a line yet
        addBoxRow(grid);
        return true;
    });
    w.show(grid);
    grid->setCurrentCell(0, 0);
    // The box takes the focus its cell is the current one: Enter in it moves the grid on.
    grid->cellWidget(0, 0)->setFocus();
    w.type(QStringLiteral("V"));
    w.key(Qt::Key_Return);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "the typed keys go to the cell, not the box";
    w.type(QStringLiteral("vida"));
    w.key(Qt::Key_Return);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("vida"));
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_EQ(QApplication::focusWidget(), grid->cellWidget(1, 0));
    // Through the new row with nothing typed: no third row, the next control.
    w.key(Qt::Key_Return);
    w.key(Qt::Key_Return);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_NE(QApplication::focusWidget(), grid) << "the keyboard has left the cells";
}

class DataGridNewRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.addField(QStringLiteral("AD"), platform::MemFieldType::Text, 30).label =
            QStringLiteral("Adı");
        table.addField(QStringLiteral("ORAN"), platform::MemFieldType::Text, 10).label =
            QStringLiteral("Oran");
        table.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
        grid = new DataGrid;
        grid->setTable(&table);
        grid->setReadOnly(false);
    }

    platform::MemTable table;
    NewRowWindow w;
    DataGrid* grid = nullptr;
};

TEST_F(DataGridNewRow, AnEmptyGridShowsTheRowToTypeIntoAndEachTypedRowOpensTheNext)
{
    grid->setNewRowPastEnd(true);
    ASSERT_EQ(table.recordCount(), 1) << "the row the first one is typed into";
    w.show(grid);
    QTableView* view = grid->view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    for (int row = 0; row < 2; ++row) {
        w.type(QStringLiteral("KDV%1").arg(row));
        w.key(Qt::Key_Return);
        w.type(QString::number(row + 1));
        w.key(Qt::Key_Return);
        ASSERT_EQ(table.recordCount(), row + 2);
        EXPECT_EQ(view->currentIndex(), view->model()->index(row + 1, 0));
        EXPECT_EQ(QApplication::focusWidget(), view);
    }
    EXPECT_EQ(table.valueAt(1, 0).toString(), QStringLiteral("KDV1"));
    // The new row left empty opens no other.
    w.key(Qt::Key_Return);
    w.key(Qt::Key_Return);
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_NE(QApplication::focusWidget(), view) << "the keyboard has left the grid";
}

TEST_F(DataGridNewRow, AGridWithoutItLeavesForTheNextControl)
{
    table.appendRows({{QStringLiteral("KDV"), QStringLiteral("20"), 1}});
    w.show(grid);
    QTableView* view = grid->view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 1));
    w.key(Qt::Key_Return);
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_NE(QApplication::focusWidget(), view) << "the keyboard has left the grid";
}

} // namespace
