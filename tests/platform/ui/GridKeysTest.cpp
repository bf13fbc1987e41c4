// One keyboard for every grid that is typed into, driven by keys: typing or a double-click
// edits the selected cell, Enter and Tab commit and move on to the next editable cell (hidden
// and read-only ones passed over), a window's own choice of the next cell wins, and a click on
// another row while editing leaves the cursor where it was clicked.
#include "platform/ui/EnterGrid.h"
#include "platform/ui/EnterTableWidget.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

constexpr int kRows = 3, kColumns = 5;
constexpr int kReadOnly = 1, kHidden = 2; // columns the cursor passes over

// The two kinds of grid behind one face: cell text and read-only cells.
struct Grid
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QTableView* view = nullptr;
    QLineEdit* after = nullptr; // the control after the grid
    std::function<QString(int, int)> text;
};

Grid tableWidget()
{
    Grid g;
    auto* table = new EnterTableWidget(kRows, kColumns, g.window.get());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem;
            if (c == kReadOnly)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(r, c, item);
        }
    g.view = table;
    g.text = [table](int r, int c) { return table->item(r, c)->text(); };
    return g;
}

Grid modelGrid()
{
    Grid g;
    auto* model = new QStandardItemModel(kRows, kColumns, g.window.get());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QStandardItem;
            item->setEditable(c != kReadOnly);
            model->setItem(r, c, item);
        }
    auto* grid = new EnterGrid(g.window.get());
    grid->setModel(model);
    g.view = grid;
    g.text = [model](int r, int c) { return model->item(r, c)->text(); };
    return g;
}

struct GridKind
{
    const char* name;
    Grid (*make)();
};

void PrintTo(const GridKind& k, std::ostream* os)
{
    *os << k.name;
}

class GridKeys : public ::testing::TestWithParam<GridKind>
{
protected:
    void SetUp() override
    {
        g = GetParam().make();
        g.view->setColumnHidden(kHidden, true);
        g.view->setGeometry(0, 0, 500, 150);
        g.after = new QLineEdit(g.window.get());
        g.after->setGeometry(0, 160, 100, 20);
        g.window->show();
        g.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(g.window.get()));
        g.view->setFocus();
        g.view->setCurrentIndex(g.view->model()->index(0, 0));
    }
    QModelIndex current() const { return g.view->currentIndex(); }
    bool editorOpen() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus != g.view && g.view->isAncestorOf(focus);
    }
    // Keys to the widget that has the keyboard, as a clerk's keys go.
    void key(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
    }
    void type(const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QCoreApplication::processEvents();
        }
    }

    Grid g;
};

TEST_P(GridKeys, TypingEditsTheSelectedCellAndEnterOrTabMovesOnPastReadOnlyAndHiddenCells)
{
    for (Qt::Key moveOn : {Qt::Key_Return, Qt::Key_Tab}) {
        g.view->setCurrentIndex(g.view->model()->index(0, 0));
        type(QStringLiteral("8690001"));
        EXPECT_TRUE(editorOpen());
        key(moveOn);
        EXPECT_EQ(g.text(0, 0), QStringLiteral("8690001"));
        // Column 1 is read-only, column 2 hidden: the next cell the clerk fills is column 3.
        EXPECT_EQ(current(), g.view->model()->index(0, 3)) << moveOn;
        EXPECT_FALSE(editorOpen()) << "the next cell waits for typing";
        // Typing replaces what the cell had.
        type(QStringLiteral("5"));
        key(moveOn);
        EXPECT_EQ(g.text(0, 3), QStringLiteral("5"));
        EXPECT_EQ(current(), g.view->model()->index(0, 4));
        // Without an editor too; past the row's last cell to the next row's first.
        key(moveOn);
        EXPECT_EQ(current(), g.view->model()->index(1, 0)) << moveOn;
    }
}

// A clerk who types ahead of the screen: the keys after Enter go into the next cell, as they do
// when the clerk waits for the cursor to move (the editor is committed at once, not when the
// event loop comes round).
TEST_P(GridKeys, KeysTypedAheadOfEnterGoIntoTheNextCells)
{
    for (const bool pauses : {true, false}) {
        SCOPED_TRACE(pauses ? "with pauses" : "at once");
        const int row = pauses ? 1 : 2;
        g.view->setCurrentIndex(g.view->model()->index(row, 0));
        for (const QString& text :
             {QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("56")}) {
            for (const QChar c : text) {
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
                if (pauses)
                    QCoreApplication::processEvents();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (pauses)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(g.text(row, 0), QStringLiteral("12"));
        EXPECT_EQ(g.text(row, 3), QStringLiteral("34"));
        EXPECT_EQ(g.text(row, 4), QStringLiteral("56"));
        EXPECT_FALSE(editorOpen());
    }
}

TEST_P(GridKeys, PastTheLastCellTheNextControlTakesTheKeyboard)
{
    g.view->setCurrentIndex(g.view->model()->index(kRows - 1, 4));
    type(QStringLiteral("7"));
    key(Qt::Key_Tab);
    EXPECT_EQ(g.text(kRows - 1, 4), QStringLiteral("7"));
    EXPECT_EQ(QApplication::focusWidget(), g.after);
}

TEST_P(GridKeys, ADoubleClickEditsTheCell)
{
    const QModelIndex cell = g.view->model()->index(1, 3);
    const QPoint at = g.view->visualRect(cell).center();
    QTest::mouseClick(g.view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g.view->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(editorOpen());
    type(QStringLiteral("12"));
    key(Qt::Key_Return);
    EXPECT_EQ(g.text(1, 3), QStringLiteral("12"));
}

TEST_P(GridKeys, TheWindowsChoiceOfTheNextCellWins)
{
    // A window that sends the cursor to the quantity after a barcode does it once the grid has
    // moved, as the document windows do.
    QObject::connect(g.view->model(), &QAbstractItemModel::dataChanged, g.window.get(),
                     [this](const QModelIndex& changed) {
                         if (changed.column() == 0 && !changed.data().toString().isEmpty())
                             QTimer::singleShot(0, g.window.get(), [this, changed] {
                                 g.view->setCurrentIndex(g.view->model()->index(changed.row(), 4));
                             });
                     });
    for (Qt::Key moveOn : {Qt::Key_Return, Qt::Key_Tab}) {
        g.view->setCurrentIndex(g.view->model()->index(0, 0));
        type(moveOn == Qt::Key_Tab ? QStringLiteral("B1") : QStringLiteral("B2"));
        key(moveOn);
        QCoreApplication::processEvents();
        EXPECT_EQ(current(), g.view->model()->index(0, 4)) << moveOn;
        EXPECT_FALSE(editorOpen());
        // The quantity typed goes into the quantity.
        type(QStringLiteral("3"));
        key(Qt::Key_Return);
        EXPECT_EQ(g.text(0, 4), QStringLiteral("3"));
        EXPECT_EQ(g.text(0, 3), QString());
    }
}

TEST_P(GridKeys, MovingToAnotherRowWhileEditingKeepsTheCursorThere)
{
    type(QStringLiteral("A"));
    ASSERT_TRUE(editorOpen());
    const QModelIndex clicked = g.view->model()->index(2, 3);
    QTest::mouseClick(g.view->viewport(), Qt::LeftButton, {}, g.view->visualRect(clicked).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(g.text(0, 0), QStringLiteral("A"));
    EXPECT_EQ(current(), clicked);
}

INSTANTIATE_TEST_SUITE_P(Grids, GridKeys,
                         ::testing::Values(GridKind{"TableWidget", &tableWidget},
                                           GridKind{"ModelGrid", &modelGrid}),
                         [](const ::testing::TestParamInfo<GridKind>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
