/*
 * Exercises a MemTable through the layers that read it: MemTableModel as a Qt item model,
 * MemTableTotals as sums shown in labels, and the grids DataGrid and EnterGrid. Most tests change
 * the table directly and then read the model or the totals, so what they check is that the change
 * has come through; the editing tests go the other way and write through the model's setData. The
 * fixture tests share one table, one model and a model tester. The remaining tests build their own
 * tables, two of them on the heap so that the table can be destroyed before its model or grid.
 */
#include "platform/MemTableModel.h"
#include "platform/NumberInput.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterGrid.h"
#include "platform/ui/MemTableTotals.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Four fields in this order: REFNO (0, hidden), STOK (1), MIKTAR (2) and the calculated TUTAR (3).
// With REFNO hidden the model's columns are STOK 0, MIKTAR 1 and TUTAR 2, so field and column
// numbers differ by one until a test changes visibility.
class MemTableModelTest : public ::testing::Test
{
protected:
    // The program's locale comes back after each test: later tests of the process read it.
    void TearDown() override { QLocale::setDefault(previous_); }
    // The model and its tester are members and exist before this runs, so the fields are added to
    // a table that is already being watched.
    void SetUp() override
    {
        // Saved before the default is replaced, since TearDown restores it. The C locale gives the
        // expected texts their decimal point, as in "6.00".
        previous_ = QLocale();
        QLocale::setDefault(QLocale::c());
        table.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
        table.addField(QStringLiteral("STOK"), platform::MemFieldType::Text, 20).label =
            QStringLiteral("Stok Adı");
        table.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float).label =
            QStringLiteral("Miktar");
        // Twice the quantity, so a quantity of 3 shows as "6.00" and a test can tell whether the
        // calculated cell followed an edit.
        table.addCalculatedField(QStringLiteral("TUTAR"), platform::MemFieldType::Money,
                                 [](const platform::MemRecord& r) {
                                     return r.value(QStringLiteral("MIKTAR")).toDouble() * 2;
                                 });
    }

    QLocale previous_;

    // Adds one complete record at the end and posts it; TUTAR is left out because it is
    // calculated.
    void add(int refNo, const QString& name, double quantity)
    {
        table.append();
        table.setValue(QStringLiteral("REFNO"), refNo);
        table.setValue(QStringLiteral("STOK"), name);
        table.setValue(QStringLiteral("MIKTAR"), quantity);
        table.post();
    }

    QStringList headers() const
    {
        QStringList result;
        for (int c = 0; c < model.columnCount(); ++c)
            result.append(model.headerData(c, Qt::Horizontal).toString());
        return result;
    }

    // The display texts of one model column from top to bottom, so one comparison checks both the
    // order of the rows and which of them are visible.
    QStringList column(int c) const
    {
        QStringList result;
        for (int r = 0; r < model.rowCount(); ++r)
            result.append(model.index(r, c).data().toString());
        return result;
    }

    // The order of these three members matters: the model takes the table's address and the tester
    // the model's, and destruction runs in reverse, so neither outlives what it watches.
    platform::MemTable table;
    platform::MemTableModel model{&table};
    // Checks every signal the model sends against its row and column counts.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(MemTableModelTest, ColumnsAreTheVisibleFieldsUnderTheirLabels)
{
    EXPECT_EQ(headers(), QStringList({"Stok Adı", "Miktar", "TUTAR"}));
    // Model column 1 is table field 2, because the hidden REFNO takes a field number but no
    // column; asked by name it gives -1.
    EXPECT_EQ(model.fieldOfColumn(1), 2);
    EXPECT_EQ(model.columnOfField(QStringLiteral("REFNO")), -1);

    add(1, QStringLiteral("Vida"), 3);
    table.setFieldVisible(QStringLiteral("REFNO"), true);
    table.setFieldVisible(QStringLiteral("MIKTAR"), false);
    table.setFieldLabel(QStringLiteral("TUTAR"), QStringLiteral("Tutar"));
    table.addField(QStringLiteral("BIRIM"), platform::MemFieldType::Text, 4);
    // The columns keep the order of the fields: REFNO comes back at the front, MIKTAR drops out
    // and the new BIRIM goes last.
    EXPECT_EQ(headers(), QStringList({"REFNO", "Stok Adı", "Tutar", "BIRIM"}));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("1"));
    // Column 2 is now TUTAR. It still calculates from MIKTAR, which is hidden but keeps its value:
    // 3 * 2.
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("6.00"));
}

TEST_F(MemTableModelTest, RowsFollowInsertsEditsRemovalsSortAndFilter)
{
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    add(1, QStringLiteral("Vida"), 3);
    add(2, QStringLiteral("Çivi"), 1);
    add(3, QStringLiteral("Somun"), 2);
    EXPECT_EQ(column(0), QStringList({"Vida", "Çivi", "Somun"}));

    table.moveTo(1);
    table.edit();
    table.setValue(QStringLiteral("MIKTAR"), 5);
    table.post();
    // The spy has been listening since before the three adds, so a count of one means that added
    // rows send no dataChanged and the edit sends exactly one.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(column(2), QStringList({"6.00", "10.00", "4.00"}));

    // insert() places the new record before the current one, so "Pul" lands at row 1 and pushes
    // "Çivi" down. It stays current after post(), which is why the remove() below takes it out
    // again.
    table.moveTo(1);
    table.insert();
    table.setValue(QStringLiteral("STOK"), QStringLiteral("Pul"));
    table.post();
    EXPECT_EQ(column(0), QStringList({"Vida", "Pul", "Çivi", "Somun"}));
    table.remove();

    table.sortBy(QStringList{QStringLiteral("STOK")});
    // "Ç" has a higher code point than "S" or "V", so this order would fail if the sort compared
    // plain code points.
    EXPECT_EQ(column(0), QStringList({"Çivi", "Somun", "Vida"}));
    model.setEditable(true);
    // Row 2 is "Vida". Renamed to "Ara" it sorts first, so the edit also moves the row, and the
    // table's cursor goes with it to record 0.
    EXPECT_TRUE(model.setData(model.index(2, 0), QStringLiteral("Ara")));
    EXPECT_EQ(column(0), QStringList({"Ara", "Çivi", "Somun"}));
    EXPECT_EQ(table.recNo(), 0);
    table.setFilter([](const platform::MemRecord& r) {
        return r.value(QStringLiteral("MIKTAR")).toDouble() > 2;
    });
    // The quantities are now Ara 3, Çivi 5 and Somun 2, so only Somun falls to the filter.
    EXPECT_EQ(column(0), QStringList({"Ara", "Çivi"}));
    table.first();
    table.remove();
    EXPECT_EQ(column(0), QStringList({"Çivi"}));
    table.clearFilter();
    table.emptyTable();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(MemTableModelTest, CellsAreEditedThroughTheTableWhenAsked)
{
    add(1, QStringLiteral("Vida"), 3);
    add(2, QStringLiteral("Çivi"), 1);
    const QModelIndex quantity = model.index(1, 1);
    EXPECT_FALSE(model.flags(quantity) & Qt::ItemIsEditable);
    // Editing is off until setEditable(true), and setData refuses by itself without relying on the
    // view to look at the flags.
    EXPECT_FALSE(model.setData(quantity, 7));

    model.setEditable(true);
    EXPECT_TRUE(model.flags(quantity) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 2)) & Qt::ItemIsEditable); // calculated
    // The decimal comma is read as 7.5 although the default locale here is C. The Browse state
    // checked next shows that setData has posted the record and left no edit open.
    EXPECT_TRUE(model.setData(quantity, QStringLiteral("7,5")));
    EXPECT_EQ(table.state(), platform::MemTable::State::Browse);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(table.value(QStringLiteral("MIKTAR")).toDouble(), 7.5);
    EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("15.00"));

    // A value the field cannot hold is refused and the row keeps its value.
    EXPECT_FALSE(model.setData(quantity, QStringLiteral("yedi")));
    EXPECT_EQ(table.state(), platform::MemTable::State::Browse);
    EXPECT_EQ(model.index(1, 1).data(Qt::EditRole).toString(), QStringLiteral("7.5"));
}

// A money cell is kept to the kuruş: its cell says it takes two decimals, and a third typed is
// refused as typed (noted for the clerk), never rounded into the row. A quantity takes more.
TEST(MemTableMoneyCell, RefusesAThirdDecimalInsteadOfRoundingIt)
{
    platform::MemTable table;
    table.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float);
    table.addField(QStringLiteral("ODEME"), platform::MemFieldType::Money);
    table.append();
    table.setValue(QStringLiteral("MIKTAR"), 1);
    table.post();
    platform::MemTableModel model{&table};
    model.setEditable(true);
    const QModelIndex quantity = model.index(0, model.columnOfField(QStringLiteral("MIKTAR")));
    const QModelIndex money = model.index(0, model.columnOfField(QStringLiteral("ODEME")));
    EXPECT_EQ(platform::numberRuleOf(money.data(platform::NumberInputRole))->decimals, 2);
    EXPECT_EQ(platform::numberRuleOf(quantity.data(platform::NumberInputRole))->decimals, -1);

    // A valid amount goes in first, so the refusal below has a value to preserve. The spy is made
    // after it and counts only the refusal.
    ASSERT_TRUE(model.setData(money, QStringLiteral("1,05")));
    QSignalSpy refused(&model, &platform::MemTableModel::textRefused);
    EXPECT_FALSE(model.setData(money, QStringLiteral("1,005")));
    EXPECT_EQ(refused.size(), 1);
    ASSERT_EQ(model.refusedTexts().size(), 1);
    EXPECT_EQ(model.refusedTexts().first().text, QStringLiteral("1,005"));
    EXPECT_EQ(table.valueAt(0, table.fieldIndex(QStringLiteral("ODEME"))).toDouble(), 1.05);
    EXPECT_TRUE(model.setData(quantity, QStringLiteral("1,005")));
    EXPECT_EQ(table.valueAt(0, table.fieldIndex(QStringLiteral("MIKTAR"))).toDouble(), 1.005);
}

TEST_F(MemTableModelTest, TotalsFollowTheVisibleRows)
{
    MemTableTotals totals(&table);
    QLabel label;
    totals.bindLabel(QStringLiteral("TUTAR"), &label);
    totals.addField(QStringLiteral("MIKTAR"));
    add(1, QStringLiteral("Vida"), 1000.25);
    add(2, QStringLiteral("Çivi"), 0.1);
    EXPECT_EQ(totals.total(QStringLiteral("MIKTAR")), 1000.35);
    // 1000.25 and 0.1 are doubled by TUTAR to 2000.50 and 0.20; the label shows their sum with the
    // C locale's separators.
    EXPECT_EQ(label.text(), QStringLiteral("2,000.70"));

    table.first();
    table.edit();
    table.setValue(QStringLiteral("MIKTAR"), 1);
    table.post();
    // The field name is given in lower case on purpose: totals are found whatever the case of the
    // name. The sum is now 1 + 0.1.
    EXPECT_EQ(totals.total(QStringLiteral("miktar")), 1.1);
    table.setFilter(
        [](const platform::MemRecord& r) { return r.value(QStringLiteral("REFNO")) == 2; });
    EXPECT_EQ(totals.total(QStringLiteral("MIKTAR")), 0.1);
    // Removes the one row the filter lets through. The row with REFNO 1 is still in the table but
    // hidden, so the total is 0 and not 1.
    table.remove();
    EXPECT_EQ(totals.total(QStringLiteral("MIKTAR")), 0);
    EXPECT_EQ(label.text(), QStringLiteral("0.00"));
}

TEST(MemTableModelLifetime, ATableDestroyedFirstLeavesAnEmptyModel)
{
    // On the heap so that it can be deleted while the model and the tester are still alive.
    auto* table = new platform::MemTable;
    table->addField(QStringLiteral("A"), platform::MemFieldType::Text);
    table->append();
    table->post();
    platform::MemTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setEditable(true);
    delete table;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    // Calls by column name and the cell flags find no table and no column.
    EXPECT_EQ(model.columnOfField(QStringLiteral("A")), -1);
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x")));
}

TEST(MemTableModelLifetime, AGridWhoseTableIsGoneAnswersByColumnName)
{
    auto* table = new platform::MemTable;
    table->addField(QStringLiteral("A"), platform::MemFieldType::Text);
    DataGrid grid;
    grid.setTable(table);
    delete table;
    EXPECT_EQ(grid.columnWidth(QStringLiteral("A")), 0);
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("A")));
    // No result to compare: the two setters only have to return with the table gone.
    grid.setColumnWidth(QStringLiteral("A"), 50);
    grid.setColumnVisible(QStringLiteral("A"), true);
}

// A text column takes no more than it holds: the grid's editor stops at the field's size
// instead of the table cutting the typed text without a word (a series of four characters).
TEST(MemTableTextLength, TheGridsEditorTakesNoMoreThanTheColumnHolds)
{
    platform::MemTable table;
    table.addField(QStringLiteral("SERI"), platform::MemFieldType::Text, 4);
    table.addField(QStringLiteral("ACIKLAMA"), platform::MemFieldType::Text);
    table.append();
    table.post();
    platform::MemTableModel model(&table);
    model.setEditable(true);
    EXPECT_EQ(model.index(0, 0).data(platform::TextLengthRole).toInt(), 4);
    // A text field declared without a size gives an invalid variant, not a length of 0.
    EXPECT_FALSE(model.index(0, 1).data(platform::TextLengthRole).isValid());

    QWidget window;
    auto* grid = new EnterGrid(&window);
    grid->setModel(&model);
    window.show();
    grid->setCurrentIndex(model.index(0, 0));
    grid->edit(model.index(0, 0));
    // An item view makes its cell editors children of its viewport, so the open editor is looked
    // for there.
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 4);
    // Seven keys are typed and the editor stops after the fourth, so the table is never handed a
    // text it would have to cut.
    QTest::keyClicks(editor, QStringLiteral("ABCDEFG"));
    EXPECT_EQ(editor->text(), QStringLiteral("ABCD"));
}
