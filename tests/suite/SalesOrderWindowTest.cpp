// The sales order window in a program that links every library and registers every window, as
// the main program does. A clerk types the order: series SP, the account, two lines by barcode
// with their quantities and prices, "Kaydet"; then opens the stored order again from the order
// list (F6).
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"
#include "support/TypeText.h"
#include "trade/OrderBuilders.h"
#include "trade/ui/ProgramWindows.h"
#include "trade/ui/SatSipUn.h"
#include "trade/ui/SiparisListUn.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace order_test;

namespace {

// Each test gets its own database, message box and seeded rows. SetUp puts the process-wide
// session and program folder into a known state before any window exists, and TearDown clears both
// again, since tests in one process share them. The static helpers type into whatever widget has
// the focus, so a test must have its window active before using them.
class SalesOrderWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        s = seed(db.tr());
        core::session().CompanySettings.DEFDEPO = s.depot;
        // The seeded rows are committed while the same transaction stays open, so db.tr() can go
        // straight on to the window under test.
        db.tr().commitRetaining();
        core::setProgramFolder(builtProgramDir());
        registerProgramWindows();
    }
    void TearDown() override
    {
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // The keys of the text, one by one, with the event loop running between them.
    static void typeKeys(const QString& text)
    {
        // The focus widget is looked up again for each character: the first key in a grid cell may
        // open an editor that takes the focus, and the rest of the text belongs there.
        for (const QChar c : text) {
            typeText(QApplication::focusWidget(), QString(c));
            QCoreApplication::processEvents();
        }
    }

    static int column(QTableWidget* grid, const QString& caption)
    {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)->text() == caption)
                return c;
        // A caption that no header carries gives -1, which setCurrentCell turns into no current
        // cell at all.
        return -1;
    }

    // A cell of the grid typed and left with Enter.
    static void typeCell(QTableWidget* grid, int row, const QString& caption, const QString& text)
    {
        // The grid needs the focus before the keys, because typeKeys has no target of its own.
        // Return likewise goes to the cell's editor if one is open by then.
        grid->setFocus();
        grid->setCurrentCell(row, column(grid, caption));
        typeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20);
    }

    TempDatabase db;
    ScriptedMessageBox box;
    Seed s;
};

} // namespace

TEST_F(SalesOrderWindowTest, ASalesOrderTypedByTheClerkIsSavedAndOpensAgainFromTheList)
{
    // Being local to the test, the window is destroyed before TearDown runs and before the
    // fixture's db, whose transaction it was given.
    TSatSipFrm w(db.tr(), trade::order::kSales);
    // The window lives on the stack, so Qt must not delete it when w.close() runs at the end.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.prepare();
    w.show();
    w.activateWindow();
    // QApplication::focusWidget() is null while no window is active, so no typing can start before
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    auto* series = w.findChild<QLineEdit*>(QStringLiteral("SeriesEdit"));
    ASSERT_NE(series, nullptr);
    series->setFocus();
    typeKeys(QStringLiteral("SP"));
    QTest::keyClick(series, Qt::Key_Tab);
    auto* account = w.findChild<QComboBox*>(QStringLiteral("AccountCombo"));
    ASSERT_NE(account, nullptr);
    account->setFocus();
    typeKeys(QStringLiteral("ALICI"));
    QTest::keyClick(account, Qt::Key_Return);
    ASSERT_EQ(w.editor().header().CARIREFNO, s.customer);

    QTableWidget* grid = w.grid();
    typeCell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1"));
    // The grid is expected to move on to the quantity by itself after a barcode. typeCell left the
    // column at "Barkodu", so reaching "Miktar" shows that the barcode was handled.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return grid->currentColumn() == column(grid, QStringLiteral("Miktar")); }, 2000));
    typeCell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2"));
    typeCell(grid, 0, QStringLiteral("Birim Fiyat"), QStringLiteral("12,5"));
    typeCell(grid, 1, QStringLiteral("Barkodu"), QStringLiteral("S1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return grid->currentColumn() == column(grid, QStringLiteral("Miktar")); }, 2000));
    typeCell(grid, 1, QStringLiteral("Miktar"), QStringLiteral("3"));
    typeCell(grid, 1, QStringLiteral("Birim Fiyat"), QStringLiteral("4"));
    // 2 x 12,5 = 25 and 3 x 4 = 12, together 37,00.
    EXPECT_EQ(w.totalText(QStringLiteral("Ara Toplam")), QStringLiteral("37,00"));

    auto* kaydet = w.findChild<QPushButton*>(QStringLiteral("KaydetBtn"));
    ASSERT_NE(kaydet, nullptr);
    QTest::mouseClick(kaydet, Qt::LeftButton);
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    const int key = w.editor().header().REFNO;
    ASSERT_GT(key, 0);
    {
        db::Transaction& tr = db.tr();
        const QVariantMap k{{QStringLiteral("R"), key}};
        const auto head = db::Query::rows(
            tr, QStringLiteral("SELECT EVRAKSERI, CARIREFNO, TIP FROM SIPARIS WHERE REFNO = :R"),
            k);
        ASSERT_EQ(head.size(), 1);
        EXPECT_EQ(head[0].value("EVRAKSERI").toString(), QStringLiteral("SP"));
        EXPECT_EQ(head[0].value("CARIREFNO").toInt(), s.customer);
        EXPECT_EQ(head[0].value("TIP").toInt(), trade::order::kSales);
        // Sorting by the line key is expected to give the lines in the order they were typed: K1
        // first, then S1.
        const auto lines = db::Query::rows(
            tr,
            QStringLiteral("SELECT STOKREFNO, MIKTAR, BFIYAT FROM SIPKALEM WHERE SIPREFNO = :R "
                           "ORDER BY REFNO"),
            k);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].value("STOKREFNO").toInt(), s.kalem);
        // Quantities and prices are compared as text, so "2.0000" would fail here. The price typed
        // with a comma comes back with a point.
        EXPECT_EQ(lines[0].value("MIKTAR").toString(), QStringLiteral("2"));
        EXPECT_EQ(lines[0].value("BFIYAT").toString(), QStringLiteral("12.5"));
        EXPECT_EQ(lines[1].value("STOKREFNO").toInt(), s.silgi);
        EXPECT_EQ(lines[1].value("MIKTAR").toString(), QStringLiteral("3"));
    }

    // A new order, then the stored one picked from the order list by a double click.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QLatin1String("&Yeni"))
            QTest::mouseClick(b, Qt::LeftButton);
    // Without this check the ones after F6 could pass on the order still standing in the window
    // from the save.
    ASSERT_FALSE(w.editor().saved());
    bool picked = false;
    // The list opens as a modal dialog and holds up the keyClick below until it closes, so the
    // clerk's part is queued beforehand and runs in the dialog's own event loop. If no list is
    // open by then, picked stays false and the test fails.
    QTimer::singleShot(0, &w, [&] {
        auto* list = qobject_cast<TSiparisListFrm*>(QApplication::activeModalWidget());
        if (!list)
            return;
        QTableWidget* rows = list->grid();
        if (QTest::qWaitForWindowExposed(list) &&
            QTest::qWaitFor([&] { return rows->rowCount() > 0; }, 2000) && rows->rowCount() == 1) {
            // A hidden column has an empty rectangle, so the click aims at the first visible one.
            int shown = 0;
            while (shown < rows->columnCount() && rows->isColumnHidden(shown))
                ++shown;
            const QPoint at = rows->visualRect(rows->model()->index(0, shown)).center();
            // Item views take mouse events on their viewport, and visualRect is in the viewport's
            // coordinates.
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
            picked = list->selectedRefNo() == key;
        }
        // A list still open after a failed pick would keep its modal loop running and the test
        // would hang.
        if (list->isVisible())
            list->reject();
    });
    w.activateWindow();
    QTest::keyClick(&w, Qt::Key_F6);
    ASSERT_TRUE(picked);
    EXPECT_EQ(w.editor().header().REFNO, key);
    EXPECT_EQ(w.editor().header().EVRAKSERI, QStringLiteral("SP"));
    ASSERT_EQ(w.editor().lines().size(), 2);
    EXPECT_EQ(w.editor().lines()[0].line.STOKREFNO, s.kalem);
    EXPECT_EQ(w.editor().lines()[0].line.MIKTAR, db::Decimal(2));
    EXPECT_EQ(w.editor().lines()[1].line.STOKREFNO, s.silgi);
    EXPECT_EQ(w.editor().lines()[1].line.MIKTAR, db::Decimal(3));
    EXPECT_EQ(w.totalText(QStringLiteral("Ara Toplam")), QStringLiteral("37,00"));
    w.close();
}
