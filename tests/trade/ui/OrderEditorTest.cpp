// The order window's rules without the window (line discount, list price, VAT mode, totals,
// save and delete with their refusals and restrictions, "Faturalaştır"), the printed order,
// the order item labels, and the windows over them.
#include "trade/OrderEditor.h"
#include "core/AmountOverflow.h"
#include "core/EditGuard.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "db/Query.h"
#include "finance/LedgerWriter.h"
#include "platform/ui/report/Report.h"
#include "support/ExactRational.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"
#include "trade/DocumentTotals.h"
#include "trade/OrderBuilders.h"
#include "trade/TradeDecimals.h"
#include "trade/ui/EtiketUn.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/OrderPrint.h"
#include "trade/ui/SatSecUn.h"
#include "trade/ui/SatSipUn.h"
#include "trade/ui/SipKapatUn.h"
#include "trade/ui/SipTakipUn.h"
#include "trade/ui/SiparisListUn.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace order_test;

namespace {

class OrderEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        session().WorkDate = kDay;
        s = seed(db.tr());
        setProgramFolder(builtProgramDir());
    }
    void TearDown() override
    {
        setProgramFolder(QString());
        resetSession();
    }

    // A new order of the customer with one line of KALEM: 2 at 100.
    trade::OrderEditor& editorWithLine(int type = trade::order::kSales)
    {
        editor = std::make_unique<trade::OrderEditor>(db.tr(), type, CompanySettingsRecord());
        editor->refreshLookups();
        editor->newOrder(kDay);
        editor->header().CARIREFNO = s.customer;
        editor->header().EVRAKSERI = QStringLiteral("A");
        editor->seriesLeft();
        const int row = editor->appendLine();
        editor->chooseStock(row, s.kalem);
        editor->setQuantity(row, 2);
        editor->setPrice(row, 100);
        return *editor;
    }

    TempDatabase db;
    ScriptedMessageBox box;
    Seed s;
    std::unique_ptr<trade::OrderEditor> editor;
};

TEST_F(OrderEditorTest, DiscountChainsGiveTheCombinedRateAndThePrice)
{
    struct Case
    {
        const char* text;
        double gross, rate, price;
    };
    const Case cases[] = {
        {"10+5", 200, 14.5, 171},
        {"10+5+2", 100, 16.21, 83.79},
        {"10,5", 100, 10.5, 89.5},
        {"0", 200, 0, 200}, // no first term: the price goes back to the gross price
    };
    for (const Case& c : cases) {
        trade::OrderEditor& e = editorWithLine();
        e.setPrice(0, 150);
        const Decimal gross = Decimal::fromDouble(c.gross);
        e.lines()[0].line.GBFIYAT = gross; // as a previous discount left it
        ASSERT_TRUE(e.setDiscountText(0, QString::fromUtf8(c.text), gross)) << c.text;
        EXPECT_EQ(e.lines()[0].line.ORAN, Decimal::fromDouble(c.rate)) << c.text;
        EXPECT_EQ(e.lines()[0].line.BFIYAT, Decimal::fromDouble(c.price)) << c.text;
    }
    EXPECT_TRUE(box.calls().isEmpty());

    trade::OrderEditor& e = editorWithLine();
    EXPECT_FALSE(e.setDiscountText(0, QStringLiteral("10-5"), 100));
    core::showRefusals(e.takeTold()); // as the window tells it
    EXPECT_EQ(box.last().Msg, QStringLiteral("Girdiğiniz iskonto oranı kurallara uygun değil."));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_EQ(e.lines()[0].line.BFIYAT, Decimal(100));
}

TEST_F(OrderEditorTest, TheVatModeChangesOnlyWhenTheClerkAgrees)
{
    trade::OrderEditor& e = editorWithLine();
    auto totals = [&e] {
        const trade::OrderTotals t = e.totals();
        return QStringLiteral("%1 %2 %3")
            .arg(t.araToplam.toCText(), t.kdv.toCText(), t.toplam.toCText());
    };
    EXPECT_EQ(totals(), QStringLiteral("200 36 236"));
    box.answer(mrNo);
    EXPECT_FALSE(e.setVatIncluded(true, core::ask));
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("KDV Şeklini Değiştirmek İstediğinizden Eminmisiniz ?"));
    EXPECT_EQ(totals(), QStringLiteral("200 36 236"));
    box.answer(mrYes);
    EXPECT_TRUE(e.setVatIncluded(true, core::ask));
    EXPECT_EQ(totals(), QStringLiteral("200 30.51 200"));
}

TEST_F(OrderEditorTest, AnEmptyPriceTakesTheListPriceOfTheCustomersGroup)
{
    Transaction& tr = db.tr();
    const int grouped = trade_build::account(tr, QStringLiteral("BAYİ"), 2);
    trade_build::prices(tr, s.kalem, 0, 10, 12.5, 14, 16);
    trade::OrderEditor& e = editorWithLine();
    e.refreshLookups();
    e.setPrice(0, 0);
    e.enterPriceCell(0); // a customer without a group gets no price
    EXPECT_EQ(e.lines()[0].line.BFIYAT, Decimal(0));
    e.header().CARIREFNO = grouped;
    e.enterPriceCell(0);
    EXPECT_EQ(e.lines()[0].line.BFIYAT, Decimal::fromDouble(12.5));
}

TEST_F(OrderEditorTest, SaveRefusesAnOrderWithoutCustomerLinesOrNumber)
{
    struct Case
    {
        const char* name;
        std::function<void(trade::OrderEditor&)> spoil;
        QString message;
    };
    const Case cases[] = {
        {"no customer", [](trade::OrderEditor& e) { e.header().CARIREFNO = 0; },
         trade::orderNoAccountMessage()},
        {"no lines", [](trade::OrderEditor& e) { e.lines().clear(); },
         trade::orderNoLinesMessage()},
        {"no number", [](trade::OrderEditor& e) { e.header().EVRAKNO = QVariant(); },
         trade::orderNoNumberMessage()},
    };
    for (const Case& c : cases) {
        trade::OrderEditor& e = editorWithLine();
        c.spoil(e);
        EXPECT_FALSE(e.save()) << c.name;
        core::showRefusals(e.takeTold());
        EXPECT_EQ(box.last().Msg, c.message) << c.name;
        EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT")) << c.name;
    }
    EXPECT_EQ(Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SIPARIS")).toInt(), 0);
}

TEST_F(OrderEditorTest, ASavedOrderIsFoundAgainByItsNumberAndDeletedOnYes)
{
    trade::OrderEditor& e = editorWithLine();
    EXPECT_EQ(e.header().EVRAKNO.toInt(), 1);
    ASSERT_TRUE(e.save());
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    const int key = e.header().REFNO;

    trade::OrderEditor other(db.tr(), trade::order::kSales, CompanySettingsRecord());
    other.refreshLookups();
    other.newOrder(kDay);
    other.header().EVRAKSERI = QStringLiteral("A");
    other.header().EVRAKNO = 1;
    ASSERT_TRUE(other.numberLeft());
    EXPECT_EQ(other.header().REFNO, key);
    ASSERT_EQ(other.lines().size(), 1);
    EXPECT_EQ(other.lines()[0].STOKADI, QStringLiteral("KALEM"));

    box.answer(mrNo);
    EXPECT_FALSE(other.remove(kDay, core::ask));
    box.answer(mrYes);
    EXPECT_TRUE(other.remove(kDay, core::ask));
    EXPECT_EQ(box.last().Msg, QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_FALSE(other.saved());
    EXPECT_EQ(Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SIPARIS")).toInt(), 0);
}

TEST_F(OrderEditorTest, RestrictedClerksCannotChangeOrDeleteALoadedOrder)
{
    trade::OrderEditor& e = editorWithLine();
    ASSERT_TRUE(e.save());
    ASSERT_TRUE(e.save()); // corrected right after saving
    session().EditRestricted = 1;
    session().DeleteRestricted = 1;
    trade::OrderEditor loaded(db.tr(), trade::order::kSales, CompanySettingsRecord());
    loaded.refreshLookups();
    ASSERT_TRUE(loaded.open(e.header().REFNO));
    EXPECT_FALSE(loaded.save());
    EXPECT_EQ(box.last().Msg, restrictionMessage());
    EXPECT_FALSE(loaded.remove(kDay, core::ask));
    EXPECT_EQ(box.last().Msg, restrictionMessage());
    EXPECT_EQ(box.unusedAnswers(), 0);
}

TEST_F(OrderEditorTest, OnlyAnApprovedSavedOrderBecomesAnInvoice)
{
    trade::OrderEditor& e = editorWithLine(trade::order::kPurchase);
    EXPECT_FALSE(e.invoice(s.depot, kDay).has_value()); // not saved: nothing at all
    EXPECT_TRUE(box.calls().isEmpty());
    ASSERT_TRUE(e.save());
    EXPECT_FALSE(e.invoice(s.depot, kDay).has_value());
    core::showRefusals(e.takeTold());
    EXPECT_EQ(box.last().Msg, trade::orderNotApprovedMessage());
    e.header().ONAY = 1;
    const auto doc = e.invoice(s.depot, kDay);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->windowKind, stockkind::alisFaturasi());
    ASSERT_EQ(doc->lines.size(), 1);
    EXPECT_EQ(doc->lines[0].MIKTAR, Decimal(2));
}

TEST_F(OrderEditorTest, ThePrintedOrderCarriesTheBalanceAfterTheOrderAndWritesAPdf)
{
    // Owed by the customer adds to the order, owed to the customer is taken off.
    EXPECT_EQ(OrderPrint::balanceAfterOrder(236, -10000), Decimal(336));
    EXPECT_EQ(OrderPrint::balanceAfterOrder(236, 5000), Decimal(186));

    finance::LedgerRow debit;
    debit.CARIREFNO = s.customer;
    debit.TIPI = QStringLiteral("B");
    debit.EVRAKTIPI = QStringLiteral("Satış Faturası");
    debit.EVRAKTARIHI = kDay.addDays(-3);
    debit.BORC = 100;
    finance::LedgerWriter(db.tr()).insert(debit);
    trade::OrderEditor& e = editorWithLine();
    Report report;
    QString error;
    ASSERT_TRUE(OrderPrint::build(report, db.tr(), e, &error)) << error.toStdString();
    const ReportPages pages = report.layout(kDay);
    ASSERT_FALSE(pages.isEmpty());
    const QStringList texts = pages[0].texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("SATIŞ SİPARİŞİ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Cari : ALICI"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("KALEM")));
    EXPECT_TRUE(texts.contains(QStringLiteral("236,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("336,00"))) << texts.join(u'|').toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("siparis.pdf"));
    ASSERT_TRUE(report.exportPdf(path));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

TEST(OrderLabels, OneLabelPerPieceLongestFirst)
{
    const auto labels = trade::OrderLabels::build({{QStringLiteral("CAM"), 50, 120, 3},
                                                   {QStringLiteral("AYNA"), 40, 200, D("2.5")},
                                                   {QStringLiteral("ÇERÇEVE"), 10, 300, 0}},
                                                  QStringLiteral("ALICI"), QStringLiteral("A"), 12);
    ASSERT_EQ(labels.size(), 6); // 3 + 3 (2.5 gives three) + none
    EXPECT_EQ(labels[0].STOK, QStringLiteral("AYNA"));
    EXPECT_EQ(labels[2].STOK, QStringLiteral("AYNA"));
    EXPECT_EQ(labels[3].STOK, QStringLiteral("CAM"));
    EXPECT_EQ(labels[5].BOY, 120);
    EXPECT_EQ(labels[5].CARI, QStringLiteral("ALICI"));
    EXPECT_EQ(labels[5].SIPSERI, QStringLiteral("A"));
    EXPECT_EQ(labels[5].SIPNO, 12);
    EXPECT_TRUE(labels[5].ACK.isEmpty());
}

// A count is exact: three pieces stored as a binary 0.1 x 30 (3.0000000000000004) are three
// labels, not four; a count just above a whole number still takes one more.
TEST(OrderLabels, CountsAreExact)
{
    struct Case
    {
        const char* name;
        Decimal count;
        int labels;
    };
    const Case cases[] = {{"binary three", Decimal::fromDouble(0.1 * 30), 3},
                          {"binary point three", Decimal::fromDouble(0.1 + 0.2), 1},
                          {"just above two", D("2.0001"), 3},
                          {"negative", D("-1"), 0}};
    for (const Case& c : cases) {
        const auto labels =
            trade::OrderLabels::build({{QStringLiteral("CAM"), 50, 120, c.count}},
                                      QStringLiteral("ALICI"), QStringLiteral("A"), 1);
        EXPECT_EQ(labels.size(), c.labels) << c.name;
    }
}

TEST_F(OrderEditorTest, TheLabelWindowSortsByTitleAndPrintsItsNotes)
{
    TEtiketFrm w({{QStringLiteral("CAM"), 50, 120, 1}, {QStringLiteral("AYNA"), 40, 200, 1}},
                 QStringLiteral("ALICI"), QStringLiteral("A"), 12);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Etiket Basımı"));
    EXPECT_EQ(w.labels()[0].STOK, QStringLiteral("AYNA"));
    w.sortByTitle(QStringLiteral("BOY")); // first click: ascending
    EXPECT_EQ(w.labels()[0].STOK, QStringLiteral("CAM"));
    w.sortByTitle(QStringLiteral("BOY"));
    EXPECT_EQ(w.labels()[0].STOK, QStringLiteral("AYNA"));
    w.sortByTitle(QStringLiteral("EN"));
    EXPECT_EQ(w.labels()[0].STOK, QStringLiteral("AYNA")); // width 40 first
    w.grid()->item(0, 3)->setText(QStringLiteral("KAPI"));
    Report report;
    QString error;
    ASSERT_TRUE(w.buildReport(report, &error)) << error.toStdString();
    const QStringList texts = report.layout(kDay)[0].texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("A-12 - KAPI"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("ALICI")));
}

TEST_F(OrderEditorTest, TheOrderWindowSavesAndOpensItsInvoiceWithTheLabelCommandDisabled)
{
    Transaction& tr = db.tr();
    session().CompanySettings.DEFDEPO = s.depot;
    tr.commitRetaining();
    auto* w = new TSatSipFrm(tr, trade::order::kSales);
    w->show();
    EXPECT_FALSE(w->labelAction()->isEnabled());
    w->setAccount(s.customer);
    w->setSeries(QStringLiteral("A"));
    w->typeCell(0, TSatSipFrm::Column::Barcode, QStringLiteral("K1"));
    w->typeCell(0, TSatSipFrm::Column::Quantity, QStringLiteral("3"));
    w->typeCell(0, TSatSipFrm::Column::Price, QStringLiteral("10"));
    EXPECT_EQ(w->totalText(QStringLiteral("Sipariş Toplamı")), QStringLiteral("35,40"));
    // Numbers stand right-aligned, texts left.
    QTableWidget* grid = w->grid();
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString caption = grid->horizontalHeaderItem(c)->text();
        const bool number = caption == QStringLiteral("Miktar") ||
                            caption == QStringLiteral("Birim Fiyat") ||
                            caption == QStringLiteral("Tutar");
        const bool text =
            caption == QStringLiteral("Barkodu") || caption == QStringLiteral("Stok Adı");
        if (number || text) {
            EXPECT_EQ(bool(grid->item(0, c)->textAlignment() & Qt::AlignRight), number)
                << caption.toStdString();
        }
    }
    w->setApproved(true);
    ASSERT_TRUE(w->save());
    w->setDepot(s.depot);
    TIrsFatFrm* invoice = w->invoice();
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(trade::docKindText(invoice->docKind()), stockkind::satisFaturasi());
    const trade::IrsFatDocument doc = invoice->postingDocument();
    EXPECT_EQ(doc.header.CARIREFNO, s.customer);
    EXPECT_EQ(doc.header.DEPOREFNO, s.depot);
    EXPECT_EQ(doc.header.FATACK, QStringLiteral("A-1 Nolu Sipariş"));
    ASSERT_EQ(doc.lines.size(), 1);
    EXPECT_EQ(doc.lines[0].MIKTAR, Decimal(3));
    EXPECT_EQ(invoice->grandTotal(), D("35.4"));
    // The invoice outlives the order window.
    QPointer<TIrsFatFrm> kept(invoice);
    QPointer<TSatSipFrm> order(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(order.isNull());
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(kept->isVisible());
    delete kept.data();
}

TEST_F(OrderEditorTest, TheClosingWindowsClosesALineFromACandidateAndTracksIt)
{
    Transaction& tr = db.tr();
    document(tr, s.customer, stockkind::satisFaturasi(), kDay, 1, {{s.kalem, 10}});
    const int order = storeOrder(tr, s.customer, {orderLine(s.kalem, 8, 10)});
    TSipKapatFrm closing(tr, order);
    closing.load();
    EXPECT_EQ(closing.orderText(), QStringLiteral("Seçilen Sipariş Seri -Sıra No: S-7"));
    EXPECT_EQ(closing.accountText(), QStringLiteral("Cari:ALICI"));
    ASSERT_EQ(closing.stockLines().size(), 1);

    TSatSecFrm::Options line;
    line.cariRefNo = s.customer;
    line.stockRefNo = s.kalem;
    line.orderDate = kDay;
    line.orderRefNo = order;
    line.remainder = 8;
    TSatSecFrm pick(tr, line, &closing);
    pick.load();
    ASSERT_EQ(pick.candidates().size(), 1);
    EXPECT_EQ(pick.amountEdit()->text(), QStringLiteral("10"));
    EXPECT_FALSE(pick.transfer()); // 10 is more than the order lacks
    EXPECT_EQ(box.last().Msg, QStringLiteral("Siparişte kapanacak miktar bu miktardan az. "
                                             "Lütfen miktarı düşürünüz"));
    pick.setAmount(-2);
    EXPECT_FALSE(pick.transfer());
    pick.setAmount(8);
    EXPECT_TRUE(pick.transfer());
    closing.load();
    EXPECT_EQ(closing.stockLines()[0].BAKIYE(), Decimal());
    ASSERT_EQ(closing.closings().size(), 1);

    TSipTakipFrm tracking(tr);
    tracking.setDate(kDay);
    EXPECT_EQ(tracking.rows().recordCount(), 1);
    tracking.setChoice(trade::order::kPurchase);
    EXPECT_EQ(tracking.rows().recordCount(), 0);
    tracking.setChoice(trade::order::kSales);
    ASSERT_EQ(tracking.rows().recordCount(), 1);
    EXPECT_DOUBLE_EQ(tracking.rows().valueAt(0, tracking.rows().fieldIndex("KALAN")).toDouble(), 0);

    box.answer(mrYes);
    closing.deleteClosing(0);
    EXPECT_EQ(closing.stockLines()[0].BAKIYE(), Decimal(8));
}

// Typed 0,1 and then 0,2 close a line of 0,3 in full: the second amount is exactly what is
// left, so it is taken, and nothing remains.
TEST_F(OrderEditorTest, TypedClosingsOfTenthsCloseTheLineExactly)
{
    Transaction& tr = db.tr();
    document(tr, s.customer, stockkind::satisFaturasi(), kDay, 1, {{s.kalem, 10}});
    const int order = storeOrder(tr, s.customer, {orderLine(s.kalem, 0.3, 10)});
    TSipKapatFrm closing(tr, order);
    for (const char* typedAmount : {"0,1", "0,2"}) {
        closing.load();
        ASSERT_EQ(closing.stockLines().size(), 1);
        TSatSecFrm::Options line;
        line.cariRefNo = s.customer;
        line.stockRefNo = s.kalem;
        line.orderDate = kDay;
        line.orderRefNo = order;
        line.remainder = closing.stockLines()[0].BAKIYE();
        TSatSecFrm pick(tr, line, &closing);
        pick.load();
        ASSERT_EQ(pick.candidates().size(), 1);
        pick.amountEdit()->setText(QString::fromLatin1(typedAmount));
        EXPECT_TRUE(pick.transfer()) << typedAmount;
    }
    closing.load();
    EXPECT_TRUE(closing.stockLines()[0].BAKIYE().isZero());
    EXPECT_EQ(closing.closings().size(), 2);
}

TEST_F(OrderEditorTest, TheOrderListShowsOrdersOfItsTypeDatesAndCustomer)
{
    Transaction& tr = db.tr();
    const int first = storeOrder(tr, s.customer, {orderLine(s.kalem, 1, 1)}, trade::order::kSales,
                                 kDay, QStringLiteral("A"), 1, 1);
    storeOrder(tr, s.supplierA, {orderLine(s.kalem, 1, 1)}, trade::order::kSales, kDay,
               QStringLiteral("A"), 2, 0);
    storeOrder(tr, s.customer, {orderLine(s.kalem, 1, 1)}, trade::order::kPurchase, kDay,
               QStringLiteral("A"), 1);
    storeOrder(tr, s.customer, {orderLine(s.kalem, 1, 1)}, trade::order::kSales, kDay.addDays(-40),
               QStringLiteral("A"), 3);
    TSiparisListFrm list(tr, trade::order::kSales);
    list.setRange(kDay.addDays(-7), kDay);
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.grid()->item(0, 4)->text(), QStringLiteral("Onaylı"));
    EXPECT_TRUE(list.grid()->item(1, 4)->text().isEmpty());
    list.setAccount(s.customer);
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.grid()->item(0, 1)->text(), QStringLiteral("ALICI"));
    list.pick(0);
    EXPECT_EQ(list.selectedRefNo(), first);
}

} // namespace

// The navigator of the order window: "Vazgeç" drops the changes, "Yenile" shows what another
// clerk stored meanwhile, "Düzenle" refuses a loaded order to an edit-restricted clerk.
TEST_F(OrderEditorTest, TheOrderWindowsNavigatorCancelsRefreshesAndGuardsEditing)
{
    Transaction& tr = db.tr();
    session().CompanySettings.DEFDEPO = s.depot;
    tr.commitRetaining();
    TSatSipFrm w(tr, trade::order::kSales);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.prepare();
    // A new order never saved becomes a fresh new one.
    w.setAccount(s.customer);
    w.typeCell(0, TSatSipFrm::Column::Barcode, QStringLiteral("K1"));
    w.cancelEdit();
    EXPECT_FALSE(w.editor().saved());
    EXPECT_EQ(w.editor().header().CARIREFNO, 0);
    EXPECT_TRUE(w.editor().lines().isEmpty() || w.editor().lines()[0].line.STOKREFNO == 0);

    w.setAccount(s.customer);
    w.setSeries(QStringLiteral("A"));
    w.typeCell(0, TSatSipFrm::Column::Barcode, QStringLiteral("K1"));
    w.typeCell(0, TSatSipFrm::Column::Quantity, QStringLiteral("3"));
    w.typeCell(0, TSatSipFrm::Column::Price, QStringLiteral("10"));
    ASSERT_TRUE(w.save());
    const int key = w.editor().header().REFNO;

    w.typeCell(0, TSatSipFrm::Column::Quantity, QStringLiteral("5"));
    ASSERT_EQ(w.editor().lines()[0].line.MIKTAR, Decimal(5));
    w.cancelEdit();
    EXPECT_EQ(w.editor().header().REFNO, key);
    ASSERT_FALSE(w.editor().lines().isEmpty());
    EXPECT_EQ(w.editor().lines()[0].line.MIKTAR, Decimal(3));
    EXPECT_EQ(w.totalText(QStringLiteral("Ara Toplam")), QStringLiteral("30,00"));

    {
        Database otherDb;
        otherDb.attach(db.params());
        Transaction other(otherDb);
        Query::run(other,
                   QStringLiteral("UPDATE SIPARIS SET ACK = 'BAŞKA KULLANICI' "
                                  "WHERE REFNO = :R"),
                   {{QStringLiteral("R"), key}});
        other.commit();
    }
    w.typeCell(0, TSatSipFrm::Column::Quantity, QStringLiteral("7"));
    w.refresh();
    EXPECT_EQ(w.editor().header().ACK, QStringLiteral("BAŞKA KULLANICI"));
    EXPECT_EQ(w.editor().lines()[0].line.MIKTAR, Decimal(3));

    // Just saved, the order may still be corrected; opened again, a restricted clerk may not.
    session().EditRestricted = 1;
    const int before = box.texts().size();
    w.editOrder();
    EXPECT_EQ(box.texts().size(), before);
    w.openOrder(key);
    w.editOrder();
    EXPECT_EQ(box.last().Msg, restrictionMessage());
}

// The order grid's keys: after a barcode, Enter or Tab moves to the quantity, and the quantity
// typed there goes into the quantity, never into "Birim Fiyat".
TEST_F(OrderEditorTest, AfterABarcodeEnterOrTabMovesToTheQuantity)
{
    Transaction& tr = db.tr();
    session().CompanySettings.DEFDEPO = s.depot;
    tr.commitRetaining();
    for (Qt::Key moveOn : {Qt::Key_Tab, Qt::Key_Return}) {
        TSatSipFrm w(tr, trade::order::kSales);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.prepare();
        w.setAccount(s.customer);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTableWidget* grid = w.grid();
        const auto column = [grid](const QString& caption) {
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->horizontalHeaderItem(c)->text() == caption)
                    return c;
            return -1;
        };
        const auto typeKeys = [](const QString& text) {
            for (const QChar c : text) {
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
                QCoreApplication::processEvents();
            }
        };
        grid->setFocus();
        grid->setCurrentCell(0, column(QStringLiteral("Barkodu")));
        typeKeys(QStringLiteral("K1"));
        QTest::keyClick(QApplication::focusWidget(), moveOn);
        // The event loop runs on, as it does between a clerk's keys; on a loaded machine the
        // queued move may need more than one pass of it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return grid->currentColumn() == column(QStringLiteral("Miktar")); }, 2000))
            << moveOn << " column " << grid->currentColumn();
        typeKeys(QStringLiteral("4"));
        QTest::keyClick(QApplication::focusWidget(), moveOn);
        QTest::qWait(50);
        ASSERT_FALSE(w.editor().lines().isEmpty()) << moveOn;
        EXPECT_EQ(w.editor().lines()[0].line.STOKREFNO, s.kalem) << moveOn;
        EXPECT_EQ(w.editor().lines()[0].line.MIKTAR, Decimal(4)) << moveOn;
        EXPECT_NE(w.editor().lines()[0].line.BFIYAT, Decimal(4)) << moveOn;
        w.close();
    }
}

// ---- the order's totals: the invoice's calculation, checked against exact rationals --------

namespace {

struct OrderTotalsCase
{
    const char* name;
    QVector<trade::OrderAmountLine> lines;
    bool vatIncluded;
    const char* rate;     // the alternate rate, "0" for none
    const char* expected; // "subtotal vat total alternate"
};

void PrintTo(const OrderTotalsCase& c, std::ostream* os)
{
    *os << c.name;
}

Decimal dec(const char* text)
{
    return Decimal::fromCText(QString::fromLatin1(text)).value();
}

QString totalsText(const trade::OrderTotals& t)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(t.araToplam.toCText(2), t.kdv.toCText(2), t.toplam.toCText(2), t.alternate.toCText(4));
}

class OrderTotalsTest : public ::testing::TestWithParam<OrderTotalsCase>
{
};

TEST_P(OrderTotalsTest, RoundOnceByTheMoneyRule)
{
    const OrderTotalsCase& c = GetParam();
    EXPECT_EQ(totalsText(trade::orderTotals(c.lines, c.vatIncluded, dec(c.rate))),
              QString::fromLatin1(c.expected));
}

// 0,5 x 2751,41 = 1375,705 at 8 %: the subtotal 1375,71 (an exact half up), VAT 110,0564 to
// 110,06, total 1485,77 (in binary 1375,7049999… gave 1375,70 and 1485,76). 0,015 of VAT goes
// up to 0,02. 236,00 over 3,0000 is 78,6667.
INSTANTIATE_TEST_SUITE_P(Cases, OrderTotalsTest,
                         ::testing::Values(OrderTotalsCase{"AnExactHalfOfTheSubtotalGoesUp",
                                                           {{dec("0.5"), dec("2751.41"), dec("8")}},
                                                           false,
                                                           "0",
                                                           "1375.71 110.06 1485.77 0.0000"},
                                           OrderTotalsCase{"AnExactHalfOfTheVatGoesUp",
                                                           {{dec("1"), dec("0.15"), dec("10")}},
                                                           false,
                                                           "0",
                                                           "0.15 0.02 0.17 0.0000"},
                                           OrderTotalsCase{"PricesWithVatTotalTheSubtotal",
                                                           {{dec("2"), dec("100"), dec("18")}},
                                                           true,
                                                           "0",
                                                           "200.00 30.51 200.00 0.0000"},
                                           OrderTotalsCase{"TheAlternateTotalIsTheTotalOverTheRate",
                                                           {{dec("2"), dec("100"), dec("18")}},
                                                           false,
                                                           "3",
                                                           "200.00 36.00 236.00 78.6667"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Generated orders: the totals are the invoice window's for the same lines (trade/
// DocumentTotals) and agree with exact rationals: each amount MIKTAR x BFIYAT to four
// decimals; VAT rate x amount / 100 summed exactly and taken to four decimals (the running
// sum), or with VAT in the prices each amount x rate / (100 + rate) to four decimals, summed;
// subtotal and VAT to hundredths, the total their sum (the subtotal with VAT in the prices).
TEST(OrderTotalsProperty, AgreeWithTheInvoiceAndWithExactArithmetic)
{
    QRandomGenerator rng(4442);
    const int rates[] = {0, 1, 8, 10, 18, 20};
    for (int i = 0; i < 10000; ++i) {
        const bool included = rng.bounded(3) == 0;
        QVector<trade::OrderAmountLine> lines;
        QList<trade::TotalsLine> invoiceLines;
        mpq_class s0 = 0;
        mpq_class s1 = 0;
        mpq_class includedVat = 0;
        const int count = static_cast<int>(rng.bounded(6)) + 1;
        for (int k = 0; k < count; ++k) {
            const Decimal q = exact::randomDecimal(rng, 1000000, 4, rng.bounded(10) == 0);
            const Decimal p = exact::randomDecimal(rng, 10000000, 4);
            const Decimal r = Decimal(rates[rng.bounded(6)]);
            lines.append({q, p, r});
            const mpq_class amount =
                exact::of(exact::roundedDecimal(exact::of(q) * exact::of(p), 4));
            s0 += amount;
            s1 += amount * exact::of(r) / 100;
            includedVat +=
                exact::of(exact::roundedDecimal(amount * exact::of(r) / (100 + exact::of(r)), 4));
            invoiceLines.append({exact::roundedDecimal(amount, 4), r, Decimal()});
        }
        const trade::OrderTotals t = trade::orderTotals(lines, included, Decimal());
        const Decimal subtotal = exact::roundedDecimal(s0, 2);
        const Decimal vat = exact::roundedDecimal(
            included ? includedVat : exact::of(exact::roundedDecimal(s1, 4)), 2);
        ASSERT_EQ(t.araToplam, subtotal) << "order " << i;
        ASSERT_EQ(t.kdv, vat) << "order " << i;
        ASSERT_EQ(t.toplam, included ? subtotal : subtotal + vat) << "order " << i;
        if (!included) {
            trade::DocumentTotals invoice;
            invoice.setLines(invoiceLines);
            ASSERT_EQ(t.araToplam, invoice.subtotal()) << "order " << i;
            ASSERT_EQ(t.kdv, invoice.vat()) << "order " << i;
            ASSERT_EQ(t.toplam, invoice.grandTotal()) << "order " << i;
        }
        // The alternate total: the total over a rate with all six decimals, rounded once.
        const Rate rate = Rate::fromUnits(1 + static_cast<qint64>(rng.bounded(99999999)));
        ASSERT_EQ(trade::orderTotals(lines, included, rate).alternate,
                  exact::roundedDecimal(exact::of(t.toplam) / exact::of(rate), 4))
            << "order " << i;
    }
}

} // namespace

// The order grid refuses a value whose amount or the order's totals would not fit, where it is
// typed, with the field's caption; the line is as it was, and such an order is never saved.
TEST_F(OrderEditorTest, ValueWhoseAmountDoesNotFitIsRefusedWhereTyped)
{
    struct Case
    {
        const char* name;
        const char* caption;
        std::function<bool(trade::OrderEditor&)> type;
    };
    const Case cases[] = {
        {"barcode in the quantity", "Miktar",
         [](trade::OrderEditor& e) { return e.setQuantity(0, D("8690504012345")); }},
        {"price", "Birim Fiyat",
         [](trade::OrderEditor& e) { return e.setPrice(0, D("922337203685477")); }},
        {"formula", "Miktar Hesabı",
         [](trade::OrderEditor& e) {
             return e.setFormula(0, QStringLiteral("99999999999*99999999999"));
         }},
        {"discount chain", "İskonto Oranı (%)",
         [](trade::OrderEditor& e) {
             return e.setDiscountText(0, QStringLiteral("99999999+99999999+99999999"), 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trade::OrderEditor& e = editorWithLine();
        const trade::OrderTotals before = e.totals();
        box.clear();
        EXPECT_FALSE(c.type(e));
        EXPECT_EQ(box.last().Msg, amountOverflowMessage(QString::fromUtf8(c.caption)));
        EXPECT_EQ(e.lines()[0].line.MIKTAR, Decimal(2));
        EXPECT_EQ(e.lines()[0].line.BFIYAT, Decimal(100));
        EXPECT_EQ(e.totals().toplam, before.toplam);
    }
}

// "EVET" to a new alternate rate re-prices an order line from its exact currency price.
TEST_F(OrderEditorTest, NewRateRepricesFromTheExactCurrencyPrice)
{
    CompanySettingsRecord settings;
    settings.DVZKULLANIM = 1;
    QRandomGenerator rng(5859);
    for (int i = 0; i < 200; ++i) {
        editor = std::make_unique<trade::OrderEditor>(db.tr(), trade::order::kSales, settings);
        editor->refreshLookups();
        editor->newOrder(kDay);
        const Decimal price = i == 0
                                  ? D("4933.4296")
                                  : exact::randomDecimal(rng, 100000000, 4) + Decimal::fromUnits(1);
        const Rate from =
            i == 0 ? R("53.532624") : Rate::fromUnits(1 + qint64(rng.bounded(99999999)));
        const Rate to =
            i == 0 ? R("31.471640") : Rate::fromUnits(1 + qint64(rng.bounded(99999999)));
        editor->header().KUR = from;
        const int row = editor->appendLine();
        editor->chooseStock(row, s.kalem);
        editor->setQuantity(row, 1);
        editor->setPrice(row, price);
        ASSERT_TRUE(editor->changeAlternateRate(to, true));
        const Decimal expected =
            exact::roundedDecimal(exact::of(price) / exact::of(from) * exact::of(to), 2);
        ASSERT_EQ(editor->lines()[row].line.BFIYAT, expected) << i;
        if (i == 0) {
            EXPECT_EQ(expected, D("2900.35"));
        }
    }
}
