/*
 * Drives the invoice and waybill window through its public calls, its fields and its grid, and
 * checks what the user sees against what the database holds. A fixture builds two temporary
 * databases, fills the shared session and series list, and hands out prepared windows. A typical
 * test stores a document through the builders, opens it or types into a window, then compares
 * header, lines, totals and the messages caught by the scripted box. Session, series list and some
 * installed handlers are global, so they have to be put back before the objects they refer to go
 * away.
 */
#include "designer/ui/OpenReportDesigner.h"
#include "trade/ui/IrsFatUn.h"

#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "core/StoredState.h"
#include "core/TypedNumber.h"
#include "core/ui/ModuleOpeners.h"
#include "db/Database.h"
#include "platform/MemTableModel.h"
#include "platform/ui/NumberEditing.h"
#include "stock/StockKinds.h"
#include "stock/ui/TomrukUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/PostingFixture.h"
#include "trade/TradeBuilders.h"
#include "trade/TradeDecimals.h"
#include "trade/ui/IrsFatPanels.h"
#include "trade/ui/IrsSecUn.h"
#include "trade/ui/TradeWindows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The one date used as work date, as date of the stored invoices and as reference for the memos,
// so expected texts such as 14.12.2026 do not depend on the day the tests run.
const QDate kDay(2026, 12, 14);

// The windows made by a test are locals of its body, so they are destroyed before TearDown runs
// and before the databases they were given a transaction of.
class IrsFatWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is shared by the whole process, so whatever an earlier test left there is
        // dropped before this test's user, date, firm and settings go in.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::Session& s = core::session();
        s.WorkDate = kDay;
        s.FirmRefNo = 1;
        db::Transaction& tr = db.tr();
        depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        quickDepot = trade_build::depot(tr, QStringLiteral("KASA"));
        customer = trade_build::account(tr, QStringLiteral("ALICI"), 1);
        supplier = trade_build::account(tr, QStringLiteral("SATICI"), 0);
        const int kdv = trade_build::vatRate(tr, 18);
        stock = trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        // DEFDEPO is what an ordinary window proposes. The three HS settings below hold the quick
        // window's series, account and depot; they differ from the ordinary ones, so a mix-up
        // between the two modes shows in EveryKindOpensWithItsDefaults.
        s.CompanySettings.DEFDEPO = depot;
        s.CompanySettings.HSFATSERI = QStringLiteral("H");
        s.CompanySettings.HSCARIREFNO = customer;
        s.CompanySettings.HSDEPOREFNO = quickDepot;
        const QString insert = QStringLiteral("INSERT INTO EVRSERI (REFNO, FREFNO, EVRTIPI, SERI) "
                                              "VALUES (:R, 1, :K, :S)");
        // Only the sales invoice and the sales waybill get a series row. The two purchase kinds
        // have none, which is why their windows are expected to open with an empty series and
        // number.
        db::Query::run(sys.tr(), insert,
                       {{QStringLiteral("R"), 1},
                        {QStringLiteral("K"), stockkind::satisFaturasi()},
                        {QStringLiteral("S"), QStringLiteral("A")}});
        db::Query::run(sys.tr(), insert,
                       {{QStringLiteral("R"), 2},
                        {QStringLiteral("K"), stockkind::satisIrsaliyesi()},
                        {QStringLiteral("S"), QStringLiteral("İR")}});
        // Opened on the transaction that inserted the two rows, so they are visible here although
        // nothing has been committed.
        core::EvrSeri().open(sys.tr(), 1, 0);
    }
    void TearDown() override
    {
        // The list was opened on a transaction of sys, a member of the fixture. TearDown runs
        // before the members are destroyed, so the list has to be closed here, while that
        // transaction still exists.
        core::EvrSeri().close();
        core::resetSession();
    }
    // Builds a window for the kind text and prepares it, without showing it or applying a default
    // series. Tests that need focus, visible panels or a proposed number do those steps
    // themselves.
    std::unique_ptr<TIrsFatFrm> window(const QString& kind, bool quick = false)
    {
        auto w = std::make_unique<TIrsFatFrm>(
            db.tr(), TIrsFatFrm::Options{trade::windowKindOf(kind).value(), quick});
        // The unique_ptr owns the window. If Qt also deleted it on close, a test that closes its
        // window would free it twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->prepare();
        return w;
    }
    // Stores a sales invoice of two lines and returns its REFNO. The lines are 2 x 50 at 18 % and
    // 1 x 90 at 8 %, so the subtotal is 190 and the VAT 18 + 7.2 = 25.2. With no general discount
    // the grand total is 215.2; with 10 % it is 193.68. Many expectations below rest on these
    // figures, so changing a line here changes them too.
    int storedInvoice(const QString& series, double number, double discount)
    {
        const QString kind = stockkind::satisFaturasi();
        const int doc = trade_build::header(db.tr(), {{QStringLiteral("TIPI"), kind},
                                                      {QStringLiteral("CARIREFNO"), customer},
                                                      {QStringLiteral("FATTARIHI"), kDay},
                                                      {QStringLiteral("FATSERI"), series},
                                                      {QStringLiteral("FATNO"), number},
                                                      {QStringLiteral("DEPOREFNO"), depot},
                                                      {QStringLiteral("TOPE"), QStringLiteral("P")},
                                                      {QStringLiteral("ISKONTO"), discount}});
        trade_build::line(db.tr(), doc, kind, kDay, stock, 2, 50, 18);
        // The second line's price of 90 is already net: the side row written next records the
        // gross price 100 and the 10 % that led to it. Its REFNO is kept because that row points
        // at the line, not at the document.
        const int discounted = trade_build::line(db.tr(), doc, kind, kDay, stock, 1, 90, 8);
        db::Query::run(
            db.tr(),
            QStringLiteral("INSERT INTO SATIRISKONTO (REFNO, STKHAREKETREFNO, STOKREFNO, "
                           "GBFIYAT, ORANTEXT, ORAN) VALUES (GEN_ID(SATIRISKONTO_REFNO, 1), "
                           ":LINE, :STOK, 100, '10', 10)"),
            {{QStringLiteral("LINE"), discounted}, {QStringLiteral("STOK"), stock}});
        return doc;
    }

    // Members are destroyed in reverse order, so the message box goes first and the main database
    // last.
    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox box;
    int depot = 0, quickDepot = 0, customer = 0, supplier = 0, stock = 0;
};

} // namespace

// Opens a window of each kind and compares the proposals. Invoice A-7 is stored first, so the
// ordinary sales invoice must propose A and 7 + 1 = 8, while the quick sale uses series H, which
// has no invoice yet, and so starts at 1.
TEST_F(IrsFatWindowTest, EveryKindOpensWithItsDefaults)
{
    storedInvoice(QStringLiteral("A"), 7, 0);
    struct Case
    {
        QString kind;
        bool quick;
        QString series; // after entering the series field
        QString number;
        int depot;
    };
    const QList<Case> cases{
        {stockkind::alisIrsaliyesi(), false, QString(), QString(), depot},
        {stockkind::alisFaturasi(), false, QString(), QString(), depot},
        // The first waybill of its series is 1, as every first document is.
        {stockkind::satisIrsaliyesi(), false, QStringLiteral("İR"), QStringLiteral("1"), depot},
        {stockkind::satisFaturasi(), false, QStringLiteral("A"), QStringLiteral("8"), depot},
        {stockkind::satisFaturasi(), true, QStringLiteral("H"), QStringLiteral("1"), quickDepot},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since the cases share the same expectations.
        SCOPED_TRACE(c.kind.toStdString() + (c.quick ? " quick" : ""));
        auto w = window(c.kind, c.quick);
        w->applyDefaultSeries();
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("SeriesEdit"))->text(), c.series);
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("NumberEdit"))->text(), c.number);
        // The combo shows a name but carries the record's REFNO as its data, and that is what gets
        // compared.
        EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("DepotCombo"))->currentData().toInt(),
                  c.depot);
        EXPECT_EQ(w->windowTitle(), c.quick ? QStringLiteral("Hızlı Satış") : c.kind);
        if (c.quick) {
            EXPECT_EQ(
                w->findChild<QComboBox*>(QStringLiteral("AccountCombo"))->currentData().toInt(),
                customer);
        }
    }
}

// Opens two stored invoices one after the other in the same window. The first has a 10 % general
// discount and the second none, so a discount left over from the first would show in the second's
// totals.
TEST_F(IrsFatWindowTest, StoredDocumentLoadsWithLinesSideRowsAndItsOwnDiscount)
{
    const int first = storedInvoice(QStringLiteral("A"), 7, 10);
    const int second = storedInvoice(QStringLiteral("A"), 8, 0);
    auto w = window(stockkind::satisFaturasi());
    w->openDocument(first);
    EXPECT_EQ(w->header().REFNO, first);
    EXPECT_EQ(w->lines().totalsLines().size(), 2);
    // Index 1 is the line with the side row. The pointer is checked with ASSERT because the next
    // line reads through it.
    ASSERT_NE(w->lines().discount(1), nullptr);
    EXPECT_EQ(w->lines().discount(1)->BFIYAT, D("100"));
    // 100 at 18 % and 90 at 8 %, 10 % off: 190 - 19 + (18 + 7.2) x 0.9.
    EXPECT_EQ(w->totals().subtotal(), D("190"));
    EXPECT_EQ(w->totals().discountPercent(), P("10"));
    EXPECT_EQ(w->grandTotal(), D("193.68"));
    // The box shows text in the locale's format, so the expected text is built with QLocale rather
    // than written out, and the check holds under a decimal comma as well as a point.
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("CurrencyEdit4"))->text(),
              QLocale().toString(193.68, 'f', 2));

    w->openDocument(second);
    EXPECT_EQ(w->totals().discountPercent(), P("0"));
    // The same two lines without a discount: 190 + 25.2 = 215.2.
    EXPECT_EQ(w->grandTotal(), D("215.2"));
}

// The general discount boxes refuse a discount that reaches the subtotal and keep the totals
// they showed.
TEST_F(IrsFatWindowTest, GeneralDiscountReachingTheSubtotalIsRefused)
{
    const int doc = storedInvoice(QStringLiteral("A"), 7, 0);
    auto w = window(stockkind::satisFaturasi());
    w->openDocument(doc);
    ASSERT_EQ(w->totals().subtotal(), D("190"));
    const QString refused =
        QStringLiteral("GENEL İSKONTO ARA TOPLAMA EŞİT YA DA ARA TOPLAMDAN BÜYÜK OLAMAZ");
    QLineEdit* percentBox = w->findChild<QLineEdit*>(QStringLiteral("CurrencyEdit5"));
    ASSERT_NE(percentBox, nullptr);
    // Remembered before the refused attempts, so that the box can be compared with what it really
    // showed instead of an assumed format.
    const QString shownBefore = percentBox->text();
    box.clear();
    // Three ways to reach the limit of 190: an amount equal to the subtotal, an amount above it,
    // and a percentage that works out to the whole of it. Equal is refused too, so each call must
    // add one message.
    w->setDiscountAmount(190);
    w->setDiscountAmount(2000);
    w->setDiscountPercent(P("100"));
    EXPECT_EQ(box.texts(), (QStringList{refused, refused, refused}));
    EXPECT_EQ(w->totals().discountPercent(), P("0"));
    EXPECT_EQ(w->grandTotal(), D("215.2"));
    EXPECT_EQ(percentBox->text(), shownBefore);

    box.clear();
    // An amount below the subtotal is accepted and turned into a percentage: 19 / 190 = 10 %,
    // which gives the same total as an invoice stored with 10 %. This also shows that the earlier
    // refusals do not block a later valid entry.
    w->setDiscountAmount(19);
    EXPECT_TRUE(box.texts().isEmpty());
    EXPECT_EQ(w->totals().discountPercent(), P("10"));
    EXPECT_EQ(w->grandTotal(), D("193.68"));
}

// Series and number together identify a stored sales invoice, and setting the number loads it. The
// series is given as a small "a" although the invoice is stored under "A", so the lookup must not
// depend on the case typed.
TEST_F(IrsFatWindowTest, TypedNumberOfAStoredInvoiceOpensIt)
{
    const int doc = storedInvoice(QStringLiteral("A"), 7, 10);
    auto w = window(stockkind::satisFaturasi());
    w->setSeries(QStringLiteral("a"));
    w->setNumber(7.0);
    EXPECT_EQ(w->header().REFNO, doc);
    EXPECT_EQ(w->totals().discountPercent(), P("10"));
}

// Two purchase invoices carry the same X-5 but belong to different accounts. For purchases the
// number comes from the supplier, so series and number alone are ambiguous and the window must not
// pick either one.
TEST_F(IrsFatWindowTest, PurchaseNumbersAreFoundOnlyWithTheirSupplier)
{
    const QString kind = stockkind::alisFaturasi();
    const int mine = trade_build::header(db.tr(), {{QStringLiteral("TIPI"), kind},
                                                   {QStringLiteral("CARIREFNO"), supplier},
                                                   {QStringLiteral("FATSERI"), QStringLiteral("X")},
                                                   {QStringLiteral("FATNO"), 5.0}});
    trade_build::header(db.tr(), {{QStringLiteral("TIPI"), kind},
                                  {QStringLiteral("CARIREFNO"), customer},
                                  {QStringLiteral("FATSERI"), QStringLiteral("X")},
                                  {QStringLiteral("FATNO"), 5.0}});
    auto w = window(kind);
    w->setSeries(QStringLiteral("X"));
    w->setNumber(5.0);
    EXPECT_EQ(w->header().REFNO, 0); // no supplier chosen yet
    // Choosing the account completes the key, so this call has to repeat the lookup that setNumber
    // could not finish. The result must be the supplier's own document, not the other X-5.
    w->setAccount(supplier);
    EXPECT_EQ(w->header().REFNO, mine);
}

// Types three lines through the grid's model, as its cells would, and follows them to the totals.
// The barcodes are typed in small letters although the stocks hold K1, KGT and DK.
TEST_F(IrsFatWindowTest, LinesTypedIntoTheGridReachTheTotals)
{
    const int kdv8 = trade_build::vatRate(db.tr(), 8);
    const int paper =
        trade_build::stock(db.tr(), QStringLiteral("KAĞIT A4"), QStringLiteral("KGT"), kdv8, kdv8);
    const int pen = trade_build::stock(db.tr(), QStringLiteral("DOLMA KALEM"), QStringLiteral("DK"),
                                       kdv8, kdv8);
    // The stocks are reached by their barcodes further down, so their REFNOs are not needed; the
    // calls that create them are.
    Q_UNUSED(paper);
    Q_UNUSED(pen);
    auto w = window(stockkind::satisFaturasi());
    w->resize(1000, 600);
    w->setAccount(customer);
    w->applyDefaultSeries();
    auto* grid = w->findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    // Finds a column by its heading, so the test does not depend on the column order. It returns
    // -1 when no heading matches.
    auto column = [model](const QString& caption) {
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        }
        return -1;
    };
    const struct
    {
        const char* barcode;
        const char* quantity;
        const char* price;
    } typed[] = {{"k1", "2", "50"}, {"kgt", "10", "12,5"}, {"dk", "1", "240"}};
    int row = 0;
    for (const auto& t : typed) {
        // The empty line at the end is added on a later turn of the event loop. Without this call
        // the row about to be filled would not exist yet, which the ASSERT below checks.
        QCoreApplication::processEvents(); // the trailing empty line
        ASSERT_GT(model->rowCount(), row);
        // The barcode goes in first because it chooses the stock, and with it the VAT rate.
        // Quantity and price then follow on a line that already has its stock.
        model->setData(model->index(row, column(QStringLiteral("Barkodu"))),
                       QString::fromUtf8(t.barcode));
        model->setData(model->index(row, column(QStringLiteral("Miktar"))),
                       QString::fromUtf8(t.quantity));
        model->setData(model->index(row, column(QStringLiteral("B. Fiyat"))),
                       QString::fromUtf8(t.price));
        ++row;
    }
    QCoreApplication::processEvents();
    // Three typed lines plus the empty one waiting for the next entry.
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->index(1, column(QStringLiteral("Stok Adı"))).data().toString(),
              QStringLiteral("KAĞIT A4"));
    // 100 at 18 %, 125 and 240 at 8 %.
    EXPECT_EQ(w->totals().subtotal(), D("465"));
    // VAT per line is 100 x 18 % = 18, 125 x 8 % = 10 and 240 x 8 % = 19.2, together 47.2.
    EXPECT_EQ(w->totals().vat(), D("47.2"));
    EXPECT_EQ(w->grandTotal(), D("512.2"));
    w->setDiscountPercent(P("5"));
    // The general discount lowers both subtotal and VAT by 5 %, so the grand total is 512.2 x 0.95
    // = 486.59.
    EXPECT_EQ(w->grandTotal(), D("486.59"));
    // Optional look at the filled window: with RAVO_SHOW_MS set to a number of milliseconds it
    // stays on screen that long. Unset, the block is skipped; a value that is not a number reads
    // as 0 and the loop ends at once.
    if (qEnvironmentVariableIsSet("RAVO_SHOW_MS")) {
        w->show();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < qEnvironmentVariableIntValue("RAVO_SHOW_MS"))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

TEST(TradeWindows, OpenersAreRegistered)
{
    // The openers are entered by this call, so it has to come before the lookups by name.
    registerTradeWindows();
    for (const char* name : {"TIrsFatFrm", "IrsFatViewFrm", "IrsFatCalcFrm"})
        EXPECT_TRUE(hasWindowOpener(QString::fromLatin1(name))) << name;
}

// Two windows of the same kind are open, but only one was given a registry key. Closing the one
// without a key must announce nothing, or the registered window would be dropped from the registry
// while it is still open.
TEST_F(IrsFatWindowTest, ClosingAViewerLeavesTheRegisteredWindowAlone)
{
    TIrsFatFrm::Options options{stock::DocKind::SatisFaturasi};
    options.registryKey = QStringLiteral("SatFatFrm");
    auto module = std::make_unique<TIrsFatFrm>(db.tr(), options);
    module->setAttribute(Qt::WA_DeleteOnClose, false);
    auto viewer = window(stockkind::satisFaturasi());
    QStringList unregistered;
    // Both windows report into one list, so the order of closing below tells which of them spoke.
    for (TIrsFatFrm* w : {module.get(), viewer.get()})
        QObject::connect(w, &TIrsFatFrm::moduleClosed,
                         [&unregistered](const QString& key) { unregistered << key; });
    viewer->close();
    EXPECT_TRUE(unregistered.isEmpty());
    module->close();
    EXPECT_EQ(unregistered, QStringList{QStringLiteral("SatFatFrm")});
}

// Two separate reasons to refuse: a waybill is turned down for its kind, and an invoice because it
// has no stored record yet. Setting number 5 does not change that, since no invoice with that
// number is stored.
TEST_F(IrsFatWindowTest, DocumentRatesAreRefusedForWaybillsAndUnsavedInvoices)
{
    auto waybill = window(stockkind::satisIrsaliyesi());
    waybill->documentRates();
    EXPECT_EQ(
        box.last().Msg,
        QStringLiteral("İrsaliye İçin Kur Bilgisi Girilemez. Faturasını Oluşturunca Giriniz !"));
    auto invoice = window(stockkind::satisFaturasi());
    invoice->setNumber(5.0);
    invoice->documentRates();
    EXPECT_EQ(box.last().Msg, QStringLiteral("Evrak Kayıt Edilmeden Kur Bilgisi Girilemez"));
}

TEST_F(IrsFatWindowTest, RateChangeAsksWhichPricesFollow)
{
    // The setting is put into the session before the window is built and also into the settings
    // the window's lines work with, so both have foreign currency in use.
    core::session().CompanySettings.DVZKULLANIM = 1;
    auto w = window(stockkind::satisFaturasi());
    w->lines().context().settings.DVZKULLANIM = 1;
    w->setAlternateRate(30); // no lines yet: no question
    const int row = w->lines().appendLine();
    w->lines().chooseStock(row, stock);
    w->lines().setQuantity(row, 1);
    // A currency price of 2 at rate 30 gives a line price of 60, and 18 % VAT brings the total to
    // 70.8.
    w->lines().setCurrencyPrice(row, 2);
    ASSERT_EQ(w->grandTotal(), D("70.8")); // 60 + 18 %
    // The reply is laid down before the call, because the question is asked and answered inside
    // setAlternateRate.
    box.answer(core::mrYes);
    w->setAlternateRate(40);
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    // Yes keeps the currency price and recalculates the local one: 2 x 40 = 80. With VAT that is
    // 94.4, and 94.4 / 40 = 2.36 in the other currency.
    EXPECT_EQ(w->totals().subtotal(), D("80"));
    EXPECT_EQ(w->totals().alternateGrandTotal(), D("2.36"));
    box.answer(core::mrNo);
    w->setAlternateRate(50);
    // No keeps the local price, so the subtotal stays 80 and only the converted total moves: 94.4
    // / 50 = 1.888.
    EXPECT_EQ(w->totals().subtotal(), D("80"));
    EXPECT_EQ(w->totals().alternateGrandTotal(), D("1.888"));
}

// Memos are listed by date, newest first, one per line as type, date and text. The older one is
// inserted first, so insertion order would give the wrong result.
TEST_F(IrsFatWindowTest, AccountMemosNewestFirst)
{
    auto memo = [this](const char* kind, const QDate& day, int active) {
        db::Query::run(
            db.tr(),
            QStringLiteral("INSERT INTO CRM (REFNO, CARIREFNO, MEMTIPI, MEMO, TARIH, AKTIF) VALUES "
                           "(GEN_ID(CRM_REFGEN, 1), :C, :K, 'NOT', :T, :A)"),
            {{QStringLiteral("C"), customer},
             {QStringLiteral("K"), QString::fromUtf8(kind)},
             {QStringLiteral("T"), day},
             {QStringLiteral("A"), active}});
    };
    memo("ARAMA", kDay.addDays(-3), 1);
    memo("ZİYARET", kDay, 1);
    // As recent as the newest memo but with AKTIF 0, so it must be missing from the list because
    // of that flag and not because of its date.
    memo("ESKİ", kDay, 0);
    auto w = window(stockkind::satisFaturasi());
    EXPECT_EQ(w->accountMemos(customer),
              QStringLiteral("ZİYARET -> 14.12.2026 NOT\nARAMA -> 11.12.2026 NOT"));
    // An account without memos gives an empty text, not a heading or a blank line.
    EXPECT_TRUE(w->accountMemos(supplier).isEmpty());
}

TEST_F(IrsFatWindowTest, StarAndPlusInThePriceOpenTheDiscountAndVatPanels)
{
    auto w = window(stockkind::satisFaturasi());
    // A child panel counts as visible only when its window is shown, so the isVisible checks below
    // need this.
    w->show();
    const int row = 0; // the window's empty line
    w->lines().chooseStock(row, stock);
    w->lines().setQuantity(row, 2);
    w->lines().typePrice(row, 200);
    auto* grid = w->findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
    QAbstractItemModel* model = grid->model();
    int priceColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("B. Fiyat"))
            priceColumn = c;
    }
    grid->setCurrentIndex(model->index(row, priceColumn));
    // Sent straight to the grid, so the key is handled before sendEvent returns and the test needs
    // no keyboard focus.
    QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
    QCoreApplication::sendEvent(grid, &star);
    ASSERT_TRUE(w->discountPanel()->isVisible());
    EXPECT_TRUE(w->discountPanel()->applyText(QStringLiteral("10+10")));
    // The two discounts apply one after the other: 2 x 200 = 400, less 10 % is 360, less 10 %
    // again is 324. Adding them up to 20 % would give 320.
    EXPECT_EQ(w->totals().subtotal(), D("324"));

    // The cursor is put on the price cell again before the second key, since the discount panel
    // was in use in between.
    grid->setCurrentIndex(model->index(row, priceColumn));
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QCoreApplication::sendEvent(grid, &plus);
    ASSERT_TRUE(w->vatPanel()->isVisible());
    w->vatPanel()->rateEdit()->setText(QStringLiteral("8"));
    // Setting the text from code does not raise editingFinished, so the signal that makes the
    // panel take the rate is raised by hand.
    emit w->vatPanel()->rateEdit()->editingFinished();
    EXPECT_FALSE(w->vatPanel()->isVisible());
    // The new rate applies to the discounted amount: 324 x 8 % = 25.92.
    EXPECT_EQ(w->totals().vat(), D("25.92"));
}

namespace {

// Runs the window's command bound to a key, as pressing it would.
bool press(QWidget& w, const QKeySequence& key)
{
    // Raises the shortcut's signal directly, so the window needs neither focus nor to be on
    // screen. The first shortcut with that key is used, and false means the window has none, which
    // callers check with ASSERT.
    for (QShortcut* s : w.findChildren<QShortcut*>()) {
        if (s->key() == key) {
            emit s->activated();
            return true;
        }
    }
    return false;
}

// Puts the grid's cursor on the quantity of the line and presses Ctrl+E there.
void logVolumesOnQuantity(TIrsFatFrm& w, int row)
{
    auto* grid = w.findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
    QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Miktar"))
            grid->setCurrentIndex(model->index(row, c));
    }
    for (QShortcut* sc : w.findChildren<QShortcut*>()) {
        if (sc->key() == QKeySequence(Qt::CTRL | Qt::Key_E))
            emit sc->activated();
    }
}

} // namespace

// A quantity cell takes a number: letters are refused with a beep and never become 0; a
// decimal comma or point both count.
TEST_F(IrsFatWindowTest, LettersInAQuantityCellAreRefusedNotReadAsZero)
{
    int beeps = 0;
    // The handler is global and takes the place of the audible beep. It holds a reference to the
    // local counter, so it is taken out again at the end of the test, before the counter goes
    // away.
    setRefusedInputHandler([&beeps] { ++beeps; });
    auto w = window(stockkind::satisFaturasi());
    w->show();
    w->lines().chooseStock(0, stock);
    w->lines().setQuantity(0, 2);
    auto* grid = w->findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
    auto* model = static_cast<platform::MemTableModel*>(grid->model());
    // Found by field name rather than by heading, so a changed caption does not matter here.
    const QModelIndex quantity = model->index(0, model->columnOfField(QStringLiteral("MIKTAR")));
    // Types as a user would: opens the cell's editor, selects its old text so that the typing
    // replaces it, and commits with Return. The ASSERT inside leaves only this lambda, not the
    // test.
    auto typeInto = [&](const QString& text) {
        grid->setCurrentIndex(quantity);
        grid->edit(quantity);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(quantity));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits on the next turn of the loop
    };
    // Reads the value from the table behind the grid, so the check sees what was stored and not
    // how the cell formats it.
    auto shownQuantity = [&] {
        platform::MemTable* t = w->lines().table();
        return t->valueAt(0, t->fieldIndex(QStringLiteral("MIKTAR"))).toDouble();
    };
    typeInto(QStringLiteral("on"));
    // One beep for each refused letter of "on". As neither letter gets into the editor, Return
    // commits the old text and the quantity stays 2.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(shownQuantity(), 2);
    typeInto(QStringLiteral("3,5"));
    EXPECT_EQ(shownQuantity(), 3.5);
    // A point separates thousands, as the grid shows them.
    typeInto(QStringLiteral("1.250"));
    EXPECT_EQ(shownQuantity(), 1250);
    // More decimals than the column holds are refused where they were typed, never rounded.
    box.clear();
    // Five decimals where the column holds four. The characters are allowed one by one, so this is
    // refused on commit, with a message instead of a beep.
    typeInto(QStringLiteral("0,00625"));
    QTest::qWait(20);
    EXPECT_EQ(shownQuantity(), 1250);
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberDecimalsMessage(
                  model->headerData(quantity.column(), Qt::Horizontal).toString(), 4)});
    // A point after a first group of zeros is no thousands separator: refused, not 500.
    box.clear();
    typeInto(QStringLiteral("0.500"));
    QTest::qWait(20);
    EXPECT_EQ(shownQuantity(), 1250);
    EXPECT_EQ(box.texts(), QStringList{core::typedNumberStrayPointMessage(
                               model->headerData(quantity.column(), Qt::Horizontal).toString())});
    // What reaches the model another way is judged the same, and told in Turkish.
    box.clear();
    // Goes past the editor and its key filter straight to the model, which has to refuse the text
    // itself: setData returns false, the message is shown and the beep count stays at 2.
    EXPECT_FALSE(model->setData(quantity, QStringLiteral("iki")));
    EXPECT_EQ(shownQuantity(), 1250);
    EXPECT_EQ(box.texts(), QStringList{core::typedNumberNotReadMessage(
                               model->headerData(quantity.column(), Qt::Horizontal).toString())});
    EXPECT_EQ(beeps, 2);
    setRefusedInputHandler({});
}

// A number cell that cannot take what was typed says why in Turkish and opens again on the text
// as typed, for correction; the line keeps its quantity.
TEST_F(IrsFatWindowTest, ARefusedQuantityCellOpensAgainOnTheTypedText)
{
    auto w = window(stockkind::satisFaturasi());
    w->show();
    w->activateWindow();
    // Focus and the reopened editor depend on the window being active, so the test stops here if
    // the platform does not activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->lines().chooseStock(0, stock);
    w->lines().setQuantity(0, 2);
    auto* grid = w->findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
    auto* model = static_cast<platform::MemTableModel*>(grid->model());
    const QModelIndex quantity = model->index(0, model->columnOfField(QStringLiteral("MIKTAR")));
    const QString caption = model->headerData(quantity.column(), Qt::Horizontal).toString();
    // Digits only, so each key is accepted while typing. It is the size of the number that is
    // refused, and only when the cell commits.
    const QString typed = QStringLiteral("99999999999999999");
    grid->setFocus();
    grid->setCurrentIndex(quantity);
    grid->edit(quantity);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(quantity));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    // Cleared just before Return, so that the check below sees only what the commit says.
    box.clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(50); // the delegate commits, and the cell opens again, on later turns

    EXPECT_EQ(box.texts(), QStringList{core::typedNumberTooLargeMessage(caption)});
    platform::MemTable* t = w->lines().table();
    EXPECT_EQ(t->valueAt(0, t->fieldIndex(QStringLiteral("MIKTAR"))).toDouble(), 2);
    EXPECT_EQ(grid->currentIndex(), quantity);
    // Fetched anew, because the reopened cell may have another editor than the one that was
    // committed.
    auto* reopened = qobject_cast<QLineEdit*>(grid->indexWidget(quantity));
    ASSERT_NE(reopened, nullptr) << "the cell's editor is open again";
    EXPECT_EQ(reopened->text(), typed);
}

// Opening a stored document by its number replaces the lines on screen, so with unsaved lines the
// window must ask first. The test answers No, then Yes, then moves on from a freshly loaded
// document.
TEST_F(IrsFatWindowTest, TypedNumberOfAStoredInvoiceAsksBeforeReplacingUnsavedLines)
{
    const int doc = storedInvoice(QStringLiteral("A"), 7, 0);
    auto w = window(stockkind::satisFaturasi());
    w->setSeries(QStringLiteral("A"));
    w->lines().chooseStock(0, stock);
    w->lines().setQuantity(0, 5);
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("NumberEdit"));

    box.answer(core::mrNo);
    w->setNumber(7.0);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("BU SERİ VE NUMARA İLE KAYITLI BİR EVRAK VAR.\rEVRAK AÇILIRSA "
                             "GİRDİĞİNİZ KAYDEDİLMEMİŞ KALEMLER SİLİNECEK.\rKAYITLI EVRAĞI AÇMAK "
                             "İSTEDİĞİNİZE EMİN MİSİNİZ ?"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(w->header().REFNO, 0); // the typing stays
    EXPECT_EQ(w->lines().totalsLines().size(), 1);
    // After No the number box is emptied, so the refused number does not stay on a document it
    // does not belong to.
    EXPECT_TRUE(number->text().isEmpty());

    box.answer(core::mrYes);
    w->setNumber(7.0);
    // Counts from the start of the test: one question for No and one for Yes.
    EXPECT_EQ(box.calls().size(), 2);
    EXPECT_EQ(w->header().REFNO, doc);
    EXPECT_EQ(w->lines().totalsLines().size(), 2);

    // The stored document as it was loaded holds no unsaved lines: moving on asks nothing.
    const int other = storedInvoice(QStringLiteral("A"), 8, 0);
    w->setNumber(8.0);
    EXPECT_EQ(box.calls().size(), 2);
    EXPECT_EQ(w->header().REFNO, other);
}

// The window's keys and commands whose windows come later say so, and never claim a missing
// right; the status bar shows the keys.
TEST_F(IrsFatWindowTest, KeysOfLaterWindowsSayTheyAreNotInThisVersion)
{
    const int invoiced = storedInvoice(QStringLiteral("A"), 8, 0);
    // Turns the stored invoice into a waybill that has already been invoiced. Opened in a sales
    // invoice window, it is the one case below in which F7 has something to say.
    db::Query::run(db.tr(), QStringLiteral("UPDATE IRSFAT SET TIPI = :T WHERE REFNO = :R"),
                   {{QStringLiteral("T"), stockkind::faturalasmisSatisIrsaliyesi()},
                    {QStringLiteral("R"), invoiced}});
    struct Case
    {
        const char* name;
        QString kind;
        int document; // 0: a new one
        QKeySequence key;
        QString message; // empty: nothing is said
    };
    const QString waybill = stockkind::satisIrsaliyesi();
    const QString sale = stockkind::satisFaturasi();
    const QList<Case> cases{
        {"waybill selection opens its window", sale, 0, QKeySequence(Qt::Key_F7), {}},
        {"waybill selection of an invoiced waybill", sale, invoiced, QKeySequence(Qt::Key_F7),
         QStringLiteral("Bu fatura'nın irsaliyesi zaten mevcut")},
        {"no waybill selection in a waybill", waybill, 0, QKeySequence(Qt::Key_F7), {}},
        {"serial numbers of a new document", sale, 0, QKeySequence(Qt::Key_F11), {}},
        {"instalments of a new document", sale, 0, QKeySequence(Qt::Key_F12), {}},
        {"no instalments for a waybill", waybill, 0, QKeySequence(Qt::Key_F12), {}},
    };
    // The runner is global and would normally run the selection window, waiting for the user. It
    // is replaced by one that returns at once, and the former one is put back after the loop.
    const auto runSelection = TIrsSecFrm::runner();
    TIrsSecFrm::runner() = [](TIrsSecFrm&) {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.clear();
        auto w = window(c.kind);
        if (c.document)
            w->openDocument(c.document);
        // Checks that the window has a command on this key even in the cases where nothing is to
        // be said; otherwise a missing shortcut would look like silence.
        ASSERT_TRUE(press(*w, c.key));
        EXPECT_EQ(box.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    TIrsSecFrm::runner() = runSelection;

    // The invoice design opens the designer on the template the invoice prints with.
    box.clear();
    auto w = window(sale);
    QString designed;
    // The previous runner is kept because the new one refers to locals of this test. It is put
    // back right after the key press, before those locals can go away.
    const ReportDesignerRun designer =
        setReportDesignerRun([&](QWidget* owner, const QString& path) {
            EXPECT_EQ(owner, w.get());
            designed = path;
        });
    ASSERT_TRUE(press(*w, QKeySequence(Qt::CTRL | Qt::Key_D)));
    setReportDesignerRun(designer);
    // No FATURA.FR3 in the test program folder: the invoice prints, and is designed, with FAT.FRF.
    EXPECT_TRUE(designed.endsWith(QStringLiteral("/FRF/FAT.FRF"))) << designed.toStdString();
    EXPECT_TRUE(box.texts().isEmpty());

    auto* print = w->findChild<QPushButton*>(QStringLiteral("YazdirBtn"));
    ASSERT_TRUE(print->isEnabled()); // it prints now (InvoicePrintTest)
    const QStringList hints{
        QStringLiteral("F6 - Evrak Listesi"),       QStringLiteral("   F7 - İrsaliye Seç   "),
        QStringLiteral("F9 - Evrak Kur Bilgileri"), QStringLiteral("F11 - Ürün Seri No Bilgileri"),
        QStringLiteral("Ctrl+A - Vergi Ayır"),      QStringLiteral("Ctrl+F - Fiyat Gör")};
    // The window has not been shown here, so isVisible would be false for every label. isHidden
    // tells only whether a label was hidden on purpose.
    QStringList shown;
    for (QLabel* l :
         w->findChild<QStatusBar*>(QStringLiteral("StatusBar"))->findChildren<QLabel*>())
        if (!l->isHidden())
            shown << l->text();
    EXPECT_EQ(shown, hints);

    // A purchase waybill has no waybill to select, no price lookup and no printing: the first hint
    // is hidden, the second greyed out and the print button disabled.
    auto purchase = window(stockkind::alisIrsaliyesi());
    EXPECT_TRUE(purchase->findChild<QLabel*>(QStringLiteral("F7Hint"))->isHidden());
    EXPECT_FALSE(purchase->findChild<QLabel*>(QStringLiteral("CtrlFHint"))->isEnabled());
    EXPECT_FALSE(purchase->findChild<QPushButton*>(QStringLiteral("YazdirBtn"))->isEnabled());
}

// Ctrl+E (log volumes) on a line's quantity: an unsaved document is to be saved first; for a
// saved one the log window opens and its stored list's total and price go into the line.
TEST_F(IrsFatWindowTest, CtrlEOpensTheLogListOfASavedDocumentOnly)
{
    auto w = window(stockkind::satisFaturasi());
    w->show();
    w->lines().chooseStock(0, stock);
    w->lines().setQuantity(0, 2);
    box.clear();
    bool opened = false;
    QTimer guard;
    guard.setSingleShot(true);
    // The log window is modal, so the key press does not return until it closes. The timer fires
    // inside its event loop, notes that it was open and dismisses it; without this the test would
    // wait for a user.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* log = qobject_cast<TTomrukFrm*>(QApplication::activeModalWidget())) {
            opened = true;
            log->reject();
        }
    });
    guard.start(0);
    logVolumesOnQuantity(*w, 0);
    // Nothing modal opened for the unsaved document, so the flag is still false and only the
    // message is left.
    EXPECT_FALSE(opened);
    EXPECT_EQ(box.texts(), QStringList{logVolumesNeedSavedDocumentMessage()});

    const int doc = storedInvoice(QStringLiteral("A"), 7, 0);
    stock::TomrukList list;
    list.EVRAKTIPI = stockkind::satisFaturasi();
    list.EVRAKREFNO = doc;
    list.MT3BEDELI = 300;
    list.pieces << stock::TomrukPiece{3, 40, 5};
    // The total is worked out from the pieces before saving, since it is the stored total that the
    // invoice line takes over.
    list.TOPMT3 = list.piecesVolume();
    TomrukStore::save(db.tr(), list);
    auto stored = window(stockkind::satisFaturasi());
    stored->show();
    stored->openDocument(doc);
    box.clear();
    guard.start(0);
    logVolumesOnQuantity(*stored, 0);
    EXPECT_TRUE(opened);
    platform::MemTable* lines = stored->lines().table();
    EXPECT_DOUBLE_EQ(lines->valueAt(0, lines->fieldIndex(QStringLiteral("MIKTAR"))).toDouble(),
                     1.88);
    EXPECT_DOUBLE_EQ(lines->valueAt(0, lines->fieldIndex(QStringLiteral("BFIYAT"))).toDouble(),
                     300);
}

// The number proposed for a new invoice follows its series as the clerk types it: the first of
// a new series is 1, a change to a series with invoices proposes that series' next number, and
// a number the clerk typed stays when the series changes.
TEST_F(IrsFatWindowTest, TheProposedNumberFollowsTheTypedSeries)
{
    storedInvoice(QStringLiteral("B"), 4, 0);
    // Commits the invoice so that transactions other than db.tr() can see it too, while db.tr()
    // stays open for the window.
    db.tr().commitRetaining();
    const auto w = window(stockkind::satisFaturasi());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* series = w->findChild<QLineEdit*>(QStringLiteral("SeriesEdit"));
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("NumberEdit"));
    // Selects the old series, types over it and leaves with Tab, because the number is proposed
    // when the field is left.
    const auto typeSeries = [&](const QString& text) {
        series->setFocus();
        QTest::keyClick(series, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(series, text);
        QTest::keyClick(series, Qt::Key_Tab);
    };
    // N has no invoice, so the proposal is 1. B holds number 4, so moving to it proposes 5.
    typeSeries(QStringLiteral("N"));
    EXPECT_EQ(number->text(), QStringLiteral("1")) << "the first of a new series";
    typeSeries(QStringLiteral("B"));
    EXPECT_EQ(number->text(), QStringLiteral("5")) << "the proposal follows the series";
    number->setFocus();
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(number, QStringLiteral("77"));
    // Going back to N would propose 1 again if the window still took the number for its own
    // proposal. As 77 came from the keyboard, it has to stay.
    typeSeries(QStringLiteral("N"));
    EXPECT_EQ(number->text(), QStringLiteral("77")) << "a typed number stays";
}

// Two clerks on one invoice (a second attachment of the company database for B): A's window
// shows it, opened by its typed number; B raises the first line's quantity through the posting
// and saves. A types another quantity into that line and presses F2: A is refused in the box,
// nothing of A's is written (the stored line is B's) and A's typing stays in the line.
TEST_F(IrsFatWindowTest, AnInvoiceAnotherClerkChangedMeanwhileIsNotWrittenOver)
{
    const int doc = storedInvoice(QStringLiteral("A"), 7, 0);
    // Clerk B works through a second connection, which sees only committed rows, so the invoice
    // has to be committed before B opens it.
    db.tr().commitRetaining();
    const auto w = window(stockkind::satisFaturasi());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* series = w->findChild<QLineEdit*>(QStringLiteral("SeriesEdit"));
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("NumberEdit"));
    series->setFocus();
    QTest::keyClick(series, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(series, QStringLiteral("A"));
    QTest::keyClick(series, Qt::Key_Tab);
    number->setFocus();
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(number, QStringLiteral("7"));
    QTest::keyClick(number, Qt::Key_Tab);
    ASSERT_EQ(w->header().REFNO, doc);

    // Reads through a new transaction each time, so it sees what is committed at that moment and
    // not the state an older transaction started from. Ordering by REFNO picks the line that was
    // stored first, whose quantity begins as 2.
    const auto firstQuantity = [&] {
        db::Transaction fresh(db.db());
        const int q = db::Query::scalar(fresh,
                                        QStringLiteral("SELECT FIRST 1 CAST(MIKTAR AS INTEGER) "
                                                       "FROM STKHAREKET WHERE EVRAKREFNO = :R "
                                                       "ORDER BY REFNO"),
                                        {{QStringLiteral("R"), doc}})
                          .toInt();
        fresh.commit();
        return q;
    };
    {
        // B's connection and transaction live only in this block. The commit comes before both are
        // closed, so by the time A saves, B's quantity of 5 is in the database and no transaction
        // of B's is open.
        db::Database otherDb;
        otherDb.attach(db.params());
        db::Transaction b(otherDb);
        trade::IrsFatDocument d = posting_test::opened(b, doc, stock::DocKind::SatisFaturasi);
        d.lines[0].MIKTAR = db::Decimal(5);
        trade::IrsFatPosting(b, {}, 0).save(d);
        b.commit();
    }
    ASSERT_EQ(firstQuantity(), 5);

    auto* grid = w->findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
    auto* model = static_cast<platform::MemTableModel*>(grid->model());
    const QModelIndex quantity = model->index(0, model->columnOfField(QStringLiteral("MIKTAR")));
    grid->setFocus();
    grid->setCurrentIndex(quantity);
    grid->edit(quantity);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(quantity));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7"));
    // Return commits the cell on a later turn of the loop, so events are processed before F2;
    // otherwise the save could start without the 7 in the line.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    box.clear();
    // Sent to whichever widget has the focus after the commit, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCoreApplication::processEvents();

    EXPECT_EQ(box.texts(),
              QStringList{core::changedMeanwhileMessage(QStringLiteral("A-7 NOLU FATURA"))});
    // The database keeps B's 5, while A's window keeps the typed 7, so the refusal costs neither
    // clerk any work.
    EXPECT_EQ(firstQuantity(), 5);
    platform::MemTable* t = w->lines().table();
    EXPECT_EQ(t->valueAt(0, t->fieldIndex(QStringLiteral("MIKTAR"))).toDouble(), 7);
}
