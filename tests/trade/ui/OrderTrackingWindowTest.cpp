// The order tracking window: its grouping box and group footers with the hidden remaining
// amount, the search by typing, and the printed list (F8).
#include "core/Session.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPrinter.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/OrderBuilders.h"
#include "trade/ui/SipTakipUn.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace order_test;

namespace {

// Runs the order tracking window against a temporary database and checks what a user would see in
// it. Before each test the fixture stores two sales orders and one purchase order, opens the
// window on the same transaction and limits it to sales. The tests then drive the grid by key
// presses and direct calls, and read back group lines, footers, the current row or the printed
// pages. The expected amounts all come from those three orders, so a change to the stored
// quantities or prices changes them throughout.
class OrderTrackingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        s = seed(db.tr());
        db::Transaction& tr = db.tr();
        // ALICI: 3 KALEM of 4 still open at 10 (30) and 2 SİLGİ at 5 (10); SATICI A: 5 DEFTER
        // at 2 (10), a day later. A purchase order stays out of the sales list.
        const int first =
            storeOrder(tr, s.customer, {orderLine(s.kalem, 4, 10), orderLine(s.silgi, 2, 5)});
        // Closes 1 of the 4 KALEM, which is why its line later prints 4,00 ordered, 1,00 closed
        // and 3,00 remaining.
        close(tr, first, s.kalem, 1);
        storeOrder(tr, s.supplierA, {orderLine(s.defter, 5, 2)}, trade::order::kSales,
                   kDay.addDays(1), QStringLiteral("S"), 8);
        storeOrder(tr, s.supplierB, {orderLine(s.defter, 1, 1000)}, trade::order::kPurchase, kDay,
                   QStringLiteral("P"), 1);
        w = std::make_unique<TSipTakipFrm>(tr);
        w->show();
        // Key presses and focus need an active window, so the wait comes before any test sends
        // keys.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->setDate(kDay);
        w->setChoice(trade::order::kSales);
        grid = w->grid();
    }
    void TearDown() override { core::resetSession(); }

    // The row counts lines of the grouped view, group and footer lines included, while the column
    // is looked up in the underlying model; both must number their columns alike.
    QString sumUnderKalan(int row) const
    {
        const int column = grid->model()->columnOfField(QStringLiteral("KALAN"));
        return grid->groupedRows()->index(row, column).data().toString();
    }

    // Members are destroyed in reverse order, so the window goes before the message box and the
    // database it works on. Keep the database declared first.
    TempDatabase db;
    ScriptedMessageBox box;
    Seed s;
    std::unique_ptr<TSipTakipFrm> w;
    DataGrid* grid = nullptr;
};

TEST_F(OrderTrackingWindowTest, GroupsShowTheHiddenRemainingAmountUnderKalan)
{
    // The box is there from the start; the grid's own Ctrl+G hides and shows it.
    EXPECT_TRUE(grid->isGroupBoxVisible());
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(grid->isGroupBoxVisible());
    QTest::keyClick(grid->view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(grid->isGroupBoxVisible());

    EXPECT_FALSE(grid->isColumnVisible(QStringLiteral("KALTUT")));
    auto* footer = grid->findChild<QLabel*>(QStringLiteral("FooterKALAN"));
    ASSERT_NE(footer, nullptr);
    // Remaining quantity times price over the sales lines: 3 x 10 + 2 x 5 + 5 x 2 = 50. Adding up
    // the quantities shown in the column would give 10.
    EXPECT_EQ(footer->text(), QStringLiteral("50,00"));

    grid->groupBy({QStringLiteral("UNVANI")});
    grid->expandAllGroups();
    // This pointer is used again after the choice changes below, so the grid has to keep the same
    // grouped model.
    const platform::GroupedRowsModel* m = grid->groupedRows();
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r) {
        switch (m->kind(r)) {
        case platform::GroupedRowsModel::Kind::Group:
            shown << m->groupText(m->groupOf(r));
            break;
        case platform::GroupedRowsModel::Kind::Footer:
            shown << QStringLiteral("= ") + sumUnderKalan(r);
            break;
        case platform::GroupedRowsModel::Kind::Row:
            shown << QStringLiteral("row");
            break;
        }
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Cari : ALICI (2)"), QStringLiteral("row"),
                                  QStringLiteral("row"), QStringLiteral("= 40,00"),
                                  QStringLiteral("Cari : SATICI A (1)"), QStringLiteral("row"),
                                  QStringLiteral("= 10,00")}));

    // The purchase choice regroups the purchase rows only.
    w->setChoice(trade::order::kPurchase);
    ASSERT_EQ(m->rowCount(), 1); // closed: the group line alone
    EXPECT_EQ(m->groupText(m->groupOf(0)), QStringLiteral("Cari : SATICI B (1)"));
    // The one purchase line, 1 x 1000, in the same footer label found earlier.
    EXPECT_EQ(footer->text(), QStringLiteral("1.000,00"));
}

TEST_F(OrderTrackingWindowTest, TypingFindsAStockTheTurkishWayInsideAClosedGroup)
{
    grid->groupBy({QStringLiteral("UNVANI")});
    grid->collapseAllGroups();
    const int stock = grid->model()->columnOfField(QStringLiteral("STOKADI"));
    // Row 0 is a group line here; the current column is what directs the typed letters to STOKADI.
    grid->view()->setCurrentIndex(grid->groupedRows()->index(0, stock));
    grid->view()->setFocus();
    QTest::keyClicks(grid->view(), QStringLiteral("si"));
    EXPECT_EQ(grid->currentValue(QStringLiteral("STOKADI")).toString(), QStringLiteral("SİLGİ"));
    // Without the wait the letters could join the earlier ones as "sidef", which matches no stock.
    QTest::qWait(1100); // a new word after a pause
    QTest::keyClicks(grid->view(), QStringLiteral("def"));
    EXPECT_EQ(grid->currentValue(QStringLiteral("STOKADI")).toString(), QStringLiteral("DEFTER"));
    EXPECT_EQ(grid->currentValue(QStringLiteral("UNVANI")).toString(), QStringLiteral("SATICI A"));
}

TEST_F(OrderTrackingWindowTest, F8PrintsTheRowsAndTheRemainingAmountAsTheGridShowsThem)
{
    QString caption;
    QVector<GridPrinter::Page> pages;
    // The handler writes to this test's locals by reference, so the previous one must be put back
    // before they go out of scope.
    auto previous =
        GridPrinter::setPreviewHandler([&](const GridPrinter& p, QWidget*, const QString& c) {
            caption = c;
            pages = p.paginate(40);
        });
    QTest::keyClick(grid->view(), Qt::Key_F8);
    GridPrinter::setPreviewHandler(previous);
    EXPECT_EQ(caption, QStringLiteral("Sipariş Durum Raporu"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].titleLines, QStringList{QStringLiteral("Sipariş Durum Raporu")});
    EXPECT_EQ(pages[0].header,
              (QStringList{QStringLiteral("Cari"), QStringLiteral("E.Seri"), QStringLiteral("E.No"),
                           QStringLiteral("Tarih"), QStringLiteral("Stok"),
                           QStringLiteral("B.Fiyat"), QStringLiteral("Sip.Miktarı"),
                           QStringLiteral("Kapanan"), QStringLiteral("Kalan")}));
    QStringList rows;
    // Cell 3, the date, is left out of the comparison.
    for (const QStringList& r : pages[0].rows)
        rows << QStringList{r[0], r[1], r[2], r[4], r[5], r[6], r[7], r[8]}.join(u'|');
    // Sorted so that the check doesn't depend on the order in which the rows are printed.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("ALICI|S|7|KALEM|10,00|4,00|1,00|3,00"),
                                 QStringLiteral("ALICI|S|7|SİLGİ|5,00|2,00|0,00|2,00"),
                                 QStringLiteral("SATICI A|S|8|DEFTER|2,00|5,00|0,00|5,00")}));
    ASSERT_EQ(pages[0].totals.size(), 9);
    // Cell 8 is Kalan: its rows print quantities, but its total is the remaining amount.
    EXPECT_EQ(pages[0].totals[8], QStringLiteral("50,00"));

    // Grouped, the print has the group lines and each group's remaining amount.
    grid->groupBy({QStringLiteral("UNVANI")});
    grid->expandAllGroups();
    previous = GridPrinter::setPreviewHandler(
        [&](const GridPrinter& p, QWidget*, const QString&) { pages = p.paginate(40); });
    w->print();
    GridPrinter::setPreviewHandler(previous);
    ASSERT_EQ(pages.size(), 1);
    // Two group lines, three order rows and two footers; the indexes below rely on this count.
    ASSERT_EQ(pages[0].rows.size(), 7);
    EXPECT_EQ(pages[0].rows[0], QStringList{QStringLiteral("Cari : ALICI (2)")});
    // Row 3 is ALICI's footer, after its group line and two rows. value() gives an empty string
    // for a short row, so a missing cell fails the check instead of reading out of range.
    EXPECT_EQ(pages[0].rows[3].value(8), QStringLiteral("40,00"));
    EXPECT_EQ(pages[0].rows[4], QStringList{QStringLiteral("Cari : SATICI A (1)")});
    EXPECT_EQ(pages[0].rows[6].value(8), QStringLiteral("10,00"));
}

} // namespace
