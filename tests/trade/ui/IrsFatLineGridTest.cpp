// The waybill and invoice window's line grid through the shared line-grid controller: every
// field the lines show is one column known by its value, the columns the settings hide or show
// keep their value wherever they then stand, the cursor goes to a line's column by value, and
// the cursor's arrival at a cell is reported with its column.
#include "trade/ui/IrsFatLineGrid.h"

#include "core/BoxTeller.h"
#include "platform/MemTableModel.h"
#include "platform/ui/EnterGrid.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/DocumentLines.h"
#include "trade/LineLookups.h"

#include <QHeaderView>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

using Column = trade::IrsFatColumn;

struct Entered
{
    int row;
    Column column;
    bool operator==(const Entered& o) const { return row == o.row && column == o.column; }
};

void PrintTo(const Entered& e, std::ostream* os)
{
    *os << "row " << e.row << " column " << static_cast<int>(e.column);
}

class IrsFatLineGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lines = std::make_unique<trade::DocumentLines>(db.tr(), lookups, core::boxTeller());
        window = std::make_unique<QWidget>();
        grid = std::make_unique<trade::IrsFatLineGrid>(*lines, lookups, window.get());
        grid->view()->setGeometry(0, 0, 1400, 300);
        lines->appendLine();
        lines->appendLine();
        grid->controller().onEntered([this](int row, Column c) { entered.push_back({row, c}); });
    }

    trade::IrsFatLineGrid::Controller& controller() { return grid->controller(); }
    platform::MemTableModel* model() { return grid->model(); }
    QString header(int column) const
    {
        return grid->model()->headerData(column, Qt::Horizontal).toString();
    }

    TempDatabase db;
    ScriptedMessageBox box;
    trade::LineLookups lookups;
    std::unique_ptr<trade::DocumentLines> lines;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<trade::IrsFatLineGrid> grid;
    std::vector<Entered> entered;
};

TEST_F(IrsFatLineGridTest, EveryFieldTheLinesShowIsOneColumnKnownByItsValue)
{
    const QVector<platform::LineColumn>& columns = trade::IrsFatLineGrid::columns();
    QSet<int> ids;
    QSet<QString> fields;
    for (const platform::LineColumn& c : columns) {
        EXPECT_GE(lines->table()->fieldIndex(c.field), 0) << c.field.toStdString();
        EXPECT_EQ(trade::IrsFatLineGrid::columnOfField(c.field), static_cast<Column>(c.id));
        ids.insert(c.id);
        fields.insert(c.field);
    }
    // The lines' own fields no column shows (the stock's key) are typed into no column.
    EXPECT_FALSE(trade::IrsFatLineGrid::columnOfField(QStringLiteral("STOKREFNO")).has_value());
    EXPECT_EQ(ids.size(), columns.size());
    EXPECT_EQ(fields.size(), columns.size());

    // In the order the lines' table shows its fields, each a column of its own.
    ASSERT_EQ(model()->columnCount(), columns.size());
    for (int c = 0; c < model()->columnCount(); ++c) {
        const std::optional<Column> column = controller().columnAt(c);
        ASSERT_TRUE(column.has_value()) << header(c).toStdString();
        EXPECT_EQ(static_cast<int>(*column), columns.at(c).id) << c;
        EXPECT_EQ(controller().index(*column), c);
        EXPECT_TRUE(controller().has(*column));
        EXPECT_FALSE(controller().isHidden(*column));
        EXPECT_EQ(controller().caption(*column), header(c));
        EXPECT_EQ(model()->columnOfField(columns.at(c).field), c);
    }
    EXPECT_EQ(controller().caption(Column::Price), QStringLiteral("B. Fiyat"));
    EXPECT_EQ(controller().caption(Column::LineDiscount), QStringLiteral("S.İskontosu"));
    EXPECT_FALSE(controller().columnAt(model()->columnCount()).has_value());
    EXPECT_FALSE(controller().columnAt(-1).has_value());
}

TEST_F(IrsFatLineGridTest, AColumnTheSettingsHideOrShowKeepsItsValue)
{
    const int quantityBefore = controller().index(Column::Quantity);
    for (const Column c : {Column::Note, Column::QuantityFormula, Column::Width}) {
        controller().setHidden(c, true);
        EXPECT_TRUE(controller().isHidden(c));
        EXPECT_FALSE(controller().has(c));
        EXPECT_EQ(controller().index(c), -1);
    }
    EXPECT_FALSE(lines->table()->field(QStringLiteral("ACK")).visible);
    EXPECT_EQ(model()->columnOfField(QStringLiteral("ACK")), -1);
    // The columns after them stand three places earlier and are still found by their value.
    const int quantity = controller().index(Column::Quantity);
    EXPECT_EQ(quantity, quantityBefore - 3);
    EXPECT_EQ(controller().columnAt(quantity), Column::Quantity);
    EXPECT_EQ(header(quantity), QStringLiteral("Miktar"));

    controller().setHidden(Column::Note, false);
    EXPECT_TRUE(controller().has(Column::Note));
    EXPECT_TRUE(lines->table()->field(QStringLiteral("ACK")).visible);
    EXPECT_EQ(header(controller().index(Column::Note)), QStringLiteral("Açıklama"));
    EXPECT_EQ(controller().index(Column::Quantity), quantityBefore - 2);
}

TEST_F(IrsFatLineGridTest, ColumnsTakeTheirWidthsAgainWhenTheSettingsChangeThem)
{
    controller().setHidden(Column::Note, true);
    // Every column but the last, which stretches to the grid's edge.
    QHeaderView* header = grid->view()->horizontalHeader();
    for (const platform::LineColumn& c : trade::IrsFatLineGrid::columns()) {
        const int at = model()->columnOfField(c.field);
        if (at < 0 || at == model()->columnCount() - 1)
            continue;
        EXPECT_EQ(header->sectionSize(at), c.width > 0 ? c.width : 100) << c.field.toStdString();
    }
    EXPECT_EQ(header->sectionSize(controller().index(Column::Barcode)), 120);
    EXPECT_EQ(header->sectionSize(controller().index(Column::Amount)), 100);
}

TEST_F(IrsFatLineGridTest, TheCursorGoesToALinesColumnAndItsArrivalIsReportedWithTheColumn)
{
    // The settings hide a column before the lines are typed, as the window's layout does.
    controller().setHidden(Column::Note, true);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    controller().setCurrent(1, Column::Price);
    EXPECT_EQ(grid->view()->currentIndex(),
              model()->index(1, model()->columnOfField(QStringLiteral("BFIYAT"))));
    EXPECT_EQ(controller().currentColumn(), Column::Price);
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(entered.back(), (Entered{1, Column::Price}));

    // A click on a cell, as the clerk does.
    gridtyping::clickCell(grid->view(), model()->index(0, controller().index(Column::Quantity)));
    EXPECT_EQ(entered.back(), (Entered{0, Column::Quantity}));
    EXPECT_EQ(controller().currentColumn(), Column::Quantity);

    // Past the last line, or to a column the settings hide: the cursor stays.
    const std::size_t reported = entered.size();
    controller().setCurrent(2, Column::Barcode);
    controller().setCurrent(0, Column::Note);
    EXPECT_EQ(entered.size(), reported);
    EXPECT_EQ(grid->view()->currentIndex(),
              model()->index(0, controller().index(Column::Quantity)));

    // Back from a panel: the column of the current line, the focus in the grid.
    grid->returnTo(Column::Barcode);
    EXPECT_EQ(controller().currentColumn(), Column::Barcode);
    EXPECT_EQ(grid->view()->currentIndex().row(), 0);
    EXPECT_TRUE(grid->view()->hasFocus());
}

} // namespace
