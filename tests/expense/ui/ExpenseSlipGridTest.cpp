// The expense day slips on the list grid: the payment slip's filter row and grouping box from
// its menu, and typing through the grid's cell editors (flat, filtered and grouped) writing the
// same rows as before: a row is written when the clerk leaves it, and a row the filter hides
// after it was typed is written all the same. And the personnel production report page with
// its grouping box.
#include "core/AmountOverflow.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "core/UnfinishedLine.h"
#include "core/ui/ModuleWindow.h"
#include "expense/ExpenseBuilders.h"
#include "expense/ui/GidOdFisUn.h"
#include "expense/ui/PerTakipUn.h"
#include "finance/FinanceBuilders.h"
#include "platform/GroupedRowsModel.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QDate Day(2026, 9, 14);

class ExpenseSlipGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Day;
    }
    void TearDown() override { core::resetSession(); }

    template <class W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>(t.tr());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDate(Day);
        return w;
    }

    // Types into a cell of the grid's current row through the column's own editor, as the
    // clerk does: a combo box for the item, a line for the text and the amount.
    static void type(ExpenseDaySlip& w, const QString& field, const QVariant& value)
    {
        QTableView* view = w.grid()->view();
        const int column = w.grid()->model()->columnOfField(field);
        const QModelIndex index = view->model()->index(view->currentIndex().row(), column);
        QAbstractItemDelegate* delegate = view->itemDelegateForColumn(column);
        ASSERT_NE(delegate, nullptr);
        QWidget* editor = delegate->createEditor(view->viewport(), QStyleOptionViewItem(), index);
        delegate->setEditorData(editor, index);
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentIndex(box->findData(value));
        else
            static_cast<QLineEdit*>(editor)->setText(value.toString());
        delegate->setModelData(editor, view->model(), index);
        delete editor;
    }

    // "item/group text amount" of the day's stored payments (GIDODEME) or debits (GIDBORC),
    // by amount.
    QStringList stored(const QString& table)
    {
        const QString day = table == QStringLiteral("GIDODEME") ? QStringLiteral("ODTARIHI")
                                                                : QStringLiteral("TARIH");
        QStringList out;
        for (const QVariantMap& r : db::Query::rows(
                 t.tr(),
                 QStringLiteral("select GIDREFNO, GRUPREFNO, ACK, ODTUTAR from %1 where "
                                "%2 = :D order by ODTUTAR")
                     .arg(table, day),
                 {{"D", Day}}))
            out << QStringLiteral("%1/%2 %3 %4")
                       .arg(r.value("GIDREFNO").toInt() == rent ? "KİRA" : "ELEKTRİK")
                       .arg(r.value("GRUPREFNO").toInt() == g ? "GENEL" : "?")
                       .arg(r.value("ACK").toString())
                       .arg(r.value("ODTUTAR").toDouble());
        return out;
    }

    static QAction* action(QWidget& w, const QString& text)
    {
        for (QAction* a : w.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    // An amount of the payment and debit slips is stored to the kuruş (NUMERIC(18,2)): a third
    // decimal typed into it is refused as one decimal too many, the cell keeping its value, and
    // the amount typed to the kuruş is stored as typed. 1,005 had been stored as 1,01 without a
    // word.
    template <class Slip> void thirdDecimalRefused(Slip& w, const QString& table)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTableView* view = w.grid()->view();
        const QModelIndex cell =
            view->model()->index(0, w.grid()->model()->columnOfField(QStringLiteral("TUTAR")));
        const auto typeInto = [&](const QString& text) {
            view->setFocus();
            view->setCurrentIndex(cell);
            for (const QChar c : text) {
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
                QCoreApplication::processEvents();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        w.setRow(0, rent, QStringLiteral("kira"), 2);
        box.clear();
        typeInto(QStringLiteral("1,005"));
        EXPECT_EQ(box.texts().value(0), core::typedNumberDecimalsMessage(
                                            w.table().field(QStringLiteral("TUTAR")).label, 2));
        EXPECT_EQ(db::Decimal::fromVariant(cell.data(Qt::EditRole)), db::Decimal(2));
        // The cell opens again on the text as typed, for correction; Esc leaves it as it was.
        QTest::qWait(20);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("1,005"));
        EXPECT_EQ(view->currentIndex(), cell);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        box.clear();
        typeInto(QStringLiteral("1,05"));
        EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join('|').toStdString();
        w.finish();
        EXPECT_EQ(stored(table), QStringList{QStringLiteral("KİRA/GENEL kira 1.05")});
    }

    // A new line typed without its item, as the clerk types it: "Açıklama" and the amount, Enter
    // on into the next row. The save refuses it for its item and the line stays as typed (it was
    // read away again from the day's stored rows); "Tamam" keeps the window open on it; the
    // item chosen by its first letter, the row left with Down, the line is stored as typed.
    template <class Slip> void missingItemRefusedLineStays(Slip& w, const QString& table)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTableView* view = w.grid()->view();
        const auto cell = [&](int row, const char* field) {
            return view->model()->index(
                row, w.grid()->model()->columnOfField(QString::fromLatin1(field)));
        };
        const auto keys = [](const QString& text) {
            for (const QChar c : text) {
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
                QCoreApplication::processEvents();
            }
        };
        const auto press = [](Qt::Key k) {
            QTest::keyClick(QApplication::focusWidget(), k);
            QCoreApplication::processEvents();
        };
        const auto click = [&](const QModelIndex& at) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
            QCoreApplication::processEvents();
        };
        const auto shown = [&](int row) {
            return QStringLiteral("%1|%2|%3")
                .arg(cell(row, "KALEM").data().toString(), cell(row, "ACK").data().toString(),
                     cell(row, "TUTAR").data().toString());
        };
        const QString refusal = QStringLiteral("GİDER KALEMİ SEÇİLMEDEN KAYIT YAPILAMAZ");
        click(cell(0, "ACK"));
        keys(QStringLiteral("fatura"));
        press(Qt::Key_Return);
        keys(QStringLiteral("45,5"));
        press(Qt::Key_Return); // past the last cell: into the new row below
        EXPECT_EQ(box.texts(), QStringList{refusal});
        EXPECT_EQ(shown(0).toStdString(), "|fatura|45,50");
        EXPECT_EQ(w.totalLabel()->text(), QStringLiteral("45,50"));
        EXPECT_TRUE(stored(table).isEmpty());
        // "Tamam" does not close on a line refused: told again, the line kept.
        box.clear();
        w.finish();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(box.texts(), QStringList{refusal});
        EXPECT_EQ(shown(0).toStdString(), "|fatura|45,50");
        box.clear();
        click(cell(0, "KALEM"));
        keys(QStringLiteral("K"));
        press(Qt::Key_Return);
        EXPECT_EQ(shown(0).toStdString(), "KİRA|fatura|45,50");
        click(cell(1, "ACK"));
        EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join('|').toStdString();
        EXPECT_EQ(stored(table), QStringList{QStringLiteral("KİRA/GENEL fatura 45.5")});
        w.finish();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(stored(table), QStringList{QStringLiteral("KİRA/GENEL fatura 45.5")});
    }

    FixedClock clock{Day};
    ScriptedMessageBox box;
    TempDatabase t;
    int g = gx::group(t.tr(), QStringLiteral("GENEL"));
    int rent = gx::item(t.tr(), g, QStringLiteral("KİRA"));
    int power = gx::item(t.tr(), g, QStringLiteral("ELEKTRİK"));
};

// The payment slip's grid takes the keys of every grid that is typed into: typing into the
// selected cell edits it, Enter moves on, a double-click edits.
TEST_F(ExpenseSlipGridTest, TypingIntoTheSelectedCellAndADoubleClickEdit)
{
    auto w = open<TGidOdFisFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTableView* view = w->grid()->view();
    // The new line of an empty day; typing into it brings the next new line under it.
    const auto cell = [&](const QString& field) {
        return view->model()->index(0, w->grid()->model()->columnOfField(field));
    };
    const auto typeKeys = [](const QString& text) {
        for (const QChar c : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QCoreApplication::processEvents();
        }
    };
    view->setFocus();
    view->setCurrentIndex(cell(QStringLiteral("ACK")));
    typeKeys(QStringLiteral("ekim"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(QStringLiteral("ACK")).data().toString(), QStringLiteral("ekim"));
    EXPECT_EQ(view->currentIndex(), cell(QStringLiteral("TUTAR"))) << "Enter moves on";

    const QPoint at = view->visualRect(cell(QStringLiteral("ACK"))).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && view->isAncestorOf(editor)) << "a double-click opens the cell";
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), QStringLiteral("ekim"));
}

TEST_F(ExpenseSlipGridTest, PaymentSlipOffersTheFilterRowAndTheGroupingBox)
{
    gx::payment(t.tr(), g, rent, Day, 100, QStringLiteral("ekim"));
    gx::payment(t.tr(), g, power, Day, 40, QStringLiteral("ekim"));
    gx::payment(t.tr(), g, rent, Day, 60, QStringLiteral("kasım"));
    auto w = open<TGidOdFisFrm>();
    ASSERT_EQ(w->table().recordCount(), 4); // three stored rows and the new one

    QAction* filterRow = action(*w, QStringLiteral("Filtreleme Satırı"));
    ASSERT_NE(filterRow, nullptr);
    EXPECT_EQ(filterRow->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    filterRow->trigger();
    EXPECT_TRUE(w->grid()->isFilterRowVisible());
    w->grid()->setColumnFilterText(QStringLiteral("KALEM"), QStringLiteral("kir"));
    EXPECT_EQ(w->table().recordCount(), 2);
    EXPECT_EQ(w->grid()->footerText(QStringLiteral("TUTAR")), QStringLiteral("160,00"));
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("200,00")); // the day's total
    w->grid()->setColumnFilterText(QStringLiteral("KALEM"), QString());

    QAction* groupBox = action(*w, QStringLiteral("Gruplama Alanı"));
    ASSERT_NE(groupBox, nullptr);
    EXPECT_EQ(groupBox->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    groupBox->trigger();
    EXPECT_TRUE(w->grid()->isGroupBoxVisible());
    w->grid()->groupBy({QStringLiteral("KALEM")});
    ASSERT_TRUE(w->grid()->isGrouped());
    w->grid()->collapseAllGroups();
    QStringList groups;
    platform::GroupedRowsModel* shown = w->grid()->groupedRows();
    for (int r = 0; r < shown->rowCount(); ++r)
        groups << shown->index(r, 0).data(platform::GroupedRowsModel::GroupTextRole).toString();
    // The new row waits in a group of its own until an item is chosen for it.
    EXPECT_EQ(groups.size(), 3);
    EXPECT_TRUE(groups.filter(QStringLiteral("ELEKTRİK")).size() == 1)
        << groups.join('|').toStdString();
    EXPECT_TRUE(groups.filter(QStringLiteral("KİRA")).size() == 1)
        << groups.join('|').toStdString();
    EXPECT_TRUE(box.calls().isEmpty()); // no "not in this version" any more
}

TEST_F(ExpenseSlipGridTest, TypingInTheCellsWritesTheRowWhenItIsLeft)
{
    core::session().SalesPointRefNo = 3;
    gx::payment(t.tr(), g, rent, Day, 100, QStringLiteral("ekim"), 3);
    auto w = open<TGidOdFisFrm>();
    ASSERT_EQ(w->table().recordCount(), 2);

    // A new row: typing it adds the next empty row; nothing is written while it is typed.
    w->grid()->setCurrentRow(1);
    type(*w, QStringLiteral("KALEM"), power);
    EXPECT_EQ(w->table().recordCount(), 3);
    type(*w, QStringLiteral("ACK"), QStringLiteral("fatura"));
    type(*w, QStringLiteral("TUTAR"), QStringLiteral("45,5"));
    type(*w, QStringLiteral("TUTAR"), QStringLiteral("abc")); // refused: the amount stays
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberNotReadMessage(QStringLiteral("Ödeme Tutarı"))});
    box.clear();
    EXPECT_EQ(stored(QStringLiteral("GIDODEME")).size(), 1);
    w->grid()->setCurrentRow(0);
    EXPECT_EQ(stored(QStringLiteral("GIDODEME")),
              (QStringList{QStringLiteral("ELEKTRİK/GENEL fatura 45.5"),
                           QStringLiteral("KİRA/GENEL ekim 100")}));
    EXPECT_EQ(gx::count(t.tr(), QStringLiteral("select count(*) from GIDODEME where "
                                               "SANOKREFNO = 3")),
              2);
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("145,50"));

    // A stored row changed and left through "Tamam".
    type(*w, QStringLiteral("TUTAR"), QStringLiteral("120"));
    w->finish();
    EXPECT_EQ(stored(QStringLiteral("GIDODEME")),
              (QStringList{QStringLiteral("ELEKTRİK/GENEL fatura 45.5"),
                           QStringLiteral("KİRA/GENEL ekim 120")}));
    EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join('|').toStdString();
}

TEST_F(ExpenseSlipGridTest, ARowTheFilterHidesAfterTypingIsWrittenAllTheSame)
{
    gx::payment(t.tr(), g, power, Day, 40, QStringLiteral("ekim"));
    auto w = open<TGidOdFisFrm>();
    w->grid()->setColumnFilterText(QStringLiteral("KALEM"), QStringLiteral("ELEK"));
    ASSERT_EQ(w->table().recordCount(), 1);
    w->grid()->setCurrentRow(0);
    type(*w, QStringLiteral("KALEM"), rent); // the row no longer passes the filter
    EXPECT_EQ(w->table().recordCount(), 0);
    w->finish();
    EXPECT_EQ(stored(QStringLiteral("GIDODEME")),
              QStringList{QStringLiteral("KİRA/GENEL ekim 40")});
}

TEST_F(ExpenseSlipGridTest, DebitSlipIsTypedInWhileGrouped)
{
    gx::debit(t.tr(), g, rent, Day, 10, QStringLiteral("a"));
    gx::debit(t.tr(), g, power, Day, 20, QStringLiteral("b"));
    auto w = open<TGidBorcFrm>();
    w->grid()->groupBy({QStringLiteral("KALEM")});
    w->grid()->expandAllGroups();
    int rentRow = -1;
    for (int r = 0; r < w->table().recordCount(); ++r)
        if (w->table().valueAt(r, w->table().fieldIndex(QStringLiteral("GIDREFNO"))).toInt() ==
            rent)
            rentRow = r;
    ASSERT_GE(rentRow, 0);
    w->grid()->setCurrentRow(rentRow);
    ASSERT_EQ(w->grid()->currentRow(), rentRow);
    type(*w, QStringLiteral("ACK"), QStringLiteral("düzeltme"));
    EXPECT_EQ(w->grid()->currentRow(), rentRow);
    // A debit of 0 is refused naming its row; the stored one stays as it was.
    type(*w, QStringLiteral("TUTAR"), QStringLiteral("0"));
    box.clear();
    w->finish();
    EXPECT_EQ(box.texts(), QStringList{core::noAmountLineRefusal(rentRow).message});
    EXPECT_EQ(
        stored(QStringLiteral("GIDBORC")),
        (QStringList{QStringLiteral("KİRA/GENEL a 10"), QStringLiteral("ELEKTRİK/GENEL b 20")}));
    ASSERT_EQ(w->grid()->currentRow(), rentRow);
    type(*w, QStringLiteral("TUTAR"), QStringLiteral("15"));
    box.clear();
    w->finish();
    EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join('|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("GIDBORC")),
              (QStringList{QStringLiteral("KİRA/GENEL düzeltme 15"),
                           QStringLiteral("ELEKTRİK/GENEL b 20")}));
}

} // namespace

namespace {

TEST_F(ExpenseSlipGridTest, PersonnelReportShowsItsGroupingBoxAndGroupsWithTheirSums)
{
    const int chair = static_cast<int>(db::nextKey(t.tr(), QStringLiteral("STOK")));
    db::Query::run(t.tr(),
                   QStringLiteral("insert into STOK (REFNO, STOKADI) values (:K, 'SANDALYE')"),
                   {{"K", chair}});
    const int ali = gx::item(t.tr(), g, QStringLiteral("ALİ"));
    const int veli = gx::item(t.tr(), g, QStringLiteral("VELİ"));
    const auto count = [&](int person, const QDate& day, double quantity) {
        db::Query::run(t.tr(),
                       QStringLiteral("insert into PERURETIM (REFNO, PERREFNO, TARIH, MIKTAR, "
                                      "URUNREFNO) values (gen_id(PERURETIM_REFGEN, 1), :P, :T, :M, "
                                      ":U)"),
                       {{"P", person}, {"T", day}, {"M", quantity}, {"U", chair}});
    };
    count(ali, Day, 3);
    count(ali, Day.addDays(1), 4);
    count(veli, Day, 5);
    t.tr().commitRetaining();

    TPerTakipFrm w(t.tr());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    DataGrid* grid = w.reportGrid();
    EXPECT_TRUE(grid->isGroupBoxVisible());
    w.setReportRange(Day, Day.addDays(1));
    grid->groupBy({QStringLiteral("PERSONEL")});
    grid->collapseAllGroups();
    platform::GroupedRowsModel* shown = grid->groupedRows();
    ASSERT_NE(shown, nullptr);
    QStringList groups;
    for (int r = 0; r < shown->rowCount(); ++r)
        groups << shown->index(r, 0).data(platform::GroupedRowsModel::GroupTextRole).toString();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_TRUE(groups[0].contains(QStringLiteral("ALİ"))) << groups[0].toStdString();
    EXPECT_TRUE(groups[1].contains(QStringLiteral("VELİ"))) << groups[1].toStdString();
    EXPECT_EQ(grid->footerText(QStringLiteral("MIKTAR")), QStringLiteral("12,00"));
}

} // namespace

namespace {

// An amount whose slip total would not fit an amount, or that does not fit itself, typed into
// the payment slip: refused where typed, in Turkish, naming the column; the cell and the total
// keep their values, the cell opens again on the text, and only the row that fits is stored.
TEST_F(ExpenseSlipGridTest, AnAmountBeyondTheRangeIsRefusedWhereTyped)
{
    auto w = open<TGidOdFisFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTableView* view = w->grid()->view();
    const auto cell = [&](int row) {
        return view->model()->index(row,
                                    w->grid()->model()->columnOfField(QStringLiteral("TUTAR")));
    };
    const auto typeInto = [&](int row, const QString& text) {
        view->setFocus();
        view->setCurrentIndex(cell(row));
        for (const QChar c : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QCoreApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    const auto expectRefused = [&](int row, const char* typed) {
        box.clear();
        const QVariant before = cell(row).data(Qt::EditRole);
        typeInto(row, QString::fromLatin1(typed));
        // Enter then leaves a row without an amount, which is not kept: the slip says so.
        ASSERT_FALSE(box.texts().isEmpty());
        EXPECT_EQ(box.texts().value(0),
                  core::amountOverflowMessage(QStringLiteral("Ödeme Tutarı")));
        for (const QString& text : box.texts().mid(1))
            EXPECT_EQ(text, expense::zeroPaymentMessage());
        EXPECT_EQ(db::Decimal::fromVariant(cell(row).data(Qt::EditRole)),
                  db::Decimal::fromVariant(before));
        EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("500.000.000.000.000,00"));
        // The cell's editor opens again on the text as typed; Esc gives it up.
        QTest::qWait(20);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell(row)));
        ASSERT_NE(editor, nullptr) << "the cell's editor is open again";
        EXPECT_EQ(editor->text(), QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(db::Decimal::fromVariant(cell(row).data(Qt::EditRole)),
                  db::Decimal::fromVariant(before));
    };
    w->setRow(0, rent, QStringLiteral("kira"), 0);
    typeInto(0, QStringLiteral("500000000000000"));
    ASSERT_TRUE(box.texts().isEmpty()) << box.last().Msg.toStdString();
    ASSERT_TRUE(w->postRow(0));
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("500.000.000.000.000,00"));
    {
        SCOPED_TRACE("the amount leaves the range");
        expectRefused(0, "100000000000000000000");
    }
    w->setRow(1, power, QStringLiteral("elektrik"), 0);
    {
        SCOPED_TRACE("the total leaves the range");
        expectRefused(1, "500000000000000");
    }
    box.clear();
    w->finish();
    EXPECT_EQ(stored(QStringLiteral("GIDODEME")).size(), 1);
    EXPECT_EQ(db::Query::scalar(t.tr(), "select sum(ODTUTAR) from GIDODEME").toDouble(), 5e14);
}

} // namespace

TEST_F(ExpenseSlipGridTest, AThirdDecimalOfAPaymentIsRefusedNeverRounded)
{
    auto w = open<TGidOdFisFrm>();
    thirdDecimalRefused(*w, QStringLiteral("GIDODEME"));
}

TEST_F(ExpenseSlipGridTest, AThirdDecimalOfADebitIsRefusedNeverRounded)
{
    auto w = open<TGidBorcFrm>();
    thirdDecimalRefused(*w, QStringLiteral("GIDBORC"));
}

TEST_F(ExpenseSlipGridTest, APaymentRefusedForItsMissingItemStaysAsTyped)
{
    auto w = open<TGidOdFisFrm>();
    missingItemRefusedLineStays(*w, QStringLiteral("GIDODEME"));
}

TEST_F(ExpenseSlipGridTest, ADebitRefusedForItsMissingItemStaysAsTyped)
{
    auto w = open<TGidBorcFrm>();
    missingItemRefusedLineStays(*w, QStringLiteral("GIDBORC"));
}

// A debit typed with its item and its text but no amount is no expense of 0,00: leaving its row,
// and "Tamam", tell that the row has no amount and store nothing; the amount typed, the line is
// stored. The debit slip had stored the row at 0,00.
TEST_F(ExpenseSlipGridTest, ADebitWithoutItsAmountIsRefusedNamingItsRow)
{
    auto w = open<TGidBorcFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTableView* view = w->grid()->view();
    const auto cell = [&](int row, const char* field) {
        return view->model()->index(row,
                                    w->grid()->model()->columnOfField(QString::fromLatin1(field)));
    };
    const auto type = [](const QString& text) {
        for (const QChar c : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QCoreApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(cell(0, "KALEM")).center());
    QCoreApplication::processEvents();
    box.clear();
    for (const QString& text : {QStringLiteral("K"), QStringLiteral("kira"), QString()})
        type(text);
    const QString noAmount = core::noAmountLineRefusal(0).message;
    EXPECT_EQ(box.texts(), QStringList{noAmount});
    EXPECT_TRUE(stored(QStringLiteral("GIDBORC")).isEmpty());
    box.clear();
    w->finish();
    EXPECT_EQ(box.texts(), QStringList{noAmount});
    EXPECT_TRUE(stored(QStringLiteral("GIDBORC")).isEmpty());

    box.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(cell(0, "TUTAR")).center());
    QCoreApplication::processEvents();
    type(QStringLiteral("45"));
    w->finish();
    EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join('|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("GIDBORC")), QStringList{QStringLiteral("KİRA/GENEL kira 45")});
}

// A line the save refused and the clerk no longer wants goes with Ctrl+Delete, stored nowhere;
// "Tamam" then closes the slip.
TEST_F(ExpenseSlipGridTest, ARefusedLineGoesWithControlDelete)
{
    auto w = open<TGidOdFisFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTableView* view = w->grid()->view();
    const auto cell = [&](int row, const char* field) {
        return view->model()->index(row,
                                    w->grid()->model()->columnOfField(QString::fromLatin1(field)));
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(cell(0, "ACK")).center());
    for (const QString& text : {QStringLiteral("fatura"), QStringLiteral("45")}) {
        for (const QChar c : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QCoreApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(box.texts(), QStringList{QStringLiteral("GİDER KALEMİ SEÇİLMEDEN KAYIT YAPILAMAZ")});
    ASSERT_EQ(cell(0, "ACK").data().toString(), QStringLiteral("fatura"));
    box.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(cell(0, "ACK")).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->table().recordCount(), 1); // the new row alone
    EXPECT_EQ(cell(0, "ACK").data().toString(), QString());
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("0,00"));
    w->finish();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join('|').toStdString();
    EXPECT_TRUE(stored(QStringLiteral("GIDODEME")).isEmpty());
}

namespace {

// What a clerk types into the payment slip's grid from its "Gider Kalemi" cell of the new row
// (each text, then Enter), and what that leaves (SlipGridByEnter::typedByEnter).
struct SlipKeysCase
{
    const char* name;
    std::vector<const char*> typed;
    const char* expected;
};

void PrintTo(const SlipKeysCase& c, std::ostream* os)
{
    *os << c.name;
}

void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class SlipGridByEnter : public ExpenseSlipGridTest,
                        public ::testing::WithParamInterface<SlipKeysCase>
{
protected:
    // What the keys leave: the grid's rows, the cell the cursor is on, the cell editor open and
    // its text, what was told, the slip's total; then, after "Tamam", the payments stored. With
    // `between`, the window has time between the keys; without it, each key follows the one
    // before at once, as keys typed ahead arrive.
    QString typedByEnter(bool between)
    {
        box.clear();
        db::Query::run(t.tr(), "delete from GIDODEME");
        auto w = open<TGidOdFisFrm>();
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            return QStringLiteral("the window did not come up");
        QTableView* view = w->grid()->view();
        const platform::MemTableModel* model = w->grid()->model();
        const auto fieldOf = [&](int column) {
            for (const char* field : {"KALEM", "ACK", "TUTAR"})
                if (model->columnOfField(QString::fromLatin1(field)) == column)
                    return QString::fromLatin1(field);
            return QString::number(column);
        };
        const QModelIndex first =
            view->model()->index(0, model->columnOfField(QStringLiteral("KALEM")));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        settle();
        const auto key = [&](auto k) {
            QTest::keyClick(QApplication::focusWidget(), k);
            if (between)
                settle();
        };
        for (const char* text : GetParam().typed) {
            for (const QChar ch : QString::fromUtf8(text))
                key(ch.toLatin1());
            key(Qt::Key_Return);
        }
        settle();
        QStringList out;
        const QAbstractItemModel* shown = view->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            QStringList cells;
            for (const char* field : {"KALEM", "ACK", "TUTAR"})
                cells << shown->index(row, model->columnOfField(QString::fromLatin1(field)))
                             .data()
                             .toString();
            out << cells.join(u'|');
        }
        const QModelIndex at = view->currentIndex();
        out << QStringLiteral("at %1,%2").arg(at.row()).arg(fieldOf(at.column()));
        QWidget* focus = QApplication::focusWidget();
        auto* editor = qobject_cast<QLineEdit*>(focus);
        const bool open = focus && focus != view && view->isAncestorOf(focus);
        auto* list = qobject_cast<QComboBox*>(focus);
        out << (!open    ? QStringLiteral("no editor open")
                : editor ? QStringLiteral("editor open: ") + editor->text()
                : list   ? QStringLiteral("list open: ") + list->currentText()
                         : QStringLiteral("editor open"));
        out << QStringLiteral("told: ") + box.texts().join(u'/');
        out << QStringLiteral("total ") + w->totalLabel()->text();
        if (open) {
            QTest::keyClick(focus, Qt::Key_Escape);
            settle();
        }
        box.clear();
        w->finish();
        out << QStringLiteral("stored: ") + stored(QStringLiteral("GIDODEME")).join(u'/');
        out << QStringLiteral("told: ") + box.texts().join(u'/');
        box.clear();
        core::discardWindow(w.release());
        return out.join(QStringLiteral("\n  "));
    }
};

const std::vector<SlipKeysCase>& slipKeysCases()
{
    static const std::vector<SlipKeysCase> cases = {
        {"ALine",
         {"K", "fatura", "45,5"},
         "KİRA|fatura|45,50\n  ||\n  at 1,KALEM\n  no editor open\n  told: \n"
         "  total 45,50\n  stored: KİRA/GENEL fatura 45.5\n  told: "},
        {"TwoLines",
         {"K", "ekim", "100", "E", "elektrik", "40"},
         "KİRA|ekim|100,00\n  ELEKTRİK|elektrik|40,00\n  ||\n  at 2,KALEM\n  no editor open\n"
         "  told: \n  total 140,00\n  stored: ELEKTRİK/GENEL elektrik 40/KİRA/GENEL ekim 100\n"
         "  told: "},
        // Refused as the row is left: the line stays as typed, "Tamam" tells it again.
        {"ALineWithoutItsItem",
         {"", "fatura", "45,5"},
         "|fatura|45,50\n  ||\n  at 1,KALEM\n  no editor open\n"
         "  told: GİDER KALEMİ SEÇİLMEDEN KAYIT YAPILAMAZ\n  total 45,50\n  stored: \n"
         "  told: GİDER KALEMİ SEÇİLMEDEN KAYIT YAPILAMAZ"},
        // A third decimal is refused where typed: the cell opens again on the text as typed;
        // left with Esc, the line has no amount and "Tamam" says so.
        {"AThirdDecimal",
         {"K", "kira", "1,005"},
         "KİRA|kira|0,00\n  ||\n  at 0,TUTAR\n  editor open: 1,005\n"
         "  told: \"Ödeme Tutarı\" ALANI EN FAZLA 2 ONDALIK HANE ALIR; GİRİLEN DEĞER "
         "YUVARLANMADAN ALINAMAZ.\rLÜTFEN DÜZELTİNİZ.\n  total 0,00\n"
         "  stored: \n  told: ÖDEME TUTARI GİRİLMEDEN KAYIT YAPILAMAZ"},
    };
    return cases;
}

// The same keys typed into the payment slip's grid leave the same rows, the cursor in the same
// cell and the same payments stored, whether the window had time between the keys or not.
TEST_P(SlipGridByEnter, TakesTheSameKeysIntoTheSameCellsEveryTime)
{
    const QString expected = QString::fromUtf8(GetParam().expected);
    const QString paused = typedByEnter(true);
    const QString atOnce = typedByEnter(false);
    EXPECT_EQ(paused.toStdString(), expected.toStdString()) << "with pauses";
    EXPECT_EQ(atOnce.toStdString(), expected.toStdString()) << "at once";
}

INSTANTIATE_TEST_SUITE_P(ExpenseSlip, SlipGridByEnter, ::testing::ValuesIn(slipKeysCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
