// The cost report and the production windows offscreen: what the clerk's actions store and
// say, the refusals, numbering from the windows, the printed reports laid out from their
// templates, and the main menu's commands reaching the windows.
#include "stock/ProductionSaleHook.h"
#include "stock/ui/DUrunSatisUn.h"
#include "stock/ui/ProductionWindows.h"
#include "stock/ui/StdDisUrUn.h"
#include "stock/ui/StkListUn.h"
#include "stock/ui/StkMalRapUn.h"
#include "stock/ui/UrSevkUn.h"
#include "stock/ui/UrSonucUn.h"
#include "stock/ui/UrunUn.h"

#include "core/AmountOverflow.h"
#include "core/EditGuard.h"
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "core/UnfinishedLine.h"
#include "core/ui/ModuleOpeners.h"
#include "db/Query.h"
#include "platform/DecimalText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DocumentNavigator.h"
#include "platform/ui/report/Report.h"
#include "stock/StockBuilders.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

// One fixed working day for the whole program of tests: the session, the documents and the report
// layouts use it, so no result depends on the day the tests run.
const QDate kDay(2026, 6, 10);

// Every test gets its own temporary database with two depots and three stocks. The opening
// receipts put 10 wood at 3 and 4 glue at 5 into depot A, worth 10 x 3 + 4 x 5 = 50, while the
// product starts with nothing on hand. The expected quantities and costs in the tests below are
// worked out from these numbers, so changing one here shifts them.
class ProductionWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is shared by the whole process, so it is reset before anything else and
        // again after the test; otherwise rights, company settings or an edit restriction set by
        // one test would reach the next.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        core::session().UserName = QStringLiteral("ADMIN");
        db::Transaction& tr = db.tr();
        a = build::depot(tr, QStringLiteral("A DEPO"));
        b = build::depot(tr, QStringLiteral("B DEPO"));
        const int kg = build::unit(tr, QStringLiteral("KG"));
        // The barcode is stored in small letters on purpose: the scanning tests look it up as
        // "MX1" and "Mx1" too.
        product = build::stock(tr, QStringLiteral("MASA"),
                               {{QStringLiteral("BARKOD"), QStringLiteral("mx1")}});
        wood = build::stock(tr, QStringLiteral("KERESTE"), {{QStringLiteral("BIRIMREFNO"), kg}});
        glue = build::stock(tr, QStringLiteral("TUTKAL"));
        stock::StockDocument d;
        d.EVRAKREFNO = 900;
        d.EVRAKTIPI = stockkind::depoGiris();
        d.EVRAKNO = 1;
        // The receipts are dated 8 June, two days before the working date. The cost report test
        // relies on this: a report as of 7 June must find nothing received.
        d.EVRAKTARIHI = kDay.addDays(-2);
        stock::StockMovementLine w = build::line(stockkind::in(), a, 0, wood, 10);
        w.BFIYAT = 3;
        stock::StockMovementLine g = build::line(stockkind::in(), a, 0, glue, 4);
        g.BFIYAT = 5;
        stock::StockMovementWriter(tr).insertLines(d, {w, g},
                                                   stock::StockMovementWriter::Options{});
        // Committed so that a later rollback on this same transaction object cannot take the
        // opening stock away with it.
        tr.commit();
    }
    void TearDown() override
    {
        // The program folder is global as well, and laysOut() points it at the built program, so
        // it is cleared here whether or not the test printed.
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // Makes a window that works on the fixture's own transaction, so a test can query directly
    // what the window has written, or prepare rows the window will read.
    template <class W> std::unique_ptr<W> window()
    {
        auto w = std::make_unique<W>(db.tr());
        // The returned pointer owns the window. If closing also deleted it, a test that calls
        // close() would have it destroyed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }

    // Takes the window's buildReport as a function, so one helper serves each report. It is true
    // only when the build succeeds and the layout has at least one entry; a failed build shows its
    // own error text in the test output and the layout is not tried.
    bool laysOut(const std::function<bool(Report&, QString*)>& build)
    {
        // The templates are looked up under the program folder, so it has to be set before the
        // report is built.
        core::setProgramFolder(builtProgramDir());
        Report report;
        QString error;
        const bool ok = build(report, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok && !report.layout(kDay).isEmpty();
    }

    // The product's recipe: a batch of this many takes this much wood.
    int productRecipe(int batch, int woodPerBatch)
    {
        stock::Recipe r;
        r.STOKREFNO = product;
        r.URETIMMIKTARI = batch;
        r.lines = {{1, wood, woodPerBatch, {}, {}, {}}};
        return stock::RecipeStore(db.tr()).save(r);
    }

    // Quantity of one stock in one depot as of the working date, read from the stored movements
    // and not from a window, so it shows what a save or delete really did to the stock.
    double onHand(int stock, int depot)
    {
        return stock::stockSums(db.tr(), stock, depot, kDay).onHand().toDouble();
    }

    // Stands in for the message box: it records each text and gives the answers queued beforehand,
    // so no test waits for a click. Declared before the database, it is also destroyed after it.
    ScriptedMessageBox box;
    TempDatabase db;
    // Keys of the rows SetUp() creates; the tests use these and not fixed numbers.
    int a = 0, b = 0, product = 0, wood = 0, glue = 0;
};

// Follows the same chain as the menu: command id to command, command to window class, class to
// registered opener. A class name spelled differently in the command table and in the registration
// breaks the chain and fails here.
TEST(ProductionWindows, MainMenuCommandsReachTheirWindows)
{
    // The openers exist only once registered, so this must come before the lookups.
    registerProductionWindows();
    for (const char* id : {"TStkMalRapFrm", "UrunFrm", "UrSevkFrm", "UrSonucFrm", "StdDisUrFrm"}) {
        const core::MainCommand* c = core::findCommand(QString::fromLatin1(id));
        // Stops the test at an unknown id, because the next line reads through the pointer.
        ASSERT_TRUE(c) << id;
        EXPECT_TRUE(hasWindowOpener(c->windowClass)) << id;
    }
}

// A production document list run modally hands the key of the chosen row to its opener;
// Esc or the title bar hand none.
TEST(ProductionWindows, DocumentListHandsTheChosenKeyToItsOpener)
{
    // One way of ending the modal list and the key it should give; an empty optional means that
    // nothing was chosen.
    struct Case
    {
        const char* name;
        std::function<void(ProductionListDialog&)> act;
        std::optional<int> expected;
    };
    // Makes the action for a given row. The current cell is set first because Enter acts on the
    // row the cursor stands on.
    const auto enterOn = [](int row) {
        return [row](ProductionListDialog& list) {
            list.grid()->setCurrentCell(row, 0);
            QTest::keyClick(list.grid(), Qt::Key_Return);
        };
    };
    // The keys 17 and 31 are deliberately unlike the row numbers 0 and 1, so a list that handed
    // back the row index instead of the key would be caught.
    const std::vector<Case> cases{
        {"Enter on the second row", enterOn(1), 31},
        {"double-click on the first row",
         [](ProductionListDialog& list) { emit list.grid()->cellDoubleClicked(0, 0); }, 17},
        {"Esc", [](ProductionListDialog& list) { QTest::keyClick(list.grid(), Qt::Key_Escape); },
         std::nullopt},
        {"title bar", [](ProductionListDialog& list) { list.close(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget opener;
        // The row source ignores the two dates, so the same two rows appear whatever period the
        // dialog starts with.
        ProductionListDialog list(
            QStringLiteral("Liste"), {QStringLiteral("Evrak")}, QString(),
            [](const QDate&, const QDate&) {
                return QList<ProductionListDialog::Row>{{17, {QStringLiteral("A")}},
                                                        {31, {QStringLiteral("B")}}};
            },
            &opener);
        // pickKey() does not return until the list is closed, so the action has to be queued
        // before the call; the timer fires once the list's own event loop is running.
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &list);
            c.act(list);
            // If the action did not end the list, it is closed here, so that the case fails on its
            // expected key instead of hanging.
            if (list.isVisible())
                list.close();
        });
        EXPECT_EQ(list.pickKey(), c.expected);
    }
}

TEST_F(ProductionWindowTest, CostReportCalculatesFiltersAndPrints)
{
    auto w = window<TStkMalRapFrm>();
    w->show(); // the date becomes the working date and every stock is valued
    EXPECT_EQ(w->findChild<QDateEdit*>(QStringLiteral("DateBox"))->displayFormat(),
              QStringLiteral("dd.MM.yyyy"));
    // The product has a row too although it has no movement: the report covers each stock and not
    // just those received.
    ASSERT_EQ(w->rows().size(), 3);
    EXPECT_EQ(w->rows()[0].STOK, QStringLiteral("KERESTE"));
    // 10 wood at 3 and 4 glue at 5: 30 + 20 = 50.
    EXPECT_EQ(w->totals().received, 50);
    w->setStock(wood);
    ASSERT_EQ(w->rows().size(), 1);
    // The date moves to 7 June while the receipt is of 8 June. The wood keeps its row, but with a
    // received quantity of 0.
    w->setDate(kDay.addDays(-3)); // before the receipts
    EXPECT_EQ(w->rows()[0].TOPGIRMIK, 0);

    // Stock 0 means no stock chosen, which brings all three rows back before the filter is tried.
    w->setStock(0);
    w->setDate(kDay);
    EXPECT_EQ(w->filterCaption(), QStringLiteral("Filtrele"));
    w->toggleFilter(); // nothing chosen: only the caption changes
    EXPECT_EQ(w->filterCaption(), QStringLiteral("Filtreyi Kaldır"));
    EXPECT_EQ(w->visibleRows().size(), 3);
    w->toggleFilter();
    EXPECT_EQ(w->filterCaption(), QStringLiteral("Filtrele"));
    EXPECT_TRUE(laysOut([&](Report& r, QString* e) { return w->buildReport(r, e); }));
}

TEST_F(ProductionWindowTest, RecipeWindowChecksSavesAndLoadsTheProductsRecipe)
{
    auto w = window<TUrunFrm>();
    // The checks come in a fixed order: first the product, then its materials. Each save here gets
    // past one more of them until the third succeeds.
    w->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("ÜRÜN SEÇMEDEN KAYIT YAPILAMAZ"));
    w->chooseProduct(product);
    w->setBatchQuantity(50);
    w->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("ÜRÜNÜN HAMMADDELERİ OLMADAN KAYIT YAPILAMAZ"));
    w->setLine(0, wood, 2);
    w->setLine(1, glue, 1);
    w->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // One stored row for each of the two material lines.
    ASSERT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM HAMMADDE")).toInt(),
              2);
    EXPECT_TRUE(laysOut([&](Report& r, QString* e) { return w->buildReport(r, e); }));

    // A new recipe for the same product opens the stored one instead.
    auto second = window<TUrunFrm>();
    // Choosing the product is enough to load its recipe: the second window was told neither a key
    // nor the lines, yet holds both lines and the batch of 50.
    second->chooseProduct(product);
    EXPECT_EQ(second->currentRecipe().lines.size(), 2);
    EXPECT_DOUBLE_EQ(second->currentRecipe().URETIMMIKTARI.toDouble(), 50);

    // The answer must be queued before remove(), which asks for confirmation and waits for it.
    box.answer(core::mrYes);
    w->remove();
    EXPECT_EQ(box.last().Msg, QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // Deleting the recipe takes its material rows along, so none are left without a recipe.
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM HAMMADDE")).toInt(),
              0);
    EXPECT_FALSE(w->hasRecord());
}

// Follows one production through both windows: the order is saved, the result is taken from it and
// posted, the order is then protected, and finally the result is changed and deleted. The stock on
// hand is checked after each posting step.
TEST_F(ProductionWindowTest, OrderResultAndTheirWindowsPostAndRefuseAsTold)
{
    const int recipeKey = productRecipe(50, 2);

    auto order = window<TUrSevkFrm>();
    // The series is put into capitals when set, and a number is given at once: 1, the first of
    // that series in an empty table.
    order->setSeries(QStringLiteral("us"));
    EXPECT_EQ(order->currentOrder().EVRAKSERI, QStringLiteral("US"));
    EXPECT_EQ(order->currentOrder().EVRAKNO.toInt(), 1);
    // A batch of 50 takes 2 wood, so an order for 100 needs 100 / 50 x 2 = 4.
    order->setLine(0, recipeKey, 100);
    order->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    ASSERT_GT(order->refNo(), 0);
    EXPECT_TRUE(laysOut([&](Report& rep, QString* e) { return order->buildReport(rep, e); }));

    auto result = window<TUrSonucFrm>();
    result->setSeries(QStringLiteral("SF"));
    // Choosing the order fills the result's line with the ordered quantity, 100, which the scans
    // below add to.
    result->chooseOrder(order->refNo());
    result->setDepots(a, b);
    ASSERT_EQ(result->currentResult().lines.size(), 1);
    EXPECT_TRUE(result->addByBarcode(QStringLiteral("MX1"), 1)); // case does not matter
    EXPECT_TRUE(result->addByBarcode(QStringLiteral("mx1"), 1));
    EXPECT_FALSE(result->addByBarcode(QStringLiteral("YOK"), 1));
    // 100 from the order plus the two scans that found the line: 102. The unknown barcode added
    // nothing.
    EXPECT_DOUBLE_EQ(result->currentResult().lines[0].SONUCMIKTAR.toDouble(), 102);
    // Sets the quantity outright: 90 replaces the 102 and is not added to it.
    result->setProduced(0, 90);
    result->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // After the save the order can no longer be exchanged for another in this window.
    EXPECT_FALSE(result->orderBoxEnabled());
    EXPECT_DOUBLE_EQ(onHand(product, b), 90);
    // The wood used follows the ordered 100 and not the 90 produced: 10 - 4 = 6. By the produced
    // quantity it would have been 10 - 3.6 = 6.4.
    EXPECT_DOUBLE_EQ(onHand(wood, a), 6);
    EXPECT_TRUE(laysOut([&](Report& rep, QString* e) { return result->buildReport(rep, e); }));

    // The order a result uses is not deleted.
    box.answer(core::mrYes);
    // Even a confirmed delete is turned down while the saved result refers to the order.
    order->remove();
    EXPECT_EQ(box.last().Msg, stock::orderInUseMessage());

    // Re-save and delete from the window leave on hand right.
    result->setProduced(0, 95);
    result->save();
    // The second save replaces the movements of the first: 95 on hand and not 90 + 95 = 185.
    EXPECT_DOUBLE_EQ(onHand(product, b), 95);
    // Still 6, because the ordered quantity has not changed and the wood is not taken a second
    // time.
    EXPECT_DOUBLE_EQ(onHand(wood, a), 6);
    box.answer(core::mrYes);
    result->remove();
    EXPECT_EQ(box.texts().at(box.texts().size() - 1),
              QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // With the result deleted, both depots are back at the opening stock: no product in B and 10
    // wood in A.
    EXPECT_DOUBLE_EQ(onHand(product, b), 0);
    EXPECT_DOUBLE_EQ(onHand(wood, a), 10);
}

// A quantity whose result amounts do not fit is refused where it is typed, with the message
// naming the column: in the order the wood it takes costs 3 a unit (4 x 10^14 of it costs more
// than an amount holds), in the result the product's unit price is the wood's cost over the
// quantity produced (3 x 10^11 over 0,0001); a number beyond the range itself is refused in
// both. The cell shows the quantity last taken again, and the save stores that; the cell's editor
// opens again on the text as typed, for correction (Esc gives it up).
TEST_F(ProductionWindowTest, AQuantityWhoseAmountsDoNotFitIsRefusedWhereTyped)
{
    // With one wood for each product, the wood taken equals the quantity ordered, which keeps the
    // amounts below easy to follow.
    const int recipeKey = productRecipe(1, 1);
    // The largest quantity accepted in this test. Its wood costs 10^11 x 3 = 3 x 10^11, which
    // fits, while 4 x 10^14 would cost 1.2 x 10^15 and does not.
    const db::Decimal ordered(qint64{100000000000});
    // Types a quantity into the first row and expects one refusal naming the column. It then
    // checks both halves of the recovery: the grid item shows the last accepted value, while the
    // editor open over it has the rejected text. The check after Esc proves that giving up the
    // text leaves the accepted value standing.
    const auto expectRefused = [&](QTableWidget* grid, int column, const char* typed,
                                   const QString& caption, const db::Decimal& kept) {
        SCOPED_TRACE(typed);
        box.clear();
        gridtyping::typeIntoCell(grid, grid->model()->index(0, column), QString::fromLatin1(typed));
        // A failed assertion here leaves only this lambda; the test itself goes on with the next
        // quantity.
        ASSERT_FALSE(box.texts().isEmpty());
        EXPECT_EQ(box.texts().value(0), core::amountOverflowMessage(caption));
        EXPECT_EQ(box.texts().size(), 1);
        EXPECT_EQ(grid->item(0, column)->text(), platform::editableNumberText(kept));
        // The editor is opened again from the event loop and not within the typing itself, so the
        // loop has to run for a moment before the focus is looked at.
        QTest::qWait(20);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell's editor is open again";
        EXPECT_EQ(editor->text(), QString::fromLatin1(typed));
        gridtyping::pressKey(grid, Qt::Key_Escape);
        EXPECT_EQ(grid->item(0, column)->text(), platform::editableNumberText(kept));
    };

    auto order = window<TUrSevkFrm>();
    order->show();
    order->activateWindow();
    // Keyboard focus exists only in the active window. Without this wait the focus widget could be
    // null and the editor checks would fail for a reason that has nothing to do with the window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(order.get()));
    order->setLine(0, recipeKey, 1);
    auto* orderGrid = order->findChild<QTableWidget*>(QStringLiteral("LineGrid"));
    ASSERT_NE(orderGrid, nullptr);
    // setLine() may have left a message; cleared so that the emptiness checked below speaks for
    // the typing alone.
    box.clear();
    gridtyping::typeIntoCell(orderGrid, orderGrid->model()->index(0, TUrSevkFrm::ColMiktar),
                             QStringLiteral("100000000000"));
    EXPECT_TRUE(box.texts().isEmpty()) << box.last().Msg.toStdString();
    expectRefused(orderGrid, TUrSevkFrm::ColMiktar, "400000000000000",
                  QStringLiteral("Üretilecek Miktar"), ordered);
    expectRefused(orderGrid, TUrSevkFrm::ColMiktar, "100000000000000000000",
                  QStringLiteral("Üretilecek Miktar"), ordered);
    ASSERT_EQ(order->currentOrder().lines.size(), 1);
    // After two refusals the document itself, and not just the cell, still holds 10^11.
    EXPECT_EQ(order->currentOrder().lines[0].MIKTAR, ordered);
    order->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // Read back from the table, to show that the refused texts did not reach the stored line
    // either.
    EXPECT_EQ(db::Decimal::fromVariant(db::Query::scalar(
                  db.tr(), QStringLiteral("SELECT MIKTAR FROM SEVKKALEM WHERE URSEVKREFNO = :R"),
                  {{QStringLiteral("R"), order->refNo()}})),
              ordered);

    auto result = window<TUrSonucFrm>();
    result->show();
    result->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(result.get()));
    result->chooseOrder(order->refNo());
    result->setDepots(a, b);
    auto* resultGrid = result->findChild<QTableWidget*>(QStringLiteral("LineGrid"));
    ASSERT_NE(resultGrid, nullptr);
    // The order's wood costs 3 x 10^11. Spread over 0.0001 produced, that gives a unit price of 3
    // x 10^15, too large for an amount, although the quantity typed is tiny. A small number can
    // therefore overflow here just as a huge one can.
    expectRefused(resultGrid, TUrSonucFrm::ColSonuc, "0,0001", QStringLiteral("Sonuç Miktarı"),
                  ordered);
    expectRefused(resultGrid, TUrSonucFrm::ColSonuc, "100000000000000000000",
                  QStringLiteral("Sonuç Miktarı"), ordered);
    box.clear();
    // A quantity that fits: 3 x 10^11 over 5 x 10^10 gives a unit price of 6, so no message may
    // appear.
    gridtyping::typeIntoCell(resultGrid, resultGrid->model()->index(0, TUrSonucFrm::ColSonuc),
                             QStringLiteral("50000000000"));
    EXPECT_TRUE(box.texts().isEmpty()) << box.last().Msg.toStdString();
    ASSERT_EQ(result->currentResult().lines.size(), 1);
    EXPECT_EQ(result->currentResult().lines[0].SONUCMIKTAR, db::Decimal(qint64{50000000000}));
    // The order needs 10^11 wood while 10 are on hand, and the save still goes through: posting a
    // result does not depend on the material being there.
    result->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // 10^11 of wood at 3 over 5 x 10^10 produced.
    const QList<QVariantMap> rows = db::Query::rows(
        db.tr(),
        QStringLiteral("SELECT MIKTAR, BFIYAT FROM STKHAREKET WHERE EVRAKREFNO = :R AND "
                       "EVRAKTIPI = :K AND TIPI = :G"),
        {{QStringLiteral("R"), result->refNo()},
         {QStringLiteral("K"), stockkind::uretimSonuc()},
         {QStringLiteral("G"), stockkind::in()}});
    // The kind and the direction in the query leave one row, the product coming into its depot.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(db::Decimal::fromVariant(rows[0].value(QStringLiteral("MIKTAR"))),
              db::Decimal(qint64{50000000000}));
    // The unit price is the cost of the ordered wood over the quantity produced: 10^11 x 3 / (5 x
    // 10^10) = 6.
    EXPECT_EQ(db::Decimal::fromVariant(rows[0].value(QStringLiteral("BFIYAT"))), db::Decimal(6));
}

// A recipe typed with the keyboard alone from the product box the window opens in: Enter moves
// from "Ürün" to "Tek Seferde Üretilen Miktar" and on into the first line's "Stok", whose list
// box takes the keys (Enter had stayed in both boxes, and the first line's stock took no keys
// while the cursor stood on its row number). A line with a quantity but no stock is refused at
// the save naming its row, never left out of the saved recipe.
TEST_F(ProductionWindowTest, ARecipeTypedWithEnterFromBoxToBoxIntoItsFirstLine)
{
    auto w = window<TUrunFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* grid = w->findChild<QTableWidget*>(QStringLiteral("LineGrid"));
    ASSERT_NE(grid, nullptr);
    // Sends keys to whatever has the focus at that moment and looks it up again for Enter, since
    // typing into a grid cell can move the focus to an editor. The short wait lets the focus
    // arrive in the next box before the next call.
    const auto typeAndEnter = [](const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20);
    };
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QComboBox*>(QStringLiteral("ProductBox")));
    typeAndEnter(QStringLiteral("M")); // MASA
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QLineEdit*>(QStringLiteral("BatchEdit")));
    typeAndEnter(QStringLiteral("1"));
    // The stock cell holds a list box of its own, so the focus must be on that widget and not on
    // the grid around it.
    EXPECT_EQ(QApplication::focusWidget(), grid->cellWidget(0, TUrunFrm::ColStok));
    typeAndEnter(QStringLiteral("K")); // KERESTE
    // No cell is chosen before this: Enter in the stock box has already moved on to the quantity,
    // which takes the 4.
    typeAndEnter(QStringLiteral("4"));
    box.clear();
    w->save();
    // Compares the whole list of messages, so an extra warning before the success would fail as
    // well.
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});
    // Reads the recipes back as one text for each material line: product key, batch, material key,
    // quantity. The join repeats the recipe's own values on each of its lines, so a single
    // comparison covers both tables.
    const auto stored = [&] {
        QStringList lines;
        for (const QVariantMap& r : db::Query::rows(
                 db.tr(), QStringLiteral("SELECT U.STOKREFNO, U.URETIMMIKTARI, "
                                         "H.KALEMSTKREFNO, H.KALEMTUKMIKTARI FROM URUN U JOIN "
                                         "HAMMADDE H ON H.URUNREFNO = U.REFNO")))
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(r.value(QStringLiteral("STOKREFNO")).toInt())
                         .arg(db::Decimal::fromVariant(r.value(QStringLiteral("URETIMMIKTARI")))
                                  .toDouble())
                         .arg(r.value(QStringLiteral("KALEMSTKREFNO")).toInt())
                         .arg(db::Decimal::fromVariant(r.value(QStringLiteral("KALEMTUKMIKTARI")))
                                  .toDouble());
        return lines;
    };
    // For product key P and wood key W this is "P 1 W 4": a batch of 1 that takes 4 wood.
    const QStringList saved{QStringLiteral("%1 1 %2 4").arg(product).arg(wood)};
    EXPECT_EQ(stored(), saved);

    // The second row gets a quantity but no stock. Rows count from 0, so it is row 1 here and in
    // the refusal expected below.
    gridtyping::typeIntoCell(grid, grid->model()->index(1, TUrunFrm::ColMiktar),
                             QStringLiteral("2"));
    box.clear();
    w->save();
    EXPECT_EQ(box.texts(),
              QStringList{core::unfinishedLineRefusal(1, QStringLiteral("STOK")).message});
    // The first line was complete, yet nothing was written anew: a refused save leaves the stored
    // recipe as it was.
    EXPECT_EQ(stored(), saved);
}

TEST_F(ProductionWindowTest, ARecipeCellThatDoesNotFitIsRefusedWhereTypedAndNotSaved)
{
    // The measure columns show for a company that works with width, length and count.
    const int eba = core::session().CompanySettings.EBA;
    core::session().CompanySettings.EBA = 1;
    // Puts the setting back however the test ends, including an ASSERT that returns early.
    const auto restore = qScopeGuard([eba] { core::session().CompanySettings.EBA = eba; });
    auto w = window<TUrunFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->chooseProduct(product);
    w->setBatchQuantity(50);
    w->setLine(0, wood, 2);
    auto* grid = w->findChild<QTableWidget*>();
    ASSERT_NE(grid, nullptr);
    // Clears the messages before typing, so the ones checked afterwards belong to that one entry.
    const auto type = [&](int column, const QString& text) {
        box.clear();
        gridtyping::typeIntoCell(grid, grid->model()->index(0, column), text);
    };
    // The cell's editor is open again on the text as typed; Esc gives it up and the cell shows
    // what it held.
    const auto keptForCorrection = [&](int column, const QString& typed, const QString& held) {
        QTest::qWait(20);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell's editor is open again";
        EXPECT_EQ(editor->text(), typed);
        gridtyping::pressKey(grid, Qt::Key_Escape);
        EXPECT_EQ(grid->item(0, column)->text(), held);
    };
    // A quantity beyond the range, and measures whose area is: told in Turkish, the cell given
    // back what it held and opened again on the text.
    type(TUrunFrm::ColMiktar, QStringLiteral("100000000000000000000"));
    ASSERT_EQ(box.texts().size(), 1);
    EXPECT_EQ(box.texts().value(0), core::amountOverflowMessage(QStringLiteral("Miktar")));
    EXPECT_EQ(grid->item(0, TUrunFrm::ColMiktar)->text(), QStringLiteral("2"));
    keptForCorrection(TUrunFrm::ColMiktar, QStringLiteral("100000000000000000000"),
                      QStringLiteral("2"));
    type(TUrunFrm::ColAdet, QStringLiteral("1"));
    // Accepted, because a single measure of 9 x 10^14 fits and there is nothing yet to multiply it
    // with apart from the count of 1.
    type(TUrunFrm::ColEn, QStringLiteral("900000000000000"));
    EXPECT_TRUE(box.texts().isEmpty()) << box.last().Msg.toStdString();
    // Now the area can be calculated: 9 x 10^14 x 9 x 10^14 = 8.1 x 10^29, which does not fit. The
    // message names the column typed last, the one whose entry made the calculation fail.
    type(TUrunFrm::ColBoy, QStringLiteral("900000000000000"));
    ASSERT_EQ(box.texts().size(), 1);
    EXPECT_EQ(box.texts().value(0), core::amountOverflowMessage(QStringLiteral("Boy")));
    // The cell had been empty and becomes empty again, not 0.
    EXPECT_EQ(grid->item(0, TUrunFrm::ColBoy)->text(), QString());
    keptForCorrection(TUrunFrm::ColBoy, QStringLiteral("900000000000000"), QString());

    // An ordinary quantity is taken in the same row after the refusals, which shows that they
    // leave the line usable.
    type(TUrunFrm::ColMiktar, QStringLiteral("3"));
    EXPECT_TRUE(box.texts().isEmpty()) << box.last().Msg.toStdString();
    w->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // The stored quantity is the last accepted one, 3, and neither the earlier 2 nor a refused
    // text.
    EXPECT_EQ(db::Decimal::fromVariant(db::Query::scalar(
                  db.tr(),
                  QStringLiteral("SELECT KALEMTUKMIKTARI FROM HAMMADDE WHERE KALEMSTKREFNO = :S"),
                  {{QStringLiteral("S"), wood}})),
              db::Decimal(3));
}

// A quantity the production grids cannot take (a minus, a point that is no thousands separator,
// a fifth decimal) is told where it was typed: the cursor stays on the cell, which opens again on
// the text; a save while the cell holds it tells it again and stores nothing. The order's grid
// had dropped the minus with nothing told and left the cell.
TEST_F(ProductionWindowTest, AQuantityAProductionGridCannotTakeIsToldWhereTypedAndNotSaved)
{
    // The order's line needs a recipe to refer to. It also means the material table already has a
    // row when the recipe window tries to save.
    const int recipeKey = productRecipe(1, 1);
    auto recipe = window<TUrunFrm>();
    recipe->chooseProduct(product);
    recipe->setBatchQuantity(50);
    recipe->setLine(0, wood, 2);
    auto order = window<TUrSevkFrm>();
    order->setLine(0, recipeKey, 1);
    const QString caption = QStringLiteral("Miktar");
    const QString ordered = QStringLiteral("Üretilecek Miktar");
    // What differs between the two windows: the quantity column, its caption, how to save, and a
    // query counting the rows a save would write. The loop below runs the same steps on both.
    struct Grid
    {
        QWidget* window;
        int column;
        QString caption;
        std::function<void()> save;
        QString stored;
    };
    const Grid grids[] = {
        {recipe.get(), TUrunFrm::ColMiktar, caption, [&] { recipe->save(); },
         QStringLiteral("SELECT count(*) FROM HAMMADDE")},
        {order.get(), TUrSevkFrm::ColMiktar, ordered, [&] { order->save(); },
         QStringLiteral("SELECT count(*) FROM URSEVK")},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.caption.toStdString());
        g.window->show();
        g.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(g.window));
        auto* grid = g.window->findChild<QTableWidget*>(QStringLiteral("LineGrid"));
        ASSERT_NE(grid, nullptr);
        const QModelIndex cell = grid->model()->index(0, g.column);
        // The decimal sign is a comma, so "0.500" has a point that separates no thousands and
        // "1,00005" has five decimals where four are allowed. The last entry matters beyond the
        // loop: its text is the one the save afterwards meets, so the message expected there must
        // match it.
        const std::pair<const char*, QString> refused[] = {
            {"-5", core::typedNumberNegativeMessage(g.caption)},
            {"0.500", core::typedNumberStrayPointMessage(g.caption)},
            {"1,00005", core::typedNumberDecimalsMessage(g.caption, 4)},
        };
        for (const auto& [typed, message] : refused) {
            SCOPED_TRACE(typed);
            box.clear();
            gridtyping::typeIntoCell(grid, cell, QString::fromLatin1(typed));
            QTest::qWait(20);
            EXPECT_EQ(box.texts(), QStringList{message});
            EXPECT_EQ(grid->currentIndex(), cell) << "the cursor stays on the refused cell";
            // Asks the grid for the editor lying over this very cell, which is stricter than
            // asking which widget has the focus.
            auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
            ASSERT_NE(editor, nullptr) << "the cell opens again on the text";
            EXPECT_EQ(editor->text(), QString::fromLatin1(typed));
            QTest::keyClick(editor, Qt::Key_Escape);
            QTest::qWait(20);
        }
        // Counted before the save instead of expecting zero, because the recipe made at the start
        // already has a material row.
        const int before = db::Query::scalar(db.tr(), g.stored).toInt();
        box.clear();
        g.save();
        // The save finds the cell still holding "1,00005", although Esc closed its editor, and
        // repeats that message.
        EXPECT_EQ(box.texts(), QStringList{core::typedNumberDecimalsMessage(g.caption, 4)});
        EXPECT_EQ(db::Query::scalar(db.tr(), g.stored).toInt(), before);
        QTest::qWait(20);
        // The refused save may have opened the editor again; it is closed so that it does not stay
        // open while the window is hidden.
        if (auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell)))
            QTest::keyClick(editor, Qt::Key_Escape);
        // Hidden so that the next window can become the active one.
        g.window->hide();
    }
}

TEST_F(ProductionWindowTest, ResultOfAProductWithoutRecipeSaysSoAndStoresNothing)
{
    stock::ProductionOrderDoc o;
    o.TARIH = kDay;
    o.EVRAKNO = 1;
    // The recipe key is 0, so the line orders glue without any recipe. The order is saved through
    // its store because the case is about what the result window does with it.
    o.lines = {{0, glue, 3}};
    const int orderKey = stock::ProductionOrderStore(db.tr()).save(o);
    auto result = window<TUrSonucFrm>();
    // Given a number, the save gets as far as the recipe check instead of stopping at a missing
    // number.
    result->setNumber(QStringLiteral("7"));
    result->chooseOrder(orderKey);
    result->save();
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("ÜRÜNE AİT REÇETEDE BİR SORUN VAR LÜTFEN KONTROL EDİNİZ"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    // The refusal comes before anything is written, so not even the document's header is left
    // behind.
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM URSONUC")).toInt(),
              0);
}

// The whole life of a document whose materials are given by hand and not by a recipe: refused
// while incomplete, saved, opened by number in a second window, changed, and deleted.
TEST_F(ProductionWindowTest, NonStandardProductionWindowPostsResavesAndDeletes)
{
    auto w = window<TStdDisUrFrm>();
    // Sales are tied to the stored document's key, so an unsaved document has nothing to sell
    // from.
    w->productionSales();
    EXPECT_EQ(box.last().Msg, QStringLiteral("Üretimin Kaydı Yapılmadan Satışı Yapılamaz"));
    w->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("EVRAK NUMARASI GİRMEDEN KAYIT YAPILAMAZ"));

    w->setSeries(QString()); // no series: numbered among the documents without one
    w->setDepots(a, b);
    ASSERT_TRUE(w->setProduct(0, product, 10));
    // Materials belong to the selected product line, so a line has to be selected before
    // setMaterial().
    w->selectProduct(0);
    w->setMaterial(0, wood, 2);
    w->setMaterial(1, glue, 1);
    // The unit costs come from the opening receipts: 2 x 3 + 1 x 5 = 11.
    EXPECT_NEAR(w->materialsFooter().toDouble(), 2 * 3.0 + 1 * 5.0, 1e-9);
    EXPECT_FALSE(w->setProduct(1, product, 3)); // a second line of the same product
    EXPECT_EQ(box.last().Msg, duretim::duplicateProductMessage());
    // The refused line was not left behind half entered; the document still has its one product.
    EXPECT_EQ(w->document().products.size(), 1);

    w->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    const int key = w->document().header.REFNO;
    ASSERT_GT(key, 0);
    EXPECT_EQ(w->document().header.EVRNO.toInt(), 1);
    EXPECT_DOUBLE_EQ(onHand(product, b), 10);
    // The 2 wood are for the whole line of 10 products and not for each one: 10 - 2 = 8.
    EXPECT_DOUBLE_EQ(onHand(wood, a), 8);
    // The product comes in at the cost of its materials over the quantity made: 11 / 10 = 1.1. The
    // tolerance allows for 1.1 having no exact binary value.
    EXPECT_NEAR(
        db::Query::scalar(db.tr(),
                          QStringLiteral("SELECT BFIYAT FROM STKHAREKET WHERE EVRAKREFNO = :R "
                                         "AND TIPI = 'G' AND EVRAKTIPI LIKE 'Standart%'"),
                          {{QStringLiteral("R"), key}})
            .toDouble(),
        1.1, 1e-9);

    // Opened again by its number (no series), changed and saved again: one set of rows.
    auto again = window<TStdDisUrFrm>();
    // With the series left empty, typing the number loads the stored document of that number
    // instead of starting a new one.
    again->setNumber(QStringLiteral("1"));
    ASSERT_EQ(again->document().header.REFNO, key);
    ASSERT_EQ(again->document().materials.size(), 2);
    again->selectProduct(0);
    again->setMaterial(0, wood, 4);
    again->save();
    // One row for the product and one for each of the two materials. Had the first save's rows
    // stayed, there would be 6.
    EXPECT_EQ(db::Query::scalar(db.tr(),
                                QStringLiteral("SELECT COUNT(*) FROM STKHAREKET WHERE "
                                               "EVRAKREFNO = :R AND EVRAKTIPI LIKE 'Standart%'"),
                                {{QStringLiteral("R"), key}})
                  .toInt(),
              3);
    // 10 - 4 = 6. If the earlier 2 were still booked as well, it would be 4.
    EXPECT_DOUBLE_EQ(onHand(wood, a), 6);
    EXPECT_TRUE(laysOut([&](Report& r, QString* e) { return again->buildReport(r, e); }));

    // Deleting the product line takes its materials; deleting the document its rows.
    again->deleteProduct(0);
    EXPECT_TRUE(again->document().materials.isEmpty());
    box.answer(core::mrYes);
    // The product line was deleted in the window only and not saved. Removing the document still
    // clears everything stored for it, as the quantities below show.
    again->remove();
    EXPECT_EQ(box.last().Msg, QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_DOUBLE_EQ(onHand(product, b), 0);
    EXPECT_DOUBLE_EQ(onHand(wood, a), 10);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DURETIM")).toInt(),
              0);
}

TEST_F(ProductionWindowTest, SalesListNewInvoiceWithoutTheInvoiceWindowSaysItIsNotThere)
{
    stock::DuretimDoc d;
    d.header.TARIH = kDay;
    d.header.EVRNO = 1;
    d.header.HEDEFDEPO = b;
    d.products = {{product, 5, {}, {}, {}}};
    const int key = stock::NonStandardProductionStore(db.tr()).save(d);
    // Opened on the stored document's key and the depot the product went into.
    TDUrunSatisFrm sales(db.tr(), key, b);
    ASSERT_EQ(sales.products().size(), 1);
    EXPECT_EQ(sales.totalSold(), 0);
    const auto previous = stock::productionSaleInvoiceOpener();
    // An empty opener stands for a program without the invoice window. It is global, so the former
    // one is kept and put back at the end.
    stock::setProductionSaleInvoiceOpener({});
    sales.newSalesInvoice();
    EXPECT_EQ(box.last().Msg, moduleNotAvailableMessage());
    stock::setProductionSaleInvoiceOpener(previous);
}

} // namespace

namespace {

TEST_F(ProductionWindowTest, CancelledUnitConverterNeverBecomesAQuantity)
{
    // Set before the window is made, as this case needs the measure columns of such a company.
    core::session().CompanySettings.EBA = 1;
    auto w = window<TStdDisUrFrm>();
    ASSERT_TRUE(w->setProduct(0, product, 10));
    w->selectProduct(0);
    w->setMaterial(0, wood, 2);
    // The converter is called for the cell the cursor is on, so the cursor is placed on a measure
    // column first.
    w->materialGrid()->setCurrentCell(0, TStdDisUrFrm::ColEn);
    w->alternativeUnits(false); // the stock has no alternative unit: the converter refuses
    EXPECT_FALSE(box.calls().isEmpty());
    ASSERT_EQ(w->shownMaterials().size(), 1);
    // The quantity is exactly what it was: a converter that ends without a result must not be read
    // as a result of 0.
    EXPECT_DOUBLE_EQ(w->shownMaterials()[0].MIKTAR.toDouble(), 2);
}

TEST_F(ProductionWindowTest, SalesListInvoicesNeedTheSalesInvoiceRightAndSkipSoldOutProducts)
{
    stock::DuretimDoc d;
    d.header.TARIH = kDay;
    d.header.EVRNO = 1;
    d.header.HEDEFDEPO = b;
    d.products = {{product, 5, {}, {}, {}}, {glue, 2, {}, {}, {}}};
    const int key = stock::NonStandardProductionStore(db.tr()).save(d);
    // The glue made is sold out by an invoice made from the document.
    const int invoice = testrows::row(db.tr(), QStringLiteral("IRSFAT"),
                                      {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                                       {QStringLiteral("KAYNAKEVRREFNO"), key}});
    stock::StockDocument sold;
    sold.EVRAKREFNO = invoice;
    sold.EVRAKTIPI = stockkind::satisFaturasi();
    sold.EVRAKNO = 1;
    sold.EVRAKTARIHI = kDay;
    // Sells 2 glue out of depot B, all that the document made, which leaves 2 - 2 = 0 to sell. The
    // product line of 5 stays untouched.
    stock::StockMovementWriter(db.tr()).insertLines(sold,
                                                    {build::line(stockkind::out(), 0, b, glue, 2)},
                                                    stock::StockMovementWriter::Options{});
    QList<stock::ProductionSaleInvoiceRequest> opened;
    const auto previous = stock::productionSaleInvoiceOpener();
    // Records the request instead of opening a window. It holds the local list by reference, so it
    // must be replaced before that list goes out of scope.
    stock::setProductionSaleInvoiceOpener(
        [&](QWidget*, const stock::ProductionSaleInvoiceRequest& r) {
            opened << r;
            return nullptr;
        });
    TDUrunSatisFrm sales(db.tr(), key, b);
    // Both products are marked, the sold-out one included, so leaving it out later is the work of
    // newSalesInvoice() and not of the selection.
    sales.markProducts({0, 1});

    // A clerk other than ADMIN, so that the rights list is what decides.
    core::session().UserName = QStringLiteral("KASA");
    core::session().RightsList.fill(-1);
    sales.newSalesInvoice();
    EXPECT_EQ(box.last().Msg, core::rightsMessage());
    // The right is checked before the opener is called, so no request was made at all.
    EXPECT_TRUE(opened.isEmpty());

    // Only the name changes and the list of rights stays as it was: ADMIN is not held back by it.
    core::session().UserName = QStringLiteral("ADMIN");
    sales.newSalesInvoice();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].docRefNo, key);
    EXPECT_EQ(opened[0].depotRefNo, b);
    ASSERT_EQ(opened[0].lines.size(), 1); // the glue sold out has nothing left to sell
    EXPECT_DOUBLE_EQ(opened[0].lines[0].MIKTAR.toDouble(), 5);
    // The product left out is named to the clerk and does not just go missing from the invoice.
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("TUTKAL")));
    stock::setProductionSaleInvoiceOpener(previous);
}

} // namespace

namespace {

TEST_F(ProductionWindowTest, BarcodeEntryRaisesTheScannedLineAndSaysWhenNoLineHasIt)
{
    const int recipeKey = productRecipe(1, 1);
    stock::ProductionOrderDoc o;
    o.TARIH = kDay;
    o.EVRAKNO = 1;
    o.lines = {{recipeKey, product, 4}};
    const int orderKey = stock::ProductionOrderStore(db.tr()).save(o);
    auto result = window<TUrSonucFrm>();
    result->chooseOrder(orderKey);
    TBarkodGirFrm scanner(result.get(), result.get());
    // Spelled in mixed case, unlike the stored "mx1", and still found.
    scanner.scan(QStringLiteral("Mx1"));
    EXPECT_EQ(scanner.lastNotice(), QStringLiteral("Ürün İşlendi"));
    // The box is emptied after a scan so that the next barcode does not run on from the last one.
    EXPECT_TRUE(scanner.barcodeEdit()->text().isEmpty());
    scanner.scan(QStringLiteral("8690"));
    EXPECT_EQ(scanner.lastNotice(), QStringLiteral("Bu Evrakta Bu Barkodlu Ürün Yok"));
    // The order's 4 plus the one barcode that was found make 5; the unknown one changed nothing.
    EXPECT_DOUBLE_EQ(result->currentResult().lines[0].SONUCMIKTAR.toDouble(), 5);
}

} // namespace

// The navigator of the three production windows: "Vazgeç" drops the changes of a loaded
// document, "Yenile" shows what another clerk stored meanwhile, a never-saved document becomes
// a new one, and "Düzenle" refuses a loaded document to an edit-restricted clerk.
TEST_F(ProductionWindowTest, NavigatorCancelsChangesAndRefreshReadsTheStoredDocument)
{
    const int recipeKey = productRecipe(50, 2);

    // One saved document per window, seen through its line quantity and its note.
    struct Navigated
    {
        QString table, noteColumn;
        std::shared_ptr<QWidget> window;
        std::function<int()> key;
        std::function<void(const db::Decimal&)> change;
        std::function<db::Decimal()> quantity;
        std::function<QString()> note;
        std::function<void()> cancel, refresh;
    };
    std::vector<Navigated> cases;

    std::shared_ptr<TUrSevkFrm> order = window<TUrSevkFrm>();
    order->setSeries(QStringLiteral("US"));
    order->setLine(0, recipeKey, 100);
    order->save();
    TUrSevkFrm* o = order.get();
    cases.push_back(
        {QStringLiteral("URSEVK"), QStringLiteral("ACK"), order, [o] { return o->refNo(); },
         [o, recipeKey](const db::Decimal& q) { o->setLine(0, recipeKey, q); },
         [o] { return o->currentOrder().lines.value(0).MIKTAR; },
         [o] { return o->currentOrder().ACK; }, [o] { o->cancelEdit(); }, [o] { o->refresh(); }});

    std::shared_ptr<TUrSonucFrm> result = window<TUrSonucFrm>();
    result->setSeries(QStringLiteral("SF"));
    // Uses the order just saved, so the cases have to be built in this sequence.
    result->chooseOrder(o->refNo());
    result->setDepots(a, b);
    result->setProduced(0, 90);
    result->save();
    TUrSonucFrm* u = result.get();
    cases.push_back({QStringLiteral("URSONUC"), QStringLiteral("ACIKLAMA"), result,
                     [u] { return u->currentResult().header.REFNO; },
                     [u](const db::Decimal& q) { u->setProduced(0, q); },
                     [u] { return u->currentResult().lines.value(0).SONUCMIKTAR; },
                     [u] { return u->currentResult().header.ACIKLAMA; }, [u] { u->cancelEdit(); },
                     [u] { u->refresh(); }});

    std::shared_ptr<TStdDisUrFrm> nonStandard = window<TStdDisUrFrm>();
    nonStandard->setSeries(QString());
    nonStandard->setDepots(a, b);
    nonStandard->setProduct(0, product, 10);
    nonStandard->selectProduct(0);
    nonStandard->setMaterial(0, wood, 2);
    nonStandard->save();
    TStdDisUrFrm* n = nonStandard.get();
    cases.push_back({QStringLiteral("DURETIM"), QStringLiteral("ACK"), nonStandard,
                     [n] { return n->document().header.REFNO; },
                     [n, w = wood](const db::Decimal& q) {
                         // A material goes to the selected product line, so the line is selected
                         // again for each change instead of trusting the selection to survive a
                         // reload.
                         n->selectProduct(0);
                         n->setMaterial(0, w, q);
                     },
                     [n] { return n->document().materials.value(0).MIKTAR; },
                     [n] { return n->document().header.ACK; }, [n] { n->cancelEdit(); },
                     [n] { n->refresh(); }});

    for (const Navigated& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const int key = c.key();
        ASSERT_GT(key, 0);
        const db::Decimal stored = c.quantity();
        // The readers give a zero quantity when a document has no line. Requiring more than zero
        // makes sure that a real line is being compared.
        ASSERT_GT(stored, db::Decimal());
        // An unsaved change, for the order from 100 to 105. Cancelling must bring back 100 under
        // the same key.
        c.change(stored + 5);
        ASSERT_EQ(c.quantity(), stored + 5);
        c.cancel();
        EXPECT_EQ(c.key(), key);
        EXPECT_EQ(c.quantity(), stored);

        {
            // Plays the other clerk with a connection and transaction of its own. Its note is
            // committed directly in the table, so the open window can learn of it only by reading
            // the document again.
            db::Database otherDb;
            otherDb.attach(db.params());
            db::Transaction other(otherDb);
            db::Query::run(other,
                           QStringLiteral("UPDATE %1 SET %2 = 'BAŞKA KULLANICI' WHERE REFNO = :R")
                               .arg(c.table, c.noteColumn),
                           {{QStringLiteral("R"), key}});
            other.commit();
        }
        // One more unsaved change, so the refresh has to do two things at once: show the other
        // clerk's note and drop this quantity.
        c.change(stored + 7);
        c.refresh();
        EXPECT_EQ(c.key(), key);
        EXPECT_EQ(c.note(), QStringLiteral("BAŞKA KULLANICI"));
        EXPECT_EQ(c.quantity(), stored);
    }

    // Never saved: going back gives a new, empty document.
    auto fresh = window<TStdDisUrFrm>();
    fresh->setDepots(a, b);
    ASSERT_TRUE(fresh->setProduct(0, product, 3));
    fresh->cancelEdit();
    // Key 0 marks a document that is not stored. There was nothing to go back to, so the product
    // line is gone too.
    EXPECT_EQ(fresh->document().header.REFNO, 0);
    EXPECT_TRUE(fresh->document().products.isEmpty());

    // A loaded document is not the restricted clerk's to change.
    core::session().EditRestricted = 1;
    auto loaded = window<TUrSevkFrm>();
    // Opening is still allowed under the restriction; only the step into editing is refused.
    ASSERT_TRUE(loaded->openOrder(o->refNo()));
    loaded->editOrder();
    EXPECT_EQ(box.last().Msg, core::restrictionMessage());
}

// The three document windows build their number rows, navigator and hide button alike, and
// their F6 lists show the rows the production lists give, with the list's own columns.
TEST_F(ProductionWindowTest, DocumentWindowsShareTheirRowsAndListsShowTheListedRows)
{
    // Held through their common base class, so the checks below apply to what all three must have.
    std::vector<std::shared_ptr<ProductionDocumentWindow>> windows{
        window<TUrSevkFrm>(), window<TUrSonucFrm>(), window<TStdDisUrFrm>()};
    for (const auto& w : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        const auto* series = w->findChild<QLineEdit*>(QStringLiteral("SeriesEdit"));
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(series->maxLength(), 4);
        EXPECT_NE(w->findChild<QLineEdit*>(QStringLiteral("NumberEdit")), nullptr);
        EXPECT_NE(w->findChild<DocumentNavigator*>(), nullptr);
        EXPECT_NE(w->findChild<QWidget*>(QStringLiteral("HideButton")), nullptr);
        QStringList captions;
        // The captions are collected first because the labels are looked for by their text and not
        // by an object name.
        for (const QLabel* l : w->findChildren<QLabel*>())
            captions << l->text();
        EXPECT_TRUE(captions.contains(QStringLiteral("Evrak Tarihi")));
        EXPECT_TRUE(captions.contains(QStringLiteral("Evrak Seri -Sıra No")));
    }

    const int recipeKey = productRecipe(1, 1);
    stock::ProductionOrderDoc o;
    o.TARIH = kDay;
    o.EVRAKSERI = QStringLiteral("LS");
    o.EVRAKNO = 31;
    o.ACK = QStringLiteral("Liste");
    o.lines = {{recipeKey, product, 2}};
    const int orderKey = stock::ProductionOrderStore(db.tr()).save(o);
    stock::DuretimDoc d;
    d.header.TARIH = kDay;
    d.header.EVRSERI = QStringLiteral("LD");
    d.header.EVRNO = 5;
    d.header.KAYNAKDEPO = a;
    d.header.HEDEFDEPO = b;
    d.products = {stock::DuretimProduct{product, 1, {}, {}, {}}};
    const int documentKey = stock::NonStandardProductionStore(db.tr()).save(d);

    // A list window, the key its only row should give, and the rows read directly from the
    // production lists to compare the grid with.
    struct Listed
    {
        std::shared_ptr<ProductionListDialog> list;
        int key;
        QList<ProductionLists::ListRow> rows;
    };
    // The expected rows are read for the working day alone, and the dialogs are set to the same
    // day further down; the two periods must agree for the comparison to hold.
    const std::vector<Listed> lists{{std::make_shared<TSevkListFrm>(db.tr()), orderKey,
                                     ProductionLists::shipmentRows(db.tr(), kDay, kDay)},
                                    {std::make_shared<TStdDisiListFrm>(db.tr()), documentKey,
                                     ProductionLists::nonStandardRows(db.tr(), kDay, kDay)}};
    for (const Listed& l : lists) {
        SCOPED_TRACE(l.list->windowTitle().toStdString());
        EXPECT_EQ(l.list->fromEdit()->displayFormat(), QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(l.list->toEdit()->displayFormat(), QStringLiteral("dd.MM.yyyy"));
        l.list->fromEdit()->setDate(kDay);
        l.list->toEdit()->setDate(kDay);
        // Checked before the first row is used, and it shows that the period holds just the one
        // document saved above.
        ASSERT_EQ(l.rows.size(), 1);
        ASSERT_EQ(l.list->grid()->rowCount(), 1);
        for (int c = 0; c < l.rows[0].cells.size(); ++c)
            EXPECT_EQ(l.list->grid()->item(0, c)->text(), l.rows[0].cells[c]) << c;
        // Chooses the row without running the dialog modally, so the key can be read straight
        // away.
        l.list->choose(0);
        EXPECT_EQ(l.list->chosenKey(), l.key);
    }
}

// The recipe and non-standard production windows read their stock list again after the stock
// list was open (a card may have been added there): a list they cannot read is told as the
// error it is, not left as it was without a word.
TEST_F(ProductionWindowTest, AStockListAWindowCannotReadAgainIsTold)
{
    struct Case
    {
        const char* name;
        std::function<QWidget*(std::unique_ptr<QWidget>&)> open; // the widget F10 is pressed on
    };
    const Case cases[] = {
        {"recipe",
         [this](std::unique_ptr<QWidget>& w) -> QWidget* {
             w = window<TUrunFrm>();
             return w->findChild<QComboBox*>(QStringLiteral("ProductBox"));
         }},
        {"non-standard production",
         [this](std::unique_ptr<QWidget>& w) -> QWidget* {
             w = window<TStdDisUrFrm>();
             auto* grid = w->findChild<QTableWidget*>(QStringLiteral("ProductGrid"));
             // F10 depends on the column the cursor is in, so the cursor is put on the stock
             // column of the first line.
             if (grid && grid->rowCount() > 0)
                 grid->setCurrentCell(0, TStdDisUrFrm::ColStok);
             return grid;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w;
        QWidget* target = c.open(w);
        ASSERT_TRUE(target);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        target->setFocus();
        // F10 opens the stock list modally, and the key press does not return until that list is
        // closed. All that has to happen while it is open is therefore done from this timer.
        QTimer poll;
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* list = qobject_cast<TStkListFrm*>(QApplication::activeModalWidget());
            if (!list) {
                // Gives up after 500 rounds of 10 ms, about 5 seconds, and says so.
                if (++tries > 500) {
                    poll.stop();
                    ADD_FAILURE() << "no stock list shown";
                }
                return;
            }
            poll.stop();
            // While the list is open the unit column the window reads goes away.
            db::Query::run(db.tr(),
                           QStringLiteral("ALTER TABLE STKBIRIM ALTER COLUMN BIRIM TO BIRIMX"));
            // The renamed column takes effect with the commit; the retaining form keeps the
            // transaction going for the windows that are working on it.
            db.tr().commitRetaining();
            // Leaves the list without choosing a stock. The window reads its stocks again even so,
            // since a card may have been added.
            QTest::keyClick(list->grid()->view(), Qt::Key_Escape);
            if (list->isVisible())
                list->close();
        });
        poll.start(10);
        box.clear();
        QTest::keyClick(target, Qt::Key_F10);
        ASSERT_FALSE(box.calls().isEmpty());
        EXPECT_TRUE(box.texts().last().startsWith(QStringLiteral("Hata :")))
            << box.texts().last().toStdString();
        // The message has to name the missing column, which shows that the database's own error is
        // passed on.
        EXPECT_TRUE(box.texts().last().contains(QStringLiteral("BIRIM")))
            << box.texts().last().toStdString();
        // Both cases share one database, so the column gets its name back before the next window
        // is opened.
        db::Query::run(db.tr(),
                       QStringLiteral("ALTER TABLE STKBIRIM ALTER COLUMN BIRIMX TO BIRIM"));
        db.tr().commitRetaining();
        w->close();
    }
}

// The result window reads its order list again after an order was picked from the order list:
// a list it cannot read is told as the error it is.
TEST_F(ProductionWindowTest, AnOrderListTheResultWindowCannotReadAgainIsTold)
{
    // The recipe is there before the window reads its list of recipes.
    const int recipeKey = productRecipe(50, 2);
    auto order = window<TUrSevkFrm>();
    order->setSeries(QStringLiteral("US"));
    order->setLine(0, recipeKey, 100);
    // Stored so that the order list has a row to pick.
    order->save();
    ASSERT_GT(order->refNo(), 0) << box.last().Msg.toStdString();

    auto result = window<TUrSonucFrm>();
    result->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(result.get()));
    auto* orderBox = result->findChild<QComboBox*>(QStringLiteral("OrderBox"));
    ASSERT_TRUE(orderBox);
    orderBox->setFocus();
    // As with the stock list, the order list is modal, so the timer does the work while the F10
    // key press below is still waiting.
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* list = qobject_cast<ProductionListDialog*>(QApplication::activeModalWidget());
        if (!list) {
            if (++tries > 500) {
                poll.stop();
                ADD_FAILURE() << "no order list shown";
            }
            return;
        }
        poll.stop();
        // While the list is open a column the window's order box reads goes away.
        db::Query::run(db.tr(),
                       QStringLiteral("ALTER TABLE URSEVK ALTER COLUMN EVRAKSERI TO EVRAKSERIX"));
        db.tr().commitRetaining();
        // Unlike the stock list case, a row is really chosen here, because the order box is read
        // again after a pick.
        list->grid()->setCurrentCell(0, 0);
        QTest::keyClick(list->grid(), Qt::Key_Return);
        if (list->isVisible())
            list->close();
    });
    poll.start(10);
    box.clear();
    QTest::keyClick(orderBox, Qt::Key_F10);
    ASSERT_FALSE(box.calls().isEmpty());
    // Looks at the first message, so others may follow it. The column is not renamed back, since
    // this database ends with the test.
    EXPECT_TRUE(box.texts().first().startsWith(QStringLiteral("Hata :")))
        << box.texts().first().toStdString();
    EXPECT_TRUE(box.texts().first().contains(QStringLiteral("EVRAKSERI")))
        << box.texts().first().toStdString();
}
