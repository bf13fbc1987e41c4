// The warehouse document window offscreen: the kinds' layout, a save typed into the window
// telling its outcome, F11 opening the serial window on the document, the printed report's
// variables and lines, and the main menu's commands reaching their windows.
#include "stock/ui/DepoHrkUn.h"

#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "core/ui/ModuleOpeners.h"
#include "platform/ui/report/Report.h"
#include "stock/DepoHrkPosting.h"
#include "stock/DepoHrkTestData.h"
#include "stock/TomrukStore.h"
#include "stock/ui/ColourSizeEntry.h"
#include "stock/ui/DepoEvrkUn.h"
#include "stock/ui/SeriNoUn.h"
#include "stock/ui/StockWindows.h"
#include "stock/ui/TomrukUn.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace depohrk_test;

namespace {

// With RAVO_SCREENSHOT_DIR set (a look at the windows under a real display), the window is
// saved there as a picture.
void screenshot(QWidget* w, const QString& name)
{
    // Unset in a normal run, which makes this helper a no-op; no test depends on the picture.
    const QString dir = qEnvironmentVariable("RAVO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Pending layout and paint events are handled first, so the picture shows the window's present
    // state.
    QCoreApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Holds what the window tests share: a scripted message box, a seeded database and a logged-in
// session. The session is global, so it is reset both before and after each test.
class DepoHrkWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        s = seed(db.tr());
        db.tr().commit();
    }
    void TearDown() override
    {
        // The runner is static, and the serial test replaces it with a lambda that captures its
        // locals by reference. Putting the modal exec() back keeps a later test from calling into
        // a finished one.
        TSeriNoFrm::runner() = [](TSeriNoFrm& w) { w.exec(); };
        core::resetSession();
    }

    std::unique_ptr<TDepoHrkFrm> window(stock::DocKind kind)
    {
        auto w = std::make_unique<TDepoHrkFrm>(db.tr(), TDepoHrkFrm::Options{kind});
        // The unique_ptr owns the window. If close() deleted it as well, the tests that close
        // their window would free it twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->prepare();
        return w;
    }

    ScriptedMessageBox box;
    // The windows keep working on this database's transaction. They are locals of the test bodies,
    // so they are gone before the members are destroyed.
    TempDatabase db;
    Seed s;
};

} // namespace

// The number box proposes a number; entering it selects that number, so the clerk's typing
// replaces it ("5", not "15").
TEST_F(DepoHrkWindowTest, EnteringTheNumberBoxSelectsTheProposedNumber)
{
    auto w = window(stock::DocKind::DepoGiris);
    w->show();
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("NumberEdit"));
    number->setText(QStringLiteral("1"));
    // Clears a selection left by setting the text, so the one checked below must come from the
    // focus event.
    number->deselect();
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // The event is sent straight to the box, so the test does not depend on the window being
    // active.
    QApplication::sendEvent(number, &focus);
    // Lets the event loop run once before the selection is read, in case the selecting is queued
    // behind the focus event.
    QCoreApplication::processEvents();
    EXPECT_EQ(number->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(number, QStringLiteral("5"));
    EXPECT_EQ(number->text(), QStringLiteral("5"));
}

TEST_F(DepoHrkWindowTest, EachKindShowsItsWarehousesAndReasons)
{
    auto entry = window(stock::DocKind::DepoGiris);
    auto exit = window(stock::DocKind::DepoCikis);
    auto transfer = window(stock::DocKind::DepoSevk);
    // isVisible() is false for a child of a window that is not shown, so the checks for hidden
    // boxes would pass without meaning anything.
    for (TDepoHrkFrm* w : {entry.get(), exit.get(), transfer.get()})
        w->show();
    // Named with an underscore because box is already the fixture's scripted message box.
    auto box_ = [](TDepoHrkFrm* w, const char* name) {
        return w->findChild<QComboBox*>(QString::fromLatin1(name));
    };
    // An entry has just a target, an exit just a source, and a transfer shows its source but no
    // reason. The reason texts differ by kind too.
    EXPECT_FALSE(box_(entry.get(), "SourceBox")->isVisible());
    EXPECT_TRUE(box_(entry.get(), "TargetBox")->isVisible());
    EXPECT_EQ(box_(entry.get(), "ReasonBox")->itemText(1),
              QStringLiteral("Sayım Neticesi Çıkan Fazla"));
    EXPECT_FALSE(box_(exit.get(), "TargetBox")->isVisible());
    EXPECT_EQ(box_(exit.get(), "ReasonBox")->itemText(0), QStringLiteral("Zayi Olan Malın Çıkışı"));
    EXPECT_FALSE(box_(transfer.get(), "ReasonBox")->isVisible());
    EXPECT_TRUE(box_(transfer.get(), "SourceBox")->isVisible());
    EXPECT_EQ(transfer->windowTitle(), QStringLiteral("Depolar Arası Sevk"));
    screenshot(entry.get(), QStringLiteral("giris"));
    screenshot(transfer.get(), QStringLiteral("sevk"));
}

// The entry slip's quantity cell, typed key by key, reads "1.250" as the thousand the grid shows
// (the same stock's invoice reads it so too); "1.25", which could mean two numbers, is refused in
// Turkish and the line keeps its quantity.
TEST_F(DepoHrkWindowTest, AQuantityTypedWithAPointIsAThousand)
{
    auto w = window(stock::DocKind::DepoGiris);
    w->resize(1200, 600);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // A line must exist before its quantity can be typed; the barcode creates it.
    w->typeCell(0, TDepoHrkFrm::Column::Barcode, QStringLiteral("8690001"));
    QTableWidget* grid = w->grid();
    // The column is found by its caption. It stays -1 if no header matches, and the assertion then
    // stops the test before a click on a cell that does not exist.
    int quantity = -1;
    for (int column = 0; column < grid->columnCount(); ++column)
        if (grid->horizontalHeaderItem(column)->text() == QStringLiteral("Miktar"))
            quantity = column;
    ASSERT_GE(quantity, 0);
    // Works through clicks and keys rather than typeCell(), so the cell's real editor reads the
    // text.
    const auto typeQuantity = [&](const QString& text) {
        gridtyping::clickCell(grid, grid->model()->index(0, quantity));
        gridtyping::typeKeys(grid, text);
        gridtyping::pressKey(grid, Qt::Key_Return);
        QTest::qWait(20);
    };
    box.clear();
    typeQuantity(QStringLiteral("1.250"));
    EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join(u'|').toStdString();
    // A point followed by three digits is a thousands mark, so the text becomes 1250 and is shown
    // grouped again.
    EXPECT_EQ(w->editor().lines()[0].line.MIKTAR, db::Decimal(1250));
    EXPECT_EQ(grid->item(0, quantity)->text(), QStringLiteral("1.250"));

    box.clear();
    typeQuantity(QStringLiteral("1.25"));
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberStrayPointMessage(QStringLiteral("Miktar"))});
    // Still the 1250 from the first entry: the refused text changed neither to 1.25 nor to 125.
    EXPECT_EQ(w->editor().lines()[0].line.MIKTAR, db::Decimal(1250));
}

TEST_F(DepoHrkWindowTest, ASaveTypedIntoTheWindowTellsItsOutcome)
{
    auto w = window(stock::DocKind::DepoSevk);
    w->show();
    w->setSourceDepot(s.a);
    // The same warehouse on both sides, to be refused at the save further down. The lines typed
    // meanwhile must survive that refusal.
    w->setTargetDepot(s.a);
    w->setSeries(QStringLiteral("a"));
    w->typeCell(0, TDepoHrkFrm::Column::Barcode, QStringLiteral("8690001"));
    w->typeCell(0, TDepoHrkFrm::Column::Quantity, QStringLiteral("1.234,5"));
    w->typeCell(0, TDepoHrkFrm::Column::Price, QStringLiteral("2"));
    // 1234,5 x 2 = 2469, in the amount column (9).
    EXPECT_EQ(w->grid()->item(0, 9)->text(), QStringLiteral("2.469,00"));
    EXPECT_EQ(w->grid()->rowCount(), 2) << "a free row follows the lines";
    EXPECT_FALSE(w->save());
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYNAK DEPO VE HEDEF DEPO AYNI OLAMAZ !!"));

    w->setTargetDepot(s.b);
    // Changing the target is enough for the second save to go through; nothing else is typed
    // again.
    EXPECT_TRUE(w->save());
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Tebrikler"));
    // The join yields one row per saved line. It shows the series typed as "a" stored as "A", and
    // 1 as the first slip number in an empty database.
    const QList<QVariantMap> rows = db::Query::rows(
        db.tr(), QStringLiteral("SELECT H.EVRAKSERI, H.EVRAKNO, K.MIKTAR, K.KABULDEPO FROM "
                                "DEPOHRK H JOIN STKHAREKET K ON K.EVRAKREFNO = H.REFNO"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("EVRAKSERI")).toString(), QStringLiteral("A"));
    EXPECT_EQ(rows[0].value(QStringLiteral("EVRAKNO")).toDouble(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("MIKTAR")).toDouble(), 1234.5);

    // Print: the template's variables and the lines as its dataset.
    core::setProgramFolder(builtProgramDir());
    Report report;
    QString error;
    ASSERT_TRUE(w->buildReport(report, &error)) << error.toStdString();
    EXPECT_EQ(report.data().variable(QStringLiteral("HareketTipi")).toInt(), 2);
    // The total handed to the report is the number 2469, not the grouped text of the grid.
    EXPECT_DOUBLE_EQ(report.data().variable(QStringLiteral("Toplam")).toDouble(), 2469);
    screenshot(w.get(), QStringLiteral("sevk-kayitli"));
    const ReportPages pages = report.layout(kDay);
    ASSERT_FALSE(pages.isEmpty());
    core::setProgramFolder(QString());

    // A stock typed by name, its quantity by formula.
    w->typeCell(1, TDepoHrkFrm::Column::StockName, QStringLiteral("gömlek"));
    w->typeCell(1, TDepoHrkFrm::Column::Formula, QStringLiteral("120*80"));
    ASSERT_EQ(w->editor().lines().size(), 2);
    EXPECT_EQ(w->editor().lines()[1].line.STOKREFNO, s.shirt);
    // The formula's product is divided by 10000: 120 x 80 = 9600 gives 0.96.
    EXPECT_EQ(w->editor().lines()[1].line.MIKTAR,
              db::Decimal::fromCText(QStringLiteral("0.96")).value());
    EXPECT_EQ(w->grid()->item(1, 6)->text(), QStringLiteral("0,96"));
}

// The slip number is read as typed: a trailing decimal mark is the number before it (once read
// as 0), a text that is no number, goes beyond NUMERIC(18,1) or has a decimal (a slip is numbered
// whole: "12,5" had been stored and shown as 13) is told in Turkish at the save and nothing is
// stored; the text stays for correction, and the corrected number is stored as typed.
TEST_F(DepoHrkWindowTest, TheHeaderNumberIsReadAsTypedOrRefused)
{
    // The caption goes into the expected messages, which name the field they complain about.
    const QString caption = QStringLiteral("Evrak Seri -Sıra No");
    const struct
    {
        QString typed;
        QString told; // empty: taken
        // For a refused text this is the number typed afterwards as the correction. It differs
        // from case to case, so a value left from an earlier pass would be noticed.
        double stored;
    } cases[] = {
        {QStringLiteral("12,"), QString(), 12},
        {QStringLiteral(","), core::typedNumberNotReadMessage(caption), 13},
        {QStringLiteral("123456789012345678"), core::typedNumberTooLargeMessage(caption), 14},
        {QStringLiteral("12,5"), core::typedNumberDecimalsMessage(caption, 0), 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto w = window(stock::DocKind::DepoGiris);
        w->show();
        w->activateWindow();
        // Keyboard focus needs an active window, and the number is typed through the focused box.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->setTargetDepot(s.a);
        w->setSeries(QStringLiteral("a"));
        w->typeCell(0, TDepoHrkFrm::Column::Barcode, QStringLiteral("8690001"));
        w->typeCell(0, TDepoHrkFrm::Column::Quantity, QStringLiteral("3"));
        auto* number = w->findChild<QLineEdit*>(QStringLiteral("NumberEdit"));
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, c.typed);
        // The box lets the raw text through, so what happens next is decided by the save and not
        // by an input filter.
        ASSERT_EQ(number->text(), c.typed);
        box.clear();
        if (!c.told.isEmpty()) {
            EXPECT_FALSE(w->save());
            EXPECT_EQ(box.texts(), QStringList{c.told});
            EXPECT_EQ(number->text(), c.typed);
            // Zero is right in each pass because the rows of the pass before were deleted at its
            // end.
            EXPECT_EQ(
                db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DEPOHRK")).toInt(),
                0);
            number->selectAll();
            QTest::keyClicks(number, QString::number(c.stored));
            box.clear();
        }
        EXPECT_TRUE(w->save()) << box.texts().join(u'\n').toStdString();
        // There is one slip in the table at this point, so the query needs no condition.
        EXPECT_EQ(
            db::Query::scalar(db.tr(), QStringLiteral("SELECT EVRAKNO FROM DEPOHRK")).toDouble(),
            c.stored);
        // The lines go before the slip they refer to through EVRAKREFNO. Without this clearing,
        // the next case would count and read the wrong slip.
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM STKHAREKET"));
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM DEPOHRK"));
        w->close();
    }
}

// The keys of the invoice grid: after a barcode, Enter or Tab moves to the quantity, and the
// quantity typed there stays the quantity.
TEST_F(DepoHrkWindowTest, AfterABarcodeEnterOrTabMovesToTheQuantity)
{
    for (Qt::Key moveOn : {Qt::Key_Return, Qt::Key_Tab}) {
        auto w = window(stock::DocKind::DepoGiris);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTableWidget* grid = w->grid();
        // Finds a column by its caption, or -1. The test thus names columns as the clerk sees them
        // and does not depend on their positions.
        const auto column = [grid](const QString& caption) {
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->horizontalHeaderItem(c)->text() == caption)
                    return c;
            return -1;
        };
        // The focused widget is looked up again for each character: the first key opens the cell's
        // editor, and the following ones have to go there instead of to the grid.
        const auto typeKeys = [](const QString& text) {
            for (const QChar c : text) {
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
                QCoreApplication::processEvents();
            }
        };
        grid->setFocus();
        grid->setCurrentCell(0, column(QStringLiteral("Barkodu")));
        typeKeys(QStringLiteral("8690001"));
        QTest::keyClick(QApplication::focusWidget(), moveOn);
        // The event loop runs on, as it does between a clerk's keys; on a loaded machine the
        // queued move may need more than one pass of it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return grid->currentColumn() == column(QStringLiteral("Miktar")); }, 2000))
            << moveOn << " column " << grid->currentColumn();
        // Typed with no click in between. If the move had gone elsewhere, the 5 would land in
        // another cell and the quantity below would differ.
        typeKeys(QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), moveOn);
        QTest::qWait(50);
        ASSERT_EQ(w->editor().lines().size(), 1) << moveOn;
        // The barcode found its stock, and the line count of 1 shows that moving on did not start
        // a second line.
        EXPECT_EQ(w->editor().lines()[0].line.STOKREFNO, s.plain) << moveOn;
        EXPECT_EQ(w->editor().lines()[0].line.MIKTAR, 5) << moveOn;
        EXPECT_EQ(grid->item(0, column(QStringLiteral("Barkodu")))->text(),
                  QStringLiteral("8690001"));
        // A lookup that failed would have said so in a message containing this word, for instance
        // if the 5 had been taken as a barcode.
        EXPECT_TRUE(box.texts().filter(QStringLiteral("Bulunamadı")).isEmpty())
            << box.texts().join(u'\n').toStdString();
        // The typed slip is not saved: leaving it is asked, and the clerk leaves it.
        box.answer(core::mrYes);
        w->close();
    }
}

TEST_F(DepoHrkWindowTest, F11OpensTheSerialWindowOnTheSavedDocument)
{
    // Set before the window is made, so that it is in force from the start.
    core::session().CompanySettings.SERIKONTROL = 1;
    auto w = window(stock::DocKind::DepoGiris);
    w->show();
    w->setTargetDepot(s.a);
    // appendLine() returns the index of the new line, which is 0 here. The editor is filled
    // directly because typing is not what this test is about.
    w->editor().chooseStock(w->editor().appendLine(), s.phone);
    w->editor().setQuantity(0, 2);
    int opened = 0;
    // Replaces the modal run of the serial window. The checks and the typing happen in here, while
    // serialNumbers() is waiting for it to return.
    TSeriNoFrm::runner() = [&](TSeriNoFrm& sw) {
        ++opened;
        EXPECT_EQ(sw.options().docKind, serial::Kind::Entry);
        EXPECT_EQ(sw.options().mode, 3);
        EXPECT_EQ(sw.options().depotRefNo, s.a);
        // One row for each of the two pieces on the line. A failed ASSERT leaves just this lambda,
        // not the whole test.
        ASSERT_EQ(sw.grid()->rowCount(), 2);
        sw.typeSerial(0, QStringLiteral("SN1"));
        // The same serial twice on purpose: the second is refused with a message, and another one
        // is typed in its place so the window can be saved.
        sw.typeSerial(1, QStringLiteral("SN1"));
        EXPECT_EQ(box.last().Msg, QStringLiteral("Bu Seri Numaralı Ürünü Zaten Girdiniz"));
        sw.typeSerial(1, QStringLiteral("SN2"));
        sw.show();
        screenshot(&sw, QStringLiteral("seri"));
        EXPECT_TRUE(sw.saveAndClose());
    };
    // Called before the save, so the runner must not be reached and the counter stays 0.
    w->serialNumbers();
    EXPECT_EQ(opened, 0) << "only a saved document has serial numbers";
    ASSERT_TRUE(w->save());
    // The label appears with the save, while serial numbers are still missing, and is hidden again
    // once both have been entered. isHidden() reads the label's own state, whatever its parents
    // show.
    EXPECT_FALSE(w->serialLabel()->isHidden());
    w->serialNumbers();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(w->serialLabel()->isHidden());
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SERI")).toInt(), 2);
}

TEST(StockDocumentWindows, MainMenuCommandsReachTheirWindows)
{
    // Without this registration no opener would be known for the window classes the commands name.
    registerStockDocumentWindows();
    for (const char* id : {"DepoGirisFrm", "DepoCikisFrm", "DepoSevkFrm", "UrunTakipFrm"}) {
        // Goes the way the menu does, from the command's id to its window class and on to an
        // opener, so a wrong name at either step is reported with the id.
        const core::MainCommand* c = core::findCommand(QString::fromLatin1(id));
        ASSERT_TRUE(c) << id;
        EXPECT_TRUE(hasWindowOpener(c->windowClass)) << id;
    }
    EXPECT_EQ(core::findCommand(QStringLiteral("DepoSevkFrm"))->docKind,
              QStringLiteral("Depolar Arası Sevk"));
    // The list window is looked up by its class name directly, without going through a menu
    // command.
    EXPECT_TRUE(hasWindowOpener(QStringLiteral("DepoHrkViewFrm")));
}

TEST_F(DepoHrkWindowTest, F6ListsTheKindsDocumentsAndOpensTheChosenOne)
{
    stock::DepoHrkPosting posting(db.tr(), false);
    // The documents are posted without a window. Two are exits from different warehouses; the
    // third is an entry with the same series and number as the first, and must not show up in the
    // exits' list.
    const int first = posting.save(
        document(stock::DocKind::DepoCikis, s.a, 0, {line(s.plain, 1, 1)}, QStringLiteral("A"), 1));
    posting.save(document(stock::DocKind::DepoCikis, s.b, 0, {}, QStringLiteral("A"), 2));
    posting.save(document(stock::DocKind::DepoGiris, 0, s.a, {}, QStringLiteral("A"), 1));
    auto w = window(stock::DocKind::DepoCikis);
    w->show();
    w->openList();
    // openList() makes the list a child of the document window, which is how it can be found here.
    auto* list = w->findChild<TDepoEvrkFrm*>();
    ASSERT_TRUE(list);
    // The range has to include the day of the documents; it runs from the day before up to kDay.
    list->setRange(kDay.addDays(-1), kDay);
    ASSERT_EQ(list->grid()->rowCount(), 2) << "only the exits";
    EXPECT_EQ(list->grid()->item(0, 3)->text(), QStringLiteral("Zayi Olan Malın Çıkışı"));
    EXPECT_EQ(list->grid()->item(0, 4)->text(), QStringLiteral("MERKEZ"));
    EXPECT_EQ(list->grid()->item(1, 4)->text(), QStringLiteral("ŞUBE"));
    // Choosing a row loads that document into the window that opened the list, replacing its empty
    // one.
    list->choose(0);
    EXPECT_EQ(w->editor().header().REFNO, first);
    EXPECT_EQ(w->editor().lines().size(), 1);
}

// Ctrl+O on a line's quantity opens the document's log list; its total and price per cubic
// metre go into the line.
TEST_F(DepoHrkWindowTest, CtrlOBringsTheLogListsTotalIntoTheLine)
{
    auto w = window(stock::DocKind::DepoGiris);
    w->show();
    w->setTargetDepot(s.a);
    w->typeCell(0, TDepoHrkFrm::Column::Barcode, QStringLiteral("8690001"));
    w->typeCell(0, TDepoHrkFrm::Column::Quantity, QStringLiteral("1"));
    // The log list is tied to a document by its key, so the slip must be saved before REFNO can be
    // used below.
    ASSERT_TRUE(w->save());

    stock::TomrukList list;
    // The document type and the key together link the list to this slip.
    list.EVRAKTIPI = QStringLiteral("Depo Giriş Fişi");
    list.EVRAKREFNO = w->editor().header().REFNO;
    list.MT3BEDELI = 300;
    list.pieces << stock::TomrukPiece{3, 40, 5};
    // The total is stored with the list and has to be derived from the pieces first.
    list.TOPMT3 = list.piecesVolume();
    TomrukStore::save(db.tr(), list);

    bool opened = false;
    // Queued before the call because logVolumes() blocks in a modal window. The timer fires inside
    // that window's own event loop and closes it; without it the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* log = qobject_cast<TTomrukFrm*>(QApplication::activeModalWidget())) {
            opened = true;
            log->reject();
        }
    });
    w->grid()->setCurrentCell(0, 6); // "Miktar"
    w->logVolumes();
    EXPECT_TRUE(opened);
    // The list's total replaces the typed quantity of 1, and its price of 300 goes to the line as
    // well, even though the window was closed with reject().
    EXPECT_EQ(w->editor().lines()[0].line.MIKTAR,
              db::Decimal::fromCText(QStringLiteral("1.88")).value());
    EXPECT_EQ(w->editor().lines()[0].line.BFIYAT, 300);
}

namespace {

// A split typed into the colour/size panel's row: its quantity and its colour.
void typeSplit(ColourSizeEntry* panel, int row, const QString& quantity, int colour)
{
    panel->grid()->item(row, 0)->setText(quantity);
    auto* combo = qobject_cast<QComboBox*>(panel->grid()->cellWidget(row, 1));
    // The colour is picked by its key, held as the item's data, so the helper does not depend on
    // colour names or their order.
    combo->setCurrentIndex(combo->findData(colour));
}

} // namespace

// Entering "Miktar" of a colour-tracked stock opens " Renk/Beden Detayı " beside the line; its
// splits set the quantity, are saved with the line and come back with the document.
TEST_F(DepoHrkWindowTest, ColourSizePanelSplitsTheQuantityAndTheSplitsComeBack)
{
    // The company setting that makes the panel appear for colour-tracked stocks. It is set before
    // the window is created.
    core::session().CompanySettings.RENKVAR = 1;
    auto w = window(stock::DocKind::DepoGiris);
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    w->setTargetDepot(s.a);
    w->setSeries(QStringLiteral("R"));
    w->typeCell(0, TDepoHrkFrm::Column::StockName, QStringLiteral("GÖMLEK"));
    // A second line with a plain stock serves as the counterexample for the panel.
    w->typeCell(1, TDepoHrkFrm::Column::Barcode, QStringLiteral("8690001"));
    ColourSizeEntry* panel = w->colourSizePanel();
    const int quantity = 6, price = 8;

    w->grid()->setCurrentCell(1, quantity);
    EXPECT_FALSE(panel->isVisible()) << "a plain stock takes no splits";
    // The panel opens when the current cell moves onto the quantity, so the cursor is first put on
    // the other line and then brought here.
    w->grid()->setCurrentCell(0, quantity);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->grid()->isColumnHidden(1)) << "Renk";
    EXPECT_TRUE(panel->grid()->isColumnHidden(2)) << "Beden: the company keeps no sizes";
    EXPECT_EQ(panel->grid()->columnWidth(1), 99);
    ASSERT_EQ(panel->grid()->rowCount(), 1);
    typeSplit(panel, 0, QStringLiteral("2"), s.red);
    panel->appendSplit();
    typeSplit(panel, 1, QStringLiteral("3,5"), s.blue);
    panel->appendSplit(); // left empty: not a split
    panel->okButton()->click();
    EXPECT_FALSE(panel->isVisible());
    // The line's quantity is the sum of the splits: 2 + 3.5 = 5.5.
    EXPECT_EQ(w->editor().lines()[0].line.MIKTAR,
              db::Decimal::fromCText(QStringLiteral("5.5")).value());
    // Shown as the invoice shows quantities: no trailing zeros.
    EXPECT_EQ(w->grid()->item(0, quantity)->text(), QStringLiteral("5,5"));
    EXPECT_EQ(w->grid()->currentColumn(), price) << "on to B.Fiyat";

    w->typeCell(0, TDepoHrkFrm::Column::Price, QStringLiteral("10"));
    w->typeCell(1, TDepoHrkFrm::Column::Quantity, QStringLiteral("1"));
    // One save writes the slip, its lines and the splits beneath them.
    ASSERT_TRUE(w->save());
    const int refNo = w->editor().header().REFNO;
    // Splits hang on the line (STKHRKREFNO) and not on the slip, hence the join. Ordering by key
    // returns them as they were entered: red, then blue.
    const QList<QVariantMap> splits = db::Query::rows(
        db.tr(),
        QStringLiteral("SELECT R.RENKREFNO, R.MIKTAR, R.DEPO, R.GC FROM RENBEDHRK R JOIN "
                       "STKHAREKET K ON K.REFNO = R.STKHRKREFNO WHERE K.EVRAKREFNO = :R "
                       "ORDER BY R.REFNO"),
        {{QStringLiteral("R"), refNo}});
    ASSERT_EQ(splits.size(), 2);
    EXPECT_EQ(splits[0].value(QStringLiteral("RENKREFNO")).toInt(), s.red);
    EXPECT_DOUBLE_EQ(splits[1].value(QStringLiteral("MIKTAR")).toDouble(), 3.5);
    // The split repeats the warehouse of the entry, so its stock can be counted without going back
    // to the slip.
    EXPECT_EQ(splits[1].value(QStringLiteral("DEPO")).toInt(), s.a);
    EXPECT_EQ(splits[1].value(QStringLiteral("GC")).toInt(), 0);

    // Reloaded in a fresh window: the splits are there, and one more is offered.
    auto again = window(stock::DocKind::DepoGiris);
    again->show();
    again->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(again->openDocument(refNo));
    ColourSizeEntry* reopened = again->colourSizePanel();
    again->grid()->setCurrentCell(0, quantity);
    ASSERT_TRUE(reopened->isVisible());
    // The two saved splits and the empty row that is offered for the next one.
    ASSERT_EQ(reopened->grid()->rowCount(), 3);
    EXPECT_EQ(reopened->grid()->item(0, 0)->text(), QStringLiteral("2,00"));
    EXPECT_EQ(qobject_cast<QComboBox*>(reopened->grid()->cellWidget(1, 1))->currentData().toInt(),
              s.blue);
    EXPECT_EQ(reopened->grid()->currentRow(), 2) << "the appended split has the focus";
    screenshot(again.get(), QStringLiteral("renk-beden"));

    // Moving to another column hides the panel and changes nothing.
    again->grid()->setCurrentCell(0, price);
    EXPECT_FALSE(reopened->isVisible());
    EXPECT_EQ(again->editor().lines()[0].line.MIKTAR,
              db::Decimal::fromCText(QStringLiteral("5.5")).value());

    // Leaving the panel's grid confirms what was typed.
    again->grid()->setCurrentCell(0, quantity);
    ASSERT_TRUE(reopened->isVisible());
    // The second split goes from 3,5 to 1, which should bring the line to 2 + 1 = 3.
    reopened->grid()->item(1, 0)->setText(QStringLiteral("1"));
    // The focus must first be inside the panel's grid, since it is the leaving that confirms the
    // entry.
    reopened->grid()->setFocus();
    QApplication::processEvents();
    auto* note = again->findChild<QLineEdit*>(QStringLiteral("NoteEdit"));
    note->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(reopened->isVisible());
    EXPECT_EQ(again->editor().lines()[0].line.MIKTAR, 3);
    // The offered third row was left empty and is not kept as a split.
    ASSERT_EQ(again->editor().lines()[0].line.splits.size(), 2);
    ASSERT_TRUE(again->save());
    // The sum covers the whole table. If saving again added splits instead of replacing the
    // earlier ones, it would be 8.5 and not 3.
    EXPECT_DOUBLE_EQ(
        db::Query::scalar(db.tr(), QStringLiteral("SELECT SUM(MIKTAR) FROM RENBEDHRK")).toDouble(),
        3);
}

namespace {

// Typed figures are read from their text and shown exactly: a price of 1,005 for one unit is
// an amount of 1,01 (the half going up), not the 1,00 of its binary neighbour.
struct TypedLineCase
{
    const char* name;
    const char* quantity;
    const char* price;
    const char* quantityShown;
    const char* amountShown;
};

// Lets googletest name the case in its output rather than print the addresses of its strings.
void PrintTo(const TypedLineCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the window fixture, so the cases run with the same seeded database and
// session.
class DepoHrkTypedLineTest : public DepoHrkWindowTest,
                             public ::testing::WithParamInterface<TypedLineCase>
{
};

} // namespace

TEST_P(DepoHrkTypedLineTest, ShowsTheExactAmount)
{
    const TypedLineCase& c = GetParam();
    // The window is not shown: typeCell() and the cells' texts do not need it on screen.
    auto w = window(stock::DocKind::DepoGiris);
    w->typeCell(0, TDepoHrkFrm::Column::Barcode, QStringLiteral("8690001"));
    w->typeCell(0, TDepoHrkFrm::Column::Quantity, QString::fromUtf8(c.quantity));
    w->typeCell(0, TDepoHrkFrm::Column::Price, QString::fromUtf8(c.price));
    // Columns 6 and 9 are the quantity and the amount.
    EXPECT_EQ(w->grid()->item(0, 6)->text(), QString::fromUtf8(c.quantityShown));
    EXPECT_EQ(w->grid()->item(0, 9)->text(), QString::fromUtf8(c.amountShown));
    // With one line on the slip the total equals that line's amount, so both have to be rounded
    // alike.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("TotalLabel"))->text(),
              QString::fromUtf8(c.amountShown));
}

// Exact products before rounding: 1,005; 1375,705; 0,1875 and 10,005. The first, second and fourth
// lie exactly on the half, where a binary product could fall just below it and round down.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepoHrkTypedLineTest,
    ::testing::Values(TypedLineCase{"HalfAKurusGoesUp", "1", "1,005", "1", "1,01"},
                      TypedLineCase{"HalfOfAPrice", "0,5", "2751,41", "0,5", "1.375,71"},
                      TypedLineCase{"EighthOfAPrice", "1,5", "0,125", "1,5", "0,19"},
                      TypedLineCase{"FourDecimalQuantity", "1,0005", "10", "1,0005", "10,01"}),
    [](const ::testing::TestParamInfo<TypedLineCase>& info) {
        // The name becomes part of the test's name, so it has to consist of letters and digits.
        return std::string(info.param.name);
    });

namespace {

// A measure typed into "En", "Boy" or "Adet" is read from its text, so the quantity they give
// is exact: 150,00005 cm is 150,0001 (the half going up), not the 150,0000 of its binary
// neighbour 150.00004999999998745. Grouping dots are thousands, as in the quantity column.
struct TypedMeasureCase
{
    const char* name;
    const char* en;
    const char* boy;
    const char* adet;
    // What the grid shows after the entry: at least two decimals and up to four where they were
    // typed, with thousands grouped.
    const char* shownEn;
    const char* shownBoy;
    const char* shownAdet;
    const char* quantity; // C text of the exact quantity
};

void PrintTo(const TypedMeasureCase& c, std::ostream* os)
{
    *os << c.name;
}

class DepoHrkTypedMeasureTest : public DepoHrkWindowTest,
                                public ::testing::WithParamInterface<TypedMeasureCase>
{
};

} // namespace

TEST_P(DepoHrkTypedMeasureTest, GivesTheExactQuantity)
{
    const TypedMeasureCase& c = GetParam();
    auto w = window(stock::DocKind::DepoGiris);
    w->typeCell(0, TDepoHrkFrm::Column::Barcode, QStringLiteral("8690001"));
    w->typeCell(0, TDepoHrkFrm::Column::Width, QString::fromUtf8(c.en));
    w->typeCell(0, TDepoHrkFrm::Column::Length, QString::fromUtf8(c.boy));
    w->typeCell(0, TDepoHrkFrm::Column::Count, QString::fromUtf8(c.adet));
    EXPECT_EQ(w->grid()->item(0, 3)->text(), QString::fromUtf8(c.shownEn));
    EXPECT_EQ(w->grid()->item(0, 4)->text(), QString::fromUtf8(c.shownBoy));
    EXPECT_EQ(w->grid()->item(0, 5)->text(), QString::fromUtf8(c.shownAdet));
    // The three measures are multiplied and divided by 10000: 150,0001 x 10000 x 1 gives 150.0001,
    // and 1.000 x 50 x 2 gives 10.
    EXPECT_EQ(w->editor().lines()[0].line.MIKTAR,
              *db::Decimal::fromCText(QString::fromUtf8(c.quantity)));

    // The typed measures reach their binary columns at the same decimals.
    const stock::DepoHrkLine typed = w->editor().lines()[0].line;
    w->setTargetDepot(s.a);
    ASSERT_TRUE(w->save());
    const QList<QVariantMap> rows = db::Query::rows(
        db.tr(),
        QStringLiteral("SELECT EN, BOY, ADET, MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = :R"),
        {{QStringLiteral("R"), w->editor().header().REFNO}});
    ASSERT_EQ(rows.size(), 1);
    // Both sides are turned into decimals before comparing, so a difference too small to matter at
    // those decimals does not fail the test.
    for (const char* column : {"EN", "BOY", "ADET"})
        EXPECT_EQ(db::Decimal::fromVariant(rows[0].value(QString::fromLatin1(column))),
                  db::Decimal::fromVariant(column == QByteArray("EN")    ? typed.EN
                                           : column == QByteArray("BOY") ? typed.BOY
                                                                         : typed.ADET))
            << column;
    EXPECT_EQ(db::Decimal::fromVariant(rows[0].value(QStringLiteral("MIKTAR"))), typed.MIKTAR);
}

// In the first three cases one measure has four decimals and the other two multiply to 10000, so
// the quantity equals that measure and a lost decimal is seen at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepoHrkTypedMeasureTest,
    ::testing::Values(
        TypedMeasureCase{"FourDecimalsInTheWidth", "150,0001", "10000", "1", "150,0001",
                         "10.000,00", "1,00", "150.0001"},
        TypedMeasureCase{"FourDecimalsInTheLength", "10000", "2,0001", "1", "10.000,00", "2,0001",
                         "1,00", "2.0001"},
        TypedMeasureCase{"FourDecimalsInTheCount", "100", "100", "12,3457", "100,00", "100,00",
                         "12,3457", "12.3457"},
        TypedMeasureCase{"GroupedThousands", "1.000", "50", "2", "1.000,00", "50,00", "2,00", "10"},
        TypedMeasureCase{"DecimalComma", "0,5", "100", "2", "0,50", "100,00", "2,00", "0.01"}),
    [](const ::testing::TestParamInfo<TypedMeasureCase>& info) {
        return std::string(info.param.name);
    });

namespace {

// One text that a number cell must refuse, with the column it goes into and the message it should
// raise.
struct RefusedCellCase
{
    const char* name;
    // Used both to find the column and as the field name expected in the message.
    const char* caption; // the column the text is typed into
    const char* typed;
    bool tooLarge; // else no number
};

void PrintTo(const RefusedCellCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both ways of refusing are covered: texts that are no number and numbers with more digits than
// the column takes.
const RefusedCellCase kRefusedCells[] = {
    {"QuantityOfLetters", "Miktar", "abc", false},
    {"QuantityOfSeventeenDigits", "Miktar", "99999999999999999", true},
    {"PriceOfEighteenDigits", "B.Fiyat", "999999999999999999", true},
    {"WidthOfLetters", "En", "x12", false},
};

class DepoHrkRefusedCellTest : public DepoHrkWindowTest,
                               public ::testing::WithParamInterface<RefusedCellCase>
{
};

} // namespace

// A number cell of the slip that cannot take what was typed says why in Turkish and opens again
// on the text as typed; the line keeps its values and the save stores them, never 0 or nothing.
TEST_P(DepoHrkRefusedCellTest, ACellThatCannotTakeItsTextSaysWhyAndKeepsIt)
{
    const RefusedCellCase& c = GetParam();
    auto w = window(stock::DocKind::DepoGiris);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->setSeries(QStringLiteral("a"));
    w->setTargetDepot(s.a);
    QTableWidget* grid = w->grid();
    const auto column = [grid](const QString& caption) {
        for (int col = 0; col < grid->columnCount(); ++col)
            if (grid->horizontalHeaderItem(col)->text() == caption)
                return col;
        return -1;
    };
    // Types into row 0 as a clerk would. The focus is looked up again for each character because
    // the first one opens the editor, and the wait lets the commit and its queued moves finish.
    const auto typeInto = [&](const QString& caption, const QString& text) {
        grid->setFocus();
        grid->setCurrentCell(0, column(caption));
        for (const QChar ch : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
            QCoreApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(50);
    };
    // Valid values go in first, so that "keeps its values" can be told apart from an empty line: a
    // quantity of 5 and a price of 2.
    typeInto(QStringLiteral("Barkodu"), QStringLiteral("8690001"));
    typeInto(QStringLiteral("Miktar"), QStringLiteral("5"));
    typeInto(QStringLiteral("B.Fiyat"), QStringLiteral("2"));
    ASSERT_EQ(w->editor().lines().size(), 1);
    box.clear();

    const QString caption = QString::fromUtf8(c.caption);
    const QString typed = QString::fromUtf8(c.typed);
    typeInto(caption, typed);
    // Exactly one message, naming the column. A second one, raised by the reopening of the cell
    // for example, would fail here.
    EXPECT_EQ(box.texts(), QStringList{c.tooLarge ? core::typedNumberTooLargeMessage(caption)
                                                  : core::typedNumberNotReadMessage(caption)});
    EXPECT_EQ(w->editor().lines()[0].line.MIKTAR, 5);
    EXPECT_EQ(w->editor().lines()[0].line.BFIYAT, 2);
    // After the refusal the focus should be in a line edit again; if the grid itself had it, the
    // cast would give null.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell's editor is open again";
    EXPECT_EQ(editor->text(), typed);
    EXPECT_EQ(grid->currentColumn(), column(caption));

    // Escape drops the refused text without committing it, so the save that follows is not held up
    // by it.
    QTest::keyClick(editor, Qt::Key_Escape); // the clerk leaves the cell as it was
    box.clear();
    // The save works on the line's last accepted values. The messages are added to the failure
    // text in case it is refused after all.
    EXPECT_TRUE(w->save()) << box.texts().join(u'\n').toStdString();
    const QList<QVariantMap> rows =
        db::Query::rows(db.tr(), QStringLiteral("SELECT MIKTAR, BFIYAT FROM STKHAREKET"));
    ASSERT_EQ(rows.size(), 1);
    // For the refused width as well, the stored quantity is the 5 that was typed and not one
    // calculated from measures.
    EXPECT_EQ(rows[0].value(QStringLiteral("MIKTAR")).toDouble(), 5);
    EXPECT_EQ(rows[0].value(QStringLiteral("BFIYAT")).toDouble(), 2);
    w->close();
}

INSTANTIATE_TEST_SUITE_P(Cells, DepoHrkRefusedCellTest, ::testing::ValuesIn(kRefusedCells),
                         [](const ::testing::TestParamInfo<RefusedCellCase>& info) {
                             return std::string(info.param.name);
                         });
