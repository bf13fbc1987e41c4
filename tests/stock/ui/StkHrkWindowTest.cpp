/*
 * Exercises the stock ledger window on a temporary database that holds one stock, two warehouses
 * and three documents. A test builds the window on the fixture's transaction, gives it a range,
 * stock and warehouse through listIn, and reads back rows, totals and columns. Message boxes,
 * report previews and window openers are replaced by recorders, so that what the window asks for
 * can be checked without a person at the screen. Openers, prompts, session and program folder
 * outlive a test, which is why TearDown puts them back.
 */
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/ui/ModuleOpeners.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/ReportRenderer.h"
#include "stock/StockKinds.h"
#include "stock/StockOpeners.h"
#include "stock/ui/StkHrkUn.h"
#include "stock/ui/StkListUn.h"

#include "stock/StockBuilders.h"
#include "support/DefaultLocale.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 6, 10);

class StkHrkWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        core::session().UserName = QStringLiteral("ADMIN");
        core::setProgramFolder(builtProgramDir());
        db::Transaction& tr = t.tr();
        a = build::depot(tr, QStringLiteral("ANA DEPO"));
        b = build::depot(tr, QStringLiteral("BAYİ"));
        const int m3 = build::unit(tr, QStringLiteral("M3"));
        cam = build::stock(tr, QStringLiteral("ÇAM TOMRUK"), {{QStringLiteral("BIRIMREFNO"), m3}});
        // The first document, 12 units in 3 pieces, is dated 40 days before 10.06.2026, which is
        // 01.05.2026. It lies before the June range of listIn and so reaches the totals only as
        // the amount carried forward; the other two fall inside the range.
        stock::StockMovementWriter w(tr);
        w.rewriteDocument({1, stockkind::depoGiris(), QStringLiteral("D"), 1, kDay.addDays(-40)},
                          {build::line(stockkind::in(), a, 0, cam, 12, 3)}, {});
        // In build::line the receiving warehouse comes before the giving one: this moves 5 units
        // and 1 piece from a to b.
        w.rewriteDocument({2, stockkind::depoSevk(), QStringLiteral("D"), 2, kDay},
                          {build::line(stockkind::transfer(), b, a, cam, 5, 1)}, {});
        w.rewriteDocument(
            {3, stockkind::faturalasmisAlisIrsaliyesi(), QStringLiteral("A"), 3, kDay},
            {build::line(stockkind::in(), b, 0, cam, 2)}, {});
        tr.commit();
    }

    void TearDown() override
    {
        // An opener left behind would be found by a later test that expects the message for a
        // missing module, and a preview prompt left behind would still refer to the locals of a
        // finished test.
        stock::stockOpeners().stockLedger = nullptr;
        unregisterWindowOpener(QStringLiteral("DepoHrkViewFrm"));
        unregisterWindowOpener(QStringLiteral("IrsFatViewFrm"));
        setReportPrompts(previousPrompts);
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // The window listing the stock from the first of the working month to its end.
    void listIn(TStkHrkFrm& w, int depot)
    {
        w.show();
        w.setRange(QDate(2026, 6, 1), QDate(2026, 6, 30));
        w.setStock(cam);
        w.setDepot(depot);
        w.list();
    }

    // Finds the first ledger row of a document kind; the index is the one openMovement takes.
    // Returns -1 when the kind is not listed, so callers must check it before use.
    static int rowOfKind(TStkHrkFrm& w, const QString& kind)
    {
        for (int r = 0; r < w.ledger().rows.size(); ++r)
            if (w.ledger().rows[r].movement.value(QStringLiteral("EVRAKTIPI")).toString() == kind)
                return r;
        return -1;
    }

    // Leaves ADMIN, under which the other tests run without filling any rights, and gives the user
    // exactly these items. The list is filled with -1 first, so a second call in the same test
    // keeps nothing of the first.
    static void grantOnly(std::initializer_list<int> items)
    {
        core::session().UserName = QStringLiteral("AYŞE");
        core::session().RightsList.fill(-1);
        int i = 0;
        for (int item : items)
            core::session().RightsList[i++] = item;
    }

    DefaultLocale turkish{QLocale(QLocale::Turkish, QLocale::Turkey)}; // as the program runs
    TempDatabase t;
    ScriptedMessageBox box;
    // Read while the fixture is constructed, before a test body can install its own prompts.
    ReportPrompts previousPrompts = reportPrompts();
    int a = 0, b = 0, cam = 0;
};

TEST_F(StkHrkWindowTest, ListingShowsTheMovementsAndTheTotals)
{
    TStkHrkFrm w(t.tr());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stok Hareket Kartı"));
    EXPECT_EQ(w.unitLabel(), QStringLiteral("[...........]"));
    listIn(w, b);
    // Warehouse b got 5 by the transfer and 2 by the purchase, both in June: nothing carried
    // forward, 7 in, 7 left.
    EXPECT_EQ(w.movements().recordCount(), 2);
    EXPECT_EQ(w.totalText(QStringLiteral("Devir")), QStringLiteral("0,00"));
    EXPECT_EQ(w.totalText(QStringLiteral("Giren")), QStringLiteral("7,00"));
    EXPECT_EQ(w.totalText(QStringLiteral("Cikan")), QStringLiteral("0,00"));
    EXPECT_EQ(w.totalText(QStringLiteral("Kalan")), QStringLiteral("7,00"));
    EXPECT_EQ(w.unitLabel(), QStringLiteral("[M3]"));

    listIn(w, a);
    // Warehouse a starts June with the 12 of May and gives 5 away, leaving 7; in pieces 3 - 1 = 2.
    EXPECT_EQ(w.totalText(QStringLiteral("Devir")), QStringLiteral("12,00"));
    EXPECT_EQ(w.totalText(QStringLiteral("Cikan")), QStringLiteral("5,00"));
    EXPECT_EQ(w.totalText(QStringLiteral("Kalan")), QStringLiteral("7,00"));
    EXPECT_EQ(w.totalText(QStringLiteral("KalanAdet")), QStringLiteral("2,00"));
}

TEST_F(StkHrkWindowTest, PresetStockIsListedOnShowInTheDefaultWarehouse)
{
    // The default warehouse is set before the window is built, and show() alone must list: neither
    // a range nor list() is given here.
    core::session().CompanySettings.DEFDEPO = a;
    TStkHrkFrm w(t.tr(), nullptr, cam);
    w.show();
    EXPECT_EQ(w.stock(), cam);
    EXPECT_EQ(w.depot(), a);
    EXPECT_FALSE(w.ledger().rows.isEmpty());
}

TEST_F(StkHrkWindowTest, CountColumnsFollowTheSettingAndCtrlA)
{
    core::session().CompanySettings.EBA = 1;
    TStkHrkFrm w(t.tr());
    w.show();
    EXPECT_TRUE(w.countsShown());
    EXPECT_TRUE(w.grid()->isColumnVisible(QStringLiteral("GADET")));
    EXPECT_FALSE(w.grid()->isColumnVisible(QStringLiteral("KUR")));
    // Hiding the count columns also narrows the window by 130, so the width is taken before the
    // action toggles them.
    const int width = w.width();
    w.findChild<QAction*>(QStringLiteral("Adetsel"))->trigger();
    EXPECT_FALSE(w.countsShown());
    EXPECT_FALSE(w.grid()->isColumnVisible(QStringLiteral("CADET")));
    EXPECT_EQ(w.width(), width - 130);
}

TEST_F(StkHrkWindowTest, StockListF10OpensTheLedgerOfItsStockModally)
{
    registerStockLedgerWindows();
    TStkListFrm list(t.tr());
    list.show();
    list.grid()->setCurrentRow(0);
    bool seen = false;
    // Queued before the action is triggered, because the trigger does not return until the modal
    // ledger closes; the callback runs in the ledger's own event loop. Whatever modal window is up
    // gets closed, even one of another class, or the test would hang; seen then stays false.
    QTimer::singleShot(0, [&] {
        auto* ledger = qobject_cast<TStkHrkFrm*>(QApplication::activeModalWidget());
        if (ledger) {
            seen = true;
            EXPECT_EQ(ledger->stock(), cam);
            EXPECT_FALSE(ledger->ledger().rows.isEmpty());
            EXPECT_TRUE(ledger->findChild<QToolButton*>(QStringLiteral("HideButton"))->isHidden());
        }
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    list.findChild<QAction*>(QStringLiteral("StokHareketKarti"))->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(box.calls().isEmpty());
}

// Opening a movement's document tests the menu right of that document's kind first, then
// needs the viewer's opener.
TEST_F(StkHrkWindowTest, DoubleClickNeedsTheRightOfTheDocumentKind)
{
    TStkHrkFrm w(t.tr());
    listIn(w, 0);
    const int transfer = rowOfKind(w, stockkind::depoSevk());
    const int invoice = rowOfKind(w, stockkind::faturalasmisAlisIrsaliyesi());
    ASSERT_GE(transfer, 0);
    ASSERT_GE(invoice, 0);
    QList<core::MainCommand> opened;
    // Stands in for a viewer: it notes the command and returns no window, which openMovement must
    // accept without a message.
    auto record = [&opened](const core::MainCommand& c) -> QWidget* {
        opened << c;
        return nullptr;
    };

    registerWindowOpener(QStringLiteral("DepoHrkViewFrm"), record);
    registerWindowOpener(QStringLiteral("IrsFatViewFrm"), record);
    grantOnly({2, 23}); // the ledger, but neither warehouse documents nor purchases
    w.openMovement(transfer);
    w.openMovement(invoice);
    EXPECT_EQ(box.texts(), QStringList(2, core::rightsMessage()));
    EXPECT_TRUE(opened.isEmpty());

    // A viewer of a later version is said to be missing, as the menu says it, whatever the
    // rights.
    box.clear();
    // The rights are still lacking here, yet the missing module is what is reported, so a missing
    // opener takes precedence over a missing right.
    unregisterWindowOpener(QStringLiteral("DepoHrkViewFrm"));
    w.openMovement(transfer);
    EXPECT_EQ(box.texts(), QStringList{moduleNotAvailableMessage()});
    grantOnly({2, 23, 25, 3, 33});
    box.clear();
    w.openMovement(transfer);
    EXPECT_EQ(box.texts(), QStringList{moduleNotAvailableMessage()});

    box.clear();
    registerWindowOpener(QStringLiteral("DepoHrkViewFrm"), record);
    w.openMovement(transfer);
    w.openMovement(invoice);
    EXPECT_TRUE(box.calls().isEmpty());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].docKind, stockkind::depoSevk());
    EXPECT_EQ(opened[0].variant, 2);
    EXPECT_EQ(opened[1].windowClass, QStringLiteral("IrsFatViewFrm"));
    EXPECT_EQ(opened[1].docKind, stockkind::alisFaturasi()); // shown as a purchase invoice
    EXPECT_EQ(opened[1].variant, 3);
}

TEST_F(StkHrkWindowTest, F8PreviewsTheLedgerTemplateOnlyWithRows)
{
    ReportPages shown;
    int previews = 0;
    ReportPrompts prompts;
    // Takes the place of the preview window. The pages are copied, because they are read after the
    // action has returned.
    prompts.preview = [&](const ReportPages& pages, QWidget*, const QString&) {
        shown = pages;
        ++previews;
    };
    setReportPrompts(prompts);
    TStkHrkFrm w(t.tr());
    w.show();
    w.findChild<QAction*>(QStringLiteral("Yazdir"))->trigger(); // nothing listed yet
    EXPECT_EQ(previews, 0);

    listIn(w, a);
    w.findChild<QAction*>(QStringLiteral("Yazdir"))->trigger();
    ASSERT_EQ(previews, 1);
    ASSERT_FALSE(shown.isEmpty());
    const QStringList texts = shown[0].texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Stok : ÇAM TOMRUK   Depo : ANA DEPO")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Devir : 12,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Depolar Arası Sevk")));
    EXPECT_TRUE(box.calls().isEmpty());
}

} // namespace
