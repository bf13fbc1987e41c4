// The line grid of the document windows: columns known by the window's enum whatever their
// order on screen, a cell the clerk types into reported with its line and column, and the
// cells the window writes itself never taken for typing.
#include "platform/ui/LineGrid.h"
#include "support/GridTyping.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidgetItem>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace {

// Declared in another order than the grid shows them: the grid goes by the value, not by its
// place.
enum class Col {
    // Amount has the value 0 but stands at position 3 on screen, and Code has the value 3 but
    // stands at 0. Name, Price and Note have the same number both ways, so a mix-up of value and
    // position shows only on Code and Amount.
    Amount,
    Name,
    Price,
    Code,
    Note,
};

struct Typed
{
    int row;
    Col column;
    QString text;
    // Lets a test compare the whole list of reports at once, so a missing, extra or misplaced one
    // fails it.
    bool operator==(const Typed& o) const
    {
        return row == o.row && column == o.column && text == o.text;
    }
};

struct Entered
{
    int row;
    Col column;
    bool operator==(const Entered& o) const { return row == o.row && column == o.column; }
};

// Found by GoogleTest through the type's namespace and used when a comparison fails. The column is
// printed as its enum value, not its place on screen: Code appears as 3.
void PrintTo(const Typed& t, std::ostream* os)
{
    *os << "row " << t.row << " column " << static_cast<int>(t.column) << " \""
        << t.text.toStdString() << '"';
}

void PrintTo(const Entered& e, std::ostream* os)
{
    *os << "row " << e.row << " column " << static_cast<int>(e.column);
}

class LineGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using platform::LineColumn;
        // The order of this list is the order on screen, and each entry ties a position to its
        // enum value.
        grid = new platform::LineGrid<Col>(
            {LineColumn(Col::Code, QStringLiteral("Barkodu")),
             LineColumn(Col::Name, QStringLiteral("Stok Adı")).stretched(),
             LineColumn(Col::Price, QStringLiteral("B.Fiyat"))
                 .typedAs(platform::NumberRule::decimal()),
             LineColumn(Col::Amount, QStringLiteral("Tutar")).number().readOnly(),
             LineColumn(Col::Note, QStringLiteral("Açıklama"))},
            QStringLiteral("LineGrid"), window.get());
        grid->table()->setGeometry(0, 0, 600, 200);
        // Both callbacks are in place before the first fill and record into the fixture's lists in
        // the order the reports arrive.
        grid->onTyped([this](int row, Col c, const QString& text) {
            typed.push_back({row, c, text});
        });
        grid->onEntered([this](int row, Col c) { entered.push_back({row, c}); });
        fill();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->table()->setFocus();
        // Filling, showing and focusing the table may already have moved the cursor, so both lists
        // are emptied last and a test sees only what it causes itself.
        typed.clear();
        entered.clear();
    }

    // One line and the free row, written as a window writes its lines.
    void fill()
    {
        // The grid counts as filling for as long as this object lives, here to the end of the
        // function, so it must be kept in a named variable.
        const auto filling = grid->filling();
        grid->setRowCount(1);
        grid->setText(0, Col::Code, QStringLiteral("K1"));
        grid->setText(0, Col::Name, QStringLiteral("KALEM"));
        grid->setText(0, Col::Price, QStringLiteral("12,50"));
        grid->setText(0, Col::Amount, QStringLiteral("25,00"));
        grid->setText(0, Col::Note, QString());
        // Leaves two rows: the line at 0 and the free row at 1, the row numbers the tests rely on.
        grid->appendEmptyRow();
    }

    void typeInto(int row, Col c, const QString& text)
    {
        // Turns the enum value into the position on screen, since the model knows only positions.
        gridtyping::typeIntoCell(grid->table(), grid->table()->model()->index(row, grid->index(c)),
                                 text);
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    platform::LineGrid<Col>* grid = nullptr;
    std::vector<Typed> typed;
    std::vector<Entered> entered;
};

TEST_F(LineGridTest, ColumnsKeepTheirCaptionsAndOrderAndAreFoundByTheirValue)
{
    QTableWidget* table = grid->table();
    EXPECT_EQ(table->objectName(), QStringLiteral("LineGrid"));
    ASSERT_EQ(table->columnCount(), 5);
    const QStringList captions{QStringLiteral("Barkodu"), QStringLiteral("Stok Adı"),
                               QStringLiteral("B.Fiyat"), QStringLiteral("Tutar"),
                               QStringLiteral("Açıklama")};
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(table->horizontalHeaderItem(c)->text(), captions[c]) << c;
    EXPECT_EQ(grid->index(Col::Code), 0);
    EXPECT_EQ(grid->index(Col::Amount), 3);
    EXPECT_EQ(grid->caption(Col::Price), QStringLiteral("B.Fiyat"));
    EXPECT_EQ(grid->columnAt(1), Col::Name);
    // Five columns have positions 0 to 4, so 5 is the first one past the end; outside the range
    // the answer is no column rather than a wrong one.
    EXPECT_EQ(grid->columnAt(5), std::nullopt);
    EXPECT_EQ(grid->columnAt(-1), std::nullopt);
    EXPECT_TRUE(grid->has(Col::Note));
    EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(grid->index(Col::Name)),
              QHeaderView::Stretch);
}

TEST_F(LineGridTest, CellsAreReadAndWrittenByColumnAsTheColumnShowsThem)
{
    EXPECT_EQ(grid->text(0, Col::Price), QStringLiteral("12,50"));
    EXPECT_EQ(grid->text(0, Col::Amount), QStringLiteral("25,00"));
    QTableWidget* table = grid->table();
    const QTableWidgetItem* amount = table->item(0, grid->index(Col::Amount));
    // Read-only applies to the cells of a written line; the same column in the free row is checked
    // below to be editable.
    EXPECT_FALSE(amount->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(amount->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    const QTableWidgetItem* name = table->item(0, grid->index(Col::Name));
    EXPECT_TRUE(name->flags().testFlag(Qt::ItemIsEditable));
    // Compared with a fresh item, so a text column must have no alignment of its own, whatever
    // Qt's default is.
    EXPECT_EQ(name->textAlignment(), QTableWidgetItem().textAlignment());
    // The free row takes typing in every column, numbers still on the right.
    ASSERT_EQ(grid->rowCount(), 2);
    const QTableWidgetItem* freeAmount = table->item(1, grid->index(Col::Amount));
    EXPECT_TRUE(freeAmount->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(freeAmount->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(grid->text(1, Col::Code), QString());

    grid->setHidden(Col::Note, true);
    EXPECT_TRUE(grid->isHidden(Col::Note));
    // Note is the last of the five columns, so hiding it by its value must hide position 4.
    EXPECT_TRUE(table->isColumnHidden(4));
}

TEST_F(LineGridTest, TypingIntoACellReachesTheCallbackWithItsLineAndColumn)
{
    // Lines and columns are mixed on purpose, so each report must carry its own place. The free
    // row is included, where Amount takes typing, and the text arrives as typed: "7,5" is not
    // rewritten as a number.
    typeInto(0, Col::Name, QStringLiteral("gömlek"));
    typeInto(1, Col::Price, QStringLiteral("7,5"));
    typeInto(1, Col::Amount, QStringLiteral("3"));
    typeInto(0, Col::Note, QStringLiteral("Açık"));
    const std::vector<Typed> expected{{0, Col::Name, QStringLiteral("gömlek")},
                                      {1, Col::Price, QStringLiteral("7,5")},
                                      {1, Col::Amount, QStringLiteral("3")},
                                      {0, Col::Note, QStringLiteral("Açık")}};
    EXPECT_EQ(typed, expected);
}

TEST_F(LineGridTest, AReadOnlyCellOfALineTakesNoTyping)
{
    // The same keys in row 1 would be reported; in a written line they must neither reach the
    // callback nor change the cell.
    typeInto(0, Col::Amount, QStringLiteral("99"));
    EXPECT_TRUE(typed.empty());
    EXPECT_EQ(grid->text(0, Col::Amount), QStringLiteral("25,00"));
}

TEST_F(LineGridTest, TheWindowsOwnWritingIsNotTyping)
{
    // Puts the cursor on the free row, which the fill below removes when it cuts the grid to one
    // row. That forces the cursor to move while the window is writing. The report of this first
    // move is cleared, so only later ones would count.
    grid->table()->setCurrentCell(1, grid->index(Col::Code));
    entered.clear();
    fill();
    // These calls run after fill has returned and its guard is gone, so the grid's own writing
    // methods must keep quiet without one.
    grid->setText(1, Col::Note, QStringLiteral("yazıldı"));
    grid->setEmptyRow(1);
    grid->appendEmptyRow();
    grid->setRowCount(1);
    {
        // A cell the window changes in place while it fills.
        const auto filling = grid->filling();
        // Writes to the table's item directly, past the grid's methods, so here the guard is what
        // keeps the change from being taken for typing.
        grid->table()->item(0, grid->index(Col::Name))->setText(QStringLiteral("YENİ"));
    }
    EXPECT_TRUE(typed.empty());
    EXPECT_TRUE(entered.empty()) << "the cursor moved by the rows the window removed";
    // The guard's scope has ended, so the grid must be listening for typing again.
    EXPECT_FALSE(grid->isFilling());
}

TEST_F(LineGridTest, TheCursorArrivingAtACellIsReportedWithItsColumn)
{
    // A move made by code outside a fill is reported just as a click is.
    grid->setCurrent(1, Col::Price);
    EXPECT_EQ(grid->currentColumn(), Col::Price);
    const QModelIndex cell = grid->table()->model()->index(0, grid->index(Col::Note));
    gridtyping::clickCell(grid->table(), cell);
    QCoreApplication::processEvents();
    // Exactly one report for each move, in order; a second report for the same click would fail
    // the comparison.
    const std::vector<Entered> expected{{1, Col::Price}, {0, Col::Note}};
    EXPECT_EQ(entered, expected);
}

} // namespace
