// The windows of the uninvoiced waybill list, the missing deliveries and the consignment slips,
// reached through the program's openers: what they list, what they write and what they say.
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StoredState.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DocumentNavigator.h"
#include "platform/ui/report/Report.h"
#include "stock/StockOnHand.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"
#include "trade/Deliveries.h"
#include "trade/PostingFixture.h"
#include "trade/ui/IrsBakiyeUn.h"
#include "trade/ui/KonAnalizUn.h"
#include "trade/ui/KonsinyeUn.h"
#include "trade/ui/ProgramWindows.h"
#include "trade/ui/TeslimatUn.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// With RAVO_SCREENSHOT_DIR set (a look at the windows under a real display), the window is
// saved there as a picture.
void screenshot(QWidget* w, const QString& name)
{
    // Without the variable the helper returns at once, so an ordinary run shows no window on its
    // account.
    const QString dir = qEnvironmentVariable("RAVO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Setting the size it already has marks the window as explicitly sized; otherwise show() would
    // adjust it to its size hint.
    w->resize(w->size());
    w->show();
    // Lets the pending show and layout events run before the picture is taken.
    QCoreApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Gives each test a seeded database, a logged-in session and the global data module the program's
// windows expect, so that windows are opened as the program opens them.
class WaybillWindowsTest : public ::testing::Test
{
protected:
    // The order matters: the session is reset before it is filled, and the seed is committed
    // before the data module attaches.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        // The fixed day keeps dates and ranges independent of the day the tests run on.
        core::session().WorkDate = kDay;
        s = seed(db.tr());
        core::session().CompanySettings.DEFDEPO = s.depot;
        // The data module below reads through an attachment of its own, which sees only committed
        // rows. The retaining commit leaves db.tr() usable for the test.
        db.tr().commitRetaining();
        registerProgramWindows();
        // The program's data module, with its own attachment: the openers work on it.
        data.KondDB.attach(db.params());
        // The global points at a member of this fixture, so TearDown must clear it before the
        // member is destroyed.
        core::dm = &data;
    }
    void TearDown() override
    {
        core::dm = nullptr;
        core::resetSession();
    }

    // Opens a window through its registered opener and hands its ownership to the test. The result
    // is null when the opener returns a window of another class, so callers check it before use.
    template <class Window>
    std::unique_ptr<Window> open(const QString& windowClass, int variant = -1,
                                 const QString& docKind = {}, const QString& id = {})
    {
        const WindowOpener opener = windowOpener(windowClass);
        EXPECT_TRUE(opener);
        core::MainCommand c;
        // The id differs from the class where one class serves two commands: TKonsinyeFrm is
        // opened as KonsinyeFrm for exits and as KonGirFrm for entries.
        c.id = id.isEmpty() ? windowClass : id;
        c.windowClass = windowClass;
        c.variant = variant;
        c.docKind = docKind;
        std::unique_ptr<Window> w(qobject_cast<Window*>(opener(c)));
        // A window that deleted itself on close would be deleted a second time by the unique_ptr.
        if (w)
            w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    // Puts goods on hand for a test by turning the fixture's sales waybill into a purchase: the
    // document kind and the account are replaced, and one line at price 1 is set.
    void purchase(int stock, double quantity)
    {
        trade::IrsFatDocument d = salesWaybill(s, QStringLiteral("AL"), 1);
        d.windowKind = stock::DocKind::AlisIrsaliyesi;
        d.header.CARIREFNO = s.supplier;
        // Dated 30 days earlier, so the goods are already there for everything the tests do on
        // kDay.
        d.header.IRTARIHI = kDay.addDays(-30);
        d.lines = {line(stock, quantity, 1)};
        trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(d);
    }

    // Members are destroyed in reverse order, so the data module and its attachment go before the
    // temporary database. Keep db declared first.
    TempDatabase db;
    core::Tdm data;
    // Filled in SetUp; its keys mean nothing before that.
    Seed s;
    // Stands in for the real message box. Its texts add up until clear(), so a test clears it
    // before it compares the messages of the next step.
    ScriptedMessageBox box;
};

} // namespace

TEST_F(WaybillWindowsTest, TheStatementsWaybillListShowsTheAccountsTotalsAndPrintsThem)
{
    // Both waybills hold 2 x 50 = 100 before tax. The first has 10 % off, so 90 with 18 % tax
    // gives 106,20; the second gives 118,00.
    for (int n = 1; n <= 2; ++n) {
        trade::IrsFatDocument d = salesWaybill(s, QStringLiteral("İR"), n);
        d.header.ISKONTO = n == 1 ? 10 : 0;
        d.lines = {line(s.plain, 2, 50)};
        trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(d);
    }
    // This window takes the account as the command's variant, which is how it opens on the
    // customer's list.
    auto w = open<TIrsBakiye>(QStringLiteral("TIrsBakiye"), s.customer);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cariRefNo(), s.customer);
    w->setKind(stock::DocKind::SatisIrsaliyesi);
    ASSERT_EQ(w->rows().recordCount(), 2);
    // 106.20 with its 10 % off, 118.00 without.
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("224,20"));
    // A kind without waybills must empty the list and bring the total to 0,00 instead of leaving
    // the previous one standing.
    w->setKind(stock::DocKind::AlisIrsaliyesi);
    EXPECT_EQ(w->rows().recordCount(), 0);
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("0,00"));
    // Goes back to the sales kind, because the report below is expected to print those rows.
    w->setKind(stock::DocKind::SatisIrsaliyesi);
    screenshot(w.get(), QStringLiteral("irsbakiye"));

    // Stays set until the pages are laid out, and is emptied again before the page checks so that
    // a failure there does not leave it to later tests.
    core::setProgramFolder(builtProgramDir());
    Report report;
    QString error;
    ASSERT_TRUE(w->buildReport(report, &error)) << error.toStdString();
    const ReportPages pages = report.layout(kDay);
    core::setProgramFolder(QString());
    ASSERT_EQ(pages.size(), 1);
    const QStringList texts = pages[0].texts();
    // The account, both amounts, their sum and the series must each stand on the page as a text of
    // their own.
    for (const char* shown : {"ALICI", "106,20", "118,00", "224,20", "İR"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
}

TEST_F(WaybillWindowsTest, DeliveriesAreEnteredRefusedAndCancelledInTheWindow)
{
    // The quantities are chosen so that one line's missing goods can be covered from stock and the
    // other's cannot.
    purchase(s.plain, 10);
    purchase(s.tracked, 3);
    trade::IrsFatDocument sale = salesInvoice(s, QStringLiteral("F"), 1);
    // EMIKTAR is the part of the sold quantity not yet handed over: 6 pens are sold and 4 of them
    // are still owed.
    trade::StoredLine pens = line(s.plain, 6, 10);
    pens.EMIKTAR = 4.0;
    trade::StoredLine shirts = line(s.tracked, 5, 20);
    shirts.EMIKTAR = 4.0;
    sale.lines = {pens, shirts};
    trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(sale);

    auto w = open<TTeslimatFrm>(QStringLiteral("TTeslimatFrm"));
    ASSERT_TRUE(w);
    w->refresh();
    ASSERT_EQ(w->grid(0)->table()->recordCount(), 2);
    // 4 missing with 10 - 6 = 4 on hand is coverable; 4 missing with 3 - 5 = -2 is not.
    QList<bool> green;
    // The flags are collected and then counted, so the check does not depend on the order in which
    // the window lists the lines.
    for (int row = 0; row < 2; ++row)
        green << w->isCoverable(0, row);
    EXPECT_EQ(green.count(true), 1);
    screenshot(w.get(), QStringLiteral("teslimat"));

    // Either line may be in row 0. Both miss 4, so the 6 and the 2,5 typed below work for
    // whichever it is.
    w->grid(0)->setCurrentRow(0);
    w->openEntry();
    // isHidden is asked instead of isVisible, because the test itself does not show the window and
    // a child of an unshown window is never visible.
    ASSERT_FALSE(w->entryGroup()->isHidden());
    EXPECT_EQ(w->entryGroup()->title(), QStringLiteral(" Teslimat Girişi "));
    // 6 is more than the 4 missing. The refusal must leave the group open, so that the clerk can
    // correct the quantity.
    w->quantityEdit()->setText(QStringLiteral("6"));
    w->saveEntry();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral(
                               "TESLİM EDİLMESİ GEREKENDEN FAZLA TESLİMAT YAPAMAZSINIZ.")});
    EXPECT_FALSE(w->entryGroup()->isHidden());
    box.clear();
    w->quantityEdit()->setText(QStringLiteral("2,5"));
    w->saveEntry();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});
    EXPECT_TRUE(w->entryGroup()->isHidden());
    ASSERT_EQ(w->grid(1)->table()->recordCount(), 1);

    // The cancellation asks, is refused to a delete-restricted clerk and gives the quantity back.
    box.clear();
    // cancelDelivery takes no argument, so the deliveries tab and its row are chosen first.
    w->tabs()->setCurrentIndex(1);
    w->grid(1)->setCurrentRow(0);
    core::session().DeleteRestricted = 1;
    w->cancelDelivery();
    // Only the restriction is told: the clerk is refused before being asked to confirm.
    EXPECT_EQ(box.texts(), QStringList{core::restrictionMessage()});
    core::session().DeleteRestricted = 0;
    box.clear();
    // The answer is set before the call, because the question is asked inside it.
    box.answer(core::mrYes);
    w->cancelDelivery();
    EXPECT_EQ(box.texts(), (QStringList{QStringLiteral("BU TESLİMAT İPTAL EDİLECEK EMİN MİSİNİZ ?"),
                                        QStringLiteral("TESLİMAT İPTALİ BAŞARIYLA TAMAMLANDI")}));
    EXPECT_EQ(w->grid(1)->table()->recordCount(), 0);
    // 4 + 4 = 8: both lines miss their full quantity again, so the 2,5 delivered has been given
    // back.
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT SUM(EMIKTAR) FROM STKHAREKET"))
                  .toDouble(),
              8);
}

TEST_F(WaybillWindowsTest, AConsignmentExitSlipIsTypedSavedEditedAndDeleted)
{
    purchase(s.plain, 20);
    auto w = open<TKonsinyeFrm>(QStringLiteral("TKonsinyeFrm"), -1,
                                QStringLiteral("Konsinye Stok Çıkış Fişi"),
                                QStringLiteral("KonsinyeFrm"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Konsinye Stok Çıkış Fişi"));
    EXPECT_EQ(w->slip().KAYNAKDEPO, s.depot); // the first warehouse by name
    // The series is new, so the window proposes 1 as the number of its first slip.
    w->setSeries(QStringLiteral("k"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("NumberEdit"))->text(), QStringLiteral("1"));
    w->setAccount(s.customer);
    int row = w->appendLine();
    // An unknown barcode is told and leaves the cell empty; the row remains and takes the right
    // barcode next.
    w->enterBarcode(row, QStringLiteral("YOK"));
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("Bu Barkodlu Ürün Bulunamadı")});
    EXPECT_TRUE(w->grid()->item(row, 0)->text().isEmpty());
    w->enterBarcode(row, QStringLiteral("K1"));
    EXPECT_EQ(w->grid()->item(row, 1)->text(), QStringLiteral("KALEM"));
    w->setQuantity(row, 10);
    box.clear();
    w->save();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});
    // REFNO is 0 on a slip that is not stored and gets its key from the save.
    ASSERT_GT(w->slip().REFNO, 0);
    // 20 bought less 10 on consignment leaves 10.
    EXPECT_EQ(stock::stockSums(db.tr(), s.plain, s.depot, kDay).onHand(), 10);
    screenshot(w.get(), QStringLiteral("konsinye"));

    // A changed line alone puts the slip into edit: the save writes it.
    box.clear();
    w->save();
    EXPECT_TRUE(box.texts().isEmpty()); // nothing changed, nothing written
    w->setQuantity(0, 7);
    w->save();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});
    // 20 - 7 = 13. The second save replaces the slip's earlier movement; had it added another one,
    // 10 - 7 = 3 would be left.
    EXPECT_EQ(stock::stockSums(db.tr(), s.plain, s.depot, kDay).onHand(), 13);

    // A stored slip opened again is not changed by an edit-restricted clerk.
    box.clear();
    core::session().EditRestricted = 1;
    // The slip is loaded anew because the window still counts it as the clerk's own fresh save,
    // which the restriction does not cover.
    w->openSlip(w->slip().REFNO);
    w->setQuantity(0, 1);
    w->save();
    EXPECT_EQ(box.texts(), QStringList{core::restrictionMessage()});
    core::session().EditRestricted = 0;

    auto analysis = open<TKonAnalizFrm>(QStringLiteral("TKonAnalizFrm"));
    ASSERT_TRUE(analysis);
    analysis->refresh();
    // The analysis shows 7 and not 1, which also proves that the refused change was not written.
    ASSERT_EQ(analysis->rows().recordCount(), 1);
    EXPECT_EQ(
        analysis->rows().valueAt(0, analysis->rows().fieldIndex(QStringLiteral("FARK"))).toDouble(),
        7);

    box.clear();
    box.answer(core::mrYes);
    w->remove();
    EXPECT_EQ(box.texts(), (QStringList{QStringLiteral("BU FİŞ SİLİNECEK EMİN MİSİNİZ ?"),
                                        QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI")}));
    // Deleting the slip takes its movement along, so all 20 are on hand again, and the window
    // returns to a new slip with REFNO 0.
    EXPECT_EQ(stock::stockSums(db.tr(), s.plain, s.depot, kDay).onHand(), 20);
    EXPECT_EQ(w->slip().REFNO, 0);
}

TEST_F(WaybillWindowsTest, TheSlipListOpensTheChosenSlip)
{
    // One record serves both slips. It is stored as an exit from the depot, then changed into an
    // entry and stored again.
    trade::ConsignmentSlip k;
    k.TARIH = kDay;
    k.EVRSERI = QStringLiteral("K");
    k.EVRNO = 4.0;
    k.TIPI = QStringLiteral("Ç");
    k.KAYNAKDEPO = s.depot;
    k.CARIREFNO = s.customer;
    // What comes back went out to the customer first.
    trade::Consignment::save(db.tr(), k, {{s.plain, 3}});
    k.TIPI = QStringLiteral("G");
    // An entry has its depot as the target, so the source left over from the exit must be cleared.
    k.KAYNAKDEPO = 0;
    k.HEDEFDEPO = s.depot;
    const int stored = trade::Consignment::save(db.tr(), k, {{s.plain, 3}});
    auto w =
        open<TKonsinyeFrm>(QStringLiteral("TKonsinyeFrm"), -1,
                           QStringLiteral("Konsinye Stok Giriş Fişi"), QStringLiteral("KonGirFrm"));
    ASSERT_TRUE(w);
    // The list normally runs modally and would wait for a user. Its runner is replaced for this
    // call, and the copy kept here is put back so that other tests get the usual one.
    const auto kept = TKonEvrListFrm::runner();
    QString listed;
    TKonEvrListFrm::runner() = [&](TKonEvrListFrm& list) {
        list.setRange(kDay.addDays(-1), kDay);
        // Two slips lie in the range but only one is listed: the entry window's list leaves out
        // the exit. A failed ASSERT here leaves only the lambda.
        ASSERT_EQ(list.rows().recordCount(), 1);
        listed =
            list.rows().valueAt(0, list.rows().fieldIndex(QStringLiteral("UNVANI"))).toString();
        list.pick(0);
    };
    w->slipList();
    // Restored before the checks, since a fatal one would leave the test with the replaced runner
    // still in place.
    TKonEvrListFrm::runner() = kept;
    EXPECT_EQ(listed, QStringLiteral("ALICI"));
    // The key must be that of the entry. The exit has the same series, number, line and customer,
    // so those would not tell the two apart.
    EXPECT_EQ(w->slip().REFNO, stored);
    ASSERT_EQ(w->lines().size(), 1);
    EXPECT_EQ(w->lines()[0].MIKTAR, 3);

    core::setProgramFolder(builtProgramDir());
    Report report;
    QString error;
    ASSERT_TRUE(w->buildReport(report, &error)) << error.toStdString();
    EXPECT_EQ(report.data().variable(QStringLiteral("tip")).toInt(), 1);
    const ReportPages pages = report.layout(kDay);
    core::setProgramFolder(QString());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].texts().contains(QStringLiteral("KALEM")));
}

// A list closed without a pick hands no slip back: the slip window stays on its new slip.
TEST_F(WaybillWindowsTest, TheSlipListClosedWithoutAPickOpensNothing)
{
    // Slips are stored so that the list has a row to offer. The window then stays empty because
    // nothing was picked, not because nothing was there.
    trade::ConsignmentSlip k;
    k.TARIH = kDay;
    k.EVRSERI = QStringLiteral("K");
    k.EVRNO = 5.0;
    k.TIPI = QStringLiteral("Ç");
    k.KAYNAKDEPO = s.depot;
    k.CARIREFNO = s.customer;
    // What comes back went out to the customer first.
    trade::Consignment::save(db.tr(), k, {{s.plain, 3}});
    k.TIPI = QStringLiteral("G");
    k.KAYNAKDEPO = 0;
    k.HEDEFDEPO = s.depot;
    trade::Consignment::save(db.tr(), k, {{s.plain, 3}});
    auto w =
        open<TKonsinyeFrm>(QStringLiteral("TKonsinyeFrm"), -1,
                           QStringLiteral("Konsinye Stok Giriş Fişi"), QStringLiteral("KonGirFrm"));
    ASSERT_TRUE(w);
    const auto kept = TKonEvrListFrm::runner();
    // Starts at -1, a value the closed list should not give, so an empty result at the end also
    // proves that the runner was called.
    std::optional<int> handed = -1;
    TKonEvrListFrm::runner() = [&](TKonEvrListFrm& list) {
        list.setRange(kDay.addDays(-1), kDay);
        EXPECT_EQ(list.rows().recordCount(), 1);
        list.reject();
        handed = list.chosenSlip();
    };
    w->slipList();
    TKonEvrListFrm::runner() = kept;
    EXPECT_EQ(handed, std::nullopt);
    // REFNO 0 and no lines are the state of a new slip, so the window was left as it was opened.
    EXPECT_EQ(w->slip().REFNO, 0);
    EXPECT_TRUE(w->lines().isEmpty());
}

TEST_F(WaybillWindowsTest, TheConsignmentSlipNavigatorEditsAndGoesBackToTheStoredSlip)
{
    trade::ConsignmentSlip k;
    k.TARIH = kDay;
    k.EVRSERI = QStringLiteral("K");
    k.EVRNO = 1.0;
    k.TIPI = QStringLiteral("Ç");
    k.KAYNAKDEPO = s.depot;
    const int stored = trade::Consignment::save(db.tr(), k, {{s.plain, 3}});
    db.tr().commitRetaining();
    auto w = open<TKonsinyeFrm>(QStringLiteral("TKonsinyeFrm"), -1,
                                QStringLiteral("Konsinye Stok Çıkış Fişi"),
                                QStringLiteral("KonsinyeFrm"));
    ASSERT_TRUE(w);
    // Found by its type, as the window has no accessor for it that the test uses.
    auto* navigator = w->findChild<DocumentNavigator*>();
    ASSERT_TRUE(navigator);
    w->openSlip(stored);

    // "Düzenle" alone puts the stored slip into edit: "&Kaydet" then writes it.
    w->save();
    // The slip was just loaded and is not in edit, so this save writes nothing and says nothing.
    EXPECT_TRUE(box.texts().isEmpty());
    navigator->editButton()->click();
    EXPECT_TRUE(w->isEditing());
    w->save();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});

    // "Vazgeç" and "Yenile" drop the typing and show the stored slip again, not in edit.
    for (QToolButton* button : {navigator->cancelButton(), navigator->refreshButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        // Typing a quantity puts the slip into edit, also on the second pass, where the first
        // button has just taken it out. After the click the stored 3 must be back in place of 9.
        w->setQuantity(0, 9);
        button->click();
        EXPECT_FALSE(w->isEditing());
        ASSERT_EQ(w->lines().size(), 1);
        EXPECT_EQ(w->lines()[0].MIKTAR, 3);
        EXPECT_EQ(w->slip().REFNO, stored);
    }

    // Going back kept the slip the clerk's own fresh save; a slip loaded again does not go into
    // edit for an edit-restricted clerk.
    box.clear();
    w->openSlip(stored);
    // The restriction is set only around the click and lifted before the checks, so a failing
    // check cannot leave it on.
    core::session().EditRestricted = 1;
    navigator->editButton()->click();
    core::session().EditRestricted = 0;
    EXPECT_EQ(box.texts(), QStringList{core::restrictionMessage()});
    EXPECT_FALSE(w->isEditing());
}

// Clerk B (an attachment of its own) cancels the delivery clerk A's window lists; A's F3 on it
// is refused naming it, the missing quantity is given back once, and A's list stays.
TEST_F(WaybillWindowsTest, ADeliveryAnotherClerkCancelledMeanwhileIsNotCancelledAgain)
{
    trade::IrsFatDocument sale = salesInvoice(s, QStringLiteral("F"), 1);
    trade::StoredLine pens = line(s.plain, 6, 10);
    pens.EMIKTAR = 4.0;
    sale.lines = {pens};
    trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(sale);
    // 3 of the 4 missing pens are delivered, so 1 is still missing when both clerks start.
    trade::Deliveries::deliver(db.tr(), trade::Deliveries::missing(db.tr()).value(0), kDay,
                               db::Decimal(3), QString());
    db.tr().commitRetaining();

    auto w = open<TTeslimatFrm>(QStringLiteral("TTeslimatFrm"));
    ASSERT_TRUE(w);
    // The key below goes to the application's focused widget, and there is none until a window is
    // active.
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->refresh();
    w->tabs()->setCurrentIndex(1);
    w->grid(1)->setCurrentRow(0);
    ASSERT_EQ(w->grid(1)->table()->recordCount(), 1);

    // A separate attachment acts as the second clerk, so the window learns of the change only
    // through the database.
    db::Database otherClerk;
    otherClerk.attach(db.params());
    {
        // The block ends the other clerk's transaction before the first clerk goes on, so nothing
        // is left open between the two.
        db::Transaction b(otherClerk);
        const auto listed = trade::Deliveries::delivered(b);
        ASSERT_EQ(listed.size(), 1);
        trade::Deliveries::cancel(b, listed[0].REFNO, listed[0].loaded);
        b.commit();
    }

    box.clear();
    box.answer(core::mrYes);
    // The real key is sent instead of calling cancelDelivery, so the test also covers that F3
    // reaches it from the focused list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    // The window still lists the delivery and therefore asks first; that it is gone is found only
    // when the cancellation is carried out.
    EXPECT_EQ(box.texts(),
              (QStringList{QStringLiteral("BU TESLİMAT İPTAL EDİLECEK EMİN MİSİNİZ ?"),
                           core::changedMeanwhileMessage(QStringLiteral("KALEM TESLİMATI"))}));
    EXPECT_EQ(w->grid(1)->table()->recordCount(), 1);
    // 1 still missing plus the 3 given back makes 4. A second cancellation would have brought it
    // to 7.
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT SUM(EMIKTAR) FROM STKHAREKET"))
                  .toDouble(),
              4);
    w->close();
}

TEST_F(WaybillWindowsTest, TheDeliveryEntryGroupKeepsTheFocusUntilItIsClosed)
{
    purchase(s.plain, 10);
    trade::IrsFatDocument sale = salesInvoice(s, QStringLiteral("F"), 1);
    trade::StoredLine pens = line(s.plain, 6, 10);
    pens.EMIKTAR = 4.0;
    sale.lines = {pens};
    trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(sale);
    auto w = open<TTeslimatFrm>(QStringLiteral("TTeslimatFrm"));
    ASSERT_TRUE(w);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->refresh();
    ASSERT_EQ(w->grid(0)->table()->recordCount(), 1);
    w->grid(0)->setCurrentRow(0);
    // This widget lies outside the entry group; giving it the focus stands for the clerk clicking
    // away.
    QWidget* grid = w->grid(0)->view();

    // Opening the entry puts the focus on the date, so that is the field the first attempt to
    // leave must return to.
    w->openEntry();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w->dateEdit()));
    grid->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w->dateEdit()));
    // Leaving returns to the group's last focused field, not to its first.
    w->noteEdit()->setFocus();
    grid->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w->noteEdit()));

    // A refused save keeps the group and the hold; "&Vazgeç" releases it.
    w->quantityEdit()->setText(QStringLiteral("6"));
    w->saveEntry();
    grid->setFocus();
    EXPECT_TRUE(w->entryGroup()->isVisible());
    // Only the grid is ruled out, because the check does not depend on which field of the group
    // has the focus after a refusal.
    EXPECT_NE(QApplication::focusWidget(), grid);
    w->cancelEntry();
    grid->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), grid);

    // A successful save releases it too.
    w->openEntry();
    // 1 is within the 4 missing, and 10 - 6 = 4 are on hand, so this save goes through and closes
    // the group.
    w->quantityEdit()->setText(QStringLiteral("1"));
    w->saveEntry();
    EXPECT_TRUE(w->entryGroup()->isHidden());
    grid->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(WaybillWindowsTest, TheConsignmentAnalysisGroupsAndSearchesItsRows)
{
    // The customer has two stocks out and the supplier one: three rows in the analysis, in two
    // groups of 2 and 1.
    const struct
    {
        int account;
        int stock;
        double quantity;
    } exits[] = {{s.customer, s.plain, 5}, {s.customer, s.tracked, 2}, {s.supplier, s.plain, 1}};
    double number = 0;
    for (const auto& e : exits) {
        trade::ConsignmentSlip k;
        k.TARIH = kDay;
        k.EVRSERI = QStringLiteral("K");
        // Counted up before use, so the slips get the numbers 1, 2 and 3 within series K.
        k.EVRNO = ++number;
        k.TIPI = QStringLiteral("Ç");
        k.KAYNAKDEPO = s.depot;
        k.CARIREFNO = e.account;
        trade::Consignment::save(db.tr(), k, {{e.stock, db::Decimal::fromDouble(e.quantity)}});
    }
    db.tr().commitRetaining();
    auto w = open<TKonAnalizFrm>(QStringLiteral("TKonAnalizFrm"));
    ASSERT_TRUE(w);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_EQ(w->rows().recordCount(), 3);
    DataGrid* grid = w->grid();

    // The grouping box is there from the start; Ctrl+G (the window's command) hides and shows it.
    EXPECT_TRUE(grid->isGroupBoxVisible());
    // Each command is written as its text and its shortcut. The comparison covers the whole list,
    // so an added, missing or reordered window command fails the test.
    QStringList commands;
    for (QAction* a : w->actions())
        commands << a->text() + QStringLiteral(" ") + a->shortcut().toString();
    EXPECT_EQ(commands, (QStringList{QStringLiteral("Filtreleme Satırı Ctrl+F"),
                                     QStringLiteral("Gruplama Alanı Ctrl+G")}));
    // The grid gets the focus first, and the key is then sent twice: the first press hides the box
    // and the second brings it back.
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(grid->isGroupBoxVisible());
    QTest::keyClick(grid->view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(grid->isGroupBoxVisible());

    // Grouped by customer: one group each, with its number of rows.
    grid->groupBy({QStringLiteral("UNVANI")});
    const platform::GroupedRowsModel* groups = grid->groupedRows();
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->groups().size(), 2);
    QStringList texts;
    // The texts are collected and searched, so the order of the two groups does not matter.
    for (int g = 0; g < 2; ++g)
        texts << groups->groupText(g);
    EXPECT_TRUE(texts.contains(QStringLiteral("Cari : ALICI (2)")))
        << texts.join(u'|').toStdString();

    // Typing a stock's first letters moves to its row, inside the groups too.
    grid->expandAllGroups();
    grid->setCurrentRow(0);
    // The search works in the current column, so the cursor is moved to the stock name while its
    // row in the view is kept. Group headings take up view rows too, which is why that row is read
    // from the view.
    grid->view()->setCurrentIndex(
        grid->view()->model()->index(grid->view()->currentIndex().row(),
                                     grid->model()->columnOfField(QStringLiteral("STOKADI"))));
    // Small letters must find GÖMLEK, the Turkish ö included.
    ASSERT_TRUE(grid->searchIncremental(QStringLiteral("göm")));
    // currentRow gives the row among the records, not its place between the group headings, so it
    // can be used to read rows() directly.
    const int found = grid->currentRow();
    ASSERT_GE(found, 0);
    EXPECT_EQ(w->rows().valueAt(found, w->rows().fieldIndex(QStringLiteral("STOKADI"))).toString(),
              QStringLiteral("GÖMLEK"));
}

TEST_F(WaybillWindowsTest, AConsignmentLineTakesAStockChosenByNameWithItsBarcode)
{
    purchase(s.plain, 20);
    auto w = open<TKonsinyeFrm>(QStringLiteral("TKonsinyeFrm"), -1,
                                QStringLiteral("Konsinye Stok Çıkış Fişi"),
                                QStringLiteral("KonsinyeFrm"));
    ASSERT_TRUE(w);
    QTableWidget* grid = w->grid();
    const int row = w->appendLine();
    auto text = [&](int column) { return grid->item(row, column)->text(); };

    // The "Stok" cell offers the stock list by name; the chosen name brings the barcode along.
    const QModelIndex cell = grid->model()->index(row, 1);
    QAbstractItemDelegate* delegate = grid->itemDelegateForColumn(1);
    ASSERT_TRUE(delegate);
    // The editor is made straight from the delegate, without opening the cell on screen. The
    // unique_ptr deletes it before the window, which also takes it off its parent.
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), {}, cell));
    auto* names = qobject_cast<QComboBox*>(editor.get());
    ASSERT_TRUE(names);
    // The seed's two stocks are both offered, and there is no blank entry before them.
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->itemText(0), QStringLiteral("GÖMLEK")); // by name
    names->setCurrentIndex(names->findText(QStringLiteral("KALEM")));
    // Writes the choice back the way the view does when an editor is committed; this is the step
    // that fills in the barcode.
    delegate->setModelData(names, grid->model(), cell);
    EXPECT_EQ(text(0), QStringLiteral("K1"));
    EXPECT_EQ(text(1), QStringLiteral("KALEM"));

    // Another name changes the stock and its barcode; a name no stock has changes nothing.
    w->chooseStockByName(row, QStringLiteral("GÖMLEK"));
    EXPECT_EQ(text(0), QStringLiteral("G1"));
    // An unknown name leaves both cells as they were, so the row cannot show one stock's name with
    // another's barcode.
    w->chooseStockByName(row, QStringLiteral("YOK"));
    EXPECT_EQ(text(0), QStringLiteral("G1"));
    EXPECT_EQ(text(1), QStringLiteral("GÖMLEK"));
    // Back to KALEM, the only stock bought in this test and the one whose quantity is checked at
    // the end.
    w->chooseStockByName(row, QStringLiteral("KALEM"));

    w->setSeries(QStringLiteral("K"));
    w->setQuantity(row, 4);
    w->save();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")});
    // 20 - 4 = 16: the save posts the stock chosen last, not one the row had held in between.
    EXPECT_EQ(stock::stockSums(db.tr(), s.plain, s.depot, kDay).onHand(), 16);
}
