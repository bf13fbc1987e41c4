// The printed order, the order item label window and the order windows over the order's rules
// (the rules themselves are tested without a window in tests/trade).
#include "core/AmountOverflow.h"
#include "core/EditGuard.h"
#include "core/FormulaQuantity.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StoredState.h"
#include "core/TypedNumber.h"
#include "core/UnfinishedLine.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerWriter.h"
#include "platform/ui/report/Report.h"
#include "support/ExactRational.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"
#include "trade/LineLookups.h"
#include "trade/OrderClosing.h"
#include "trade/OrderEditorFixture.h"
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
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace order_test;

namespace {

// The order window as the clerk has it before typing lines: prepared, its account chosen,
// shown and active.
void openForTyping(TSatSipFrm& w, int account)
{
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.prepare();
    w.setAccount(account);
    w.show();
    w.activateWindow();
}

// A line grid's column by the caption the clerk reads; -1 when there is none.
int columnOf(const QTableWidget* grid, const QString& caption)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c)->text() == caption)
            return c;
    return -1;
}

// Keys into the focused widget one by one, the event loop running between them.
void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QCoreApplication::processEvents();
    }
}

TEST_F(OrderEditorTest, ThePrintedOrderCarriesTheBalanceAfterTheOrderAndWritesAPdf)
{
    // Owed by the customer adds to the order, owed to the customer is taken off.
    EXPECT_EQ(OrderPrint::balanceAfterOrder(236, -10000), db::Decimal(336));
    EXPECT_EQ(OrderPrint::balanceAfterOrder(236, 5000), db::Decimal(186));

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
    db::Transaction& tr = db.tr();
    core::session().CompanySettings.DEFDEPO = s.depot;
    core::session().UserName = QStringLiteral("ADMIN"); // who may write the sales invoice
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
    EXPECT_EQ(trade::windowKindText(invoice->docKind()), stockkind::satisFaturasi());
    const trade::IrsFatDocument doc = invoice->postingDocument();
    EXPECT_EQ(doc.header.CARIREFNO, s.customer);
    EXPECT_EQ(doc.header.DEPOREFNO, s.depot);
    EXPECT_EQ(doc.header.FATACK, QStringLiteral("A-1 Nolu Sipariş"));
    ASSERT_EQ(doc.lines.size(), 1);
    EXPECT_EQ(doc.lines[0].MIKTAR, db::Decimal(3));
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
    db::Transaction& tr = db.tr();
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
    EXPECT_EQ(closing.stockLines()[0].BAKIYE(), db::Decimal());
    ASSERT_EQ(closing.closings().size(), 1);

    TSipTakipFrm tracking(tr);
    tracking.setDate(kDay);
    EXPECT_EQ(tracking.rows().recordCount(), 1);
    tracking.setChoice(trade::order::kPurchase);
    EXPECT_EQ(tracking.rows().recordCount(), 0);
    tracking.setChoice(trade::order::kSales);
    ASSERT_EQ(tracking.rows().recordCount(), 1);
    EXPECT_DOUBLE_EQ(tracking.rows().valueAt(0, tracking.rows().fieldIndex("KALAN")).toDouble(), 0);

    box.answer(core::mrYes);
    closing.deleteClosing(0);
    EXPECT_EQ(closing.stockLines()[0].BAKIYE(), db::Decimal(8));
}

// Clerk B (an attachment of its own) deletes the closing clerk A's window lists; A's delete
// of it from the list is refused naming it, and A's list stays as it was read.
TEST_F(OrderEditorTest, AClosingAnotherClerkDeletedMeanwhileIsRefusedAndTheListStays)
{
    db::Transaction& tr = db.tr();
    document(tr, s.customer, stockkind::satisFaturasi(), kDay, 1, {{s.kalem, 10}});
    const int order = storeOrder(tr, s.customer, {orderLine(s.kalem, 8, 10)});
    const trade::ClosingCandidate c =
        trade::OrderClosing::candidates(tr, s.customer, s.kalem, kDay, trade::order::kSales)
            .value(0);
    trade::OrderClosing::addClosing(tr, order, s.kalem, c, db::Decimal(8), db::Decimal(8));
    tr.commitRetaining();

    TSipKapatFrm closing(tr, order);
    closing.show();
    closing.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&closing));
    closing.load();
    ASSERT_EQ(closing.closings().size(), 1);

    db::Database otherClerk;
    otherClerk.attach(db.params());
    {
        db::Transaction b(otherClerk);
        const auto listed = trade::OrderClosing::closingRows(b, order, s.kalem);
        ASSERT_EQ(listed.size(), 1);
        trade::OrderClosing::removeClosing(b, listed[0].REFNO, listed[0].loaded);
        b.commit();
    }

    auto* grid = closing.findChild<QTableWidget*>(QStringLiteral("ClosingGrid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(0, 0)).center());
    box.clear();
    box.answer(core::mrYes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(box.calls().size(), 2); // the question, then the refusal
    EXPECT_EQ(box.last().Msg,
              core::changedMeanwhileMessage(QStringLiteral("F-1 NOLU EVRAKLA SİPARİŞ KAPATMA")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(closing.closings().size(), 1);
    EXPECT_EQ(grid->rowCount(), 1);
    closing.close();
}

// Typed 0,1 and then 0,2 close a line of 0,3 in full: the second amount is exactly what is
// left, so it is taken, and nothing remains.
TEST_F(OrderEditorTest, TypedClosingsOfTenthsCloseTheLineExactly)
{
    db::Transaction& tr = db.tr();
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
    db::Transaction& tr = db.tr();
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
    db::Transaction& tr = db.tr();
    core::session().CompanySettings.DEFDEPO = s.depot;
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
    ASSERT_EQ(w.editor().lines()[0].line.MIKTAR, db::Decimal(5));
    w.cancelEdit();
    EXPECT_EQ(w.editor().header().REFNO, key);
    ASSERT_FALSE(w.editor().lines().isEmpty());
    EXPECT_EQ(w.editor().lines()[0].line.MIKTAR, db::Decimal(3));
    EXPECT_EQ(w.totalText(QStringLiteral("Ara Toplam")), QStringLiteral("30,00"));

    {
        db::Database otherDb;
        otherDb.attach(db.params());
        db::Transaction other(otherDb);
        db::Query::run(other,
                       QStringLiteral("UPDATE SIPARIS SET ACK = 'BAŞKA KULLANICI' "
                                      "WHERE REFNO = :R"),
                       {{QStringLiteral("R"), key}});
        other.commit();
    }
    w.typeCell(0, TSatSipFrm::Column::Quantity, QStringLiteral("7"));
    w.refresh();
    EXPECT_EQ(w.editor().header().ACK, QStringLiteral("BAŞKA KULLANICI"));
    EXPECT_EQ(w.editor().lines()[0].line.MIKTAR, db::Decimal(3));

    // Just saved, the order may still be corrected; opened again, a restricted clerk may not.
    core::session().EditRestricted = 1;
    const int before = box.texts().size();
    w.editOrder();
    EXPECT_EQ(box.texts().size(), before);
    w.openOrder(key);
    w.editOrder();
    EXPECT_EQ(box.last().Msg, core::restrictionMessage());
}

// The order grid's keys: after a barcode, Enter or Tab moves to the quantity, and the quantity
// typed there goes into the quantity, never into "Birim Fiyat".
TEST_F(OrderEditorTest, AfterABarcodeEnterOrTabMovesToTheQuantity)
{
    db::Transaction& tr = db.tr();
    core::session().CompanySettings.DEFDEPO = s.depot;
    tr.commitRetaining();
    for (Qt::Key moveOn : {Qt::Key_Tab, Qt::Key_Return}) {
        TSatSipFrm w(tr, trade::order::kSales);
        openForTyping(w, s.customer);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTableWidget* grid = w.grid();
        const auto column = [grid](const QString& caption) { return columnOf(grid, caption); };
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
        EXPECT_EQ(w.editor().lines()[0].line.MIKTAR, db::Decimal(4)) << moveOn;
        EXPECT_NE(w.editor().lines()[0].line.BFIYAT, db::Decimal(4)) << moveOn;
        box.answer(core::mrYes); // the typed document is left unsaved: the close asks
        w.close();
    }
}

// The order grid typed as the invoice's, by keys alone: Enter in "Birim Fiyat" stops on "Tutar"
// before the next line; a barcode typed into "Stok Adı" finds its stock there; a text that is
// neither a name nor a barcode is told, never thrown away; a row holding a quantity and a price
// without a stock is refused at the save naming the row, and nothing is stored (it had been
// left out, and the save said it succeeded).
TEST_F(OrderEditorTest, TheOrderGridStopsOnTheAmountAndDropsNoTypedLine)
{
    db::Transaction& tr = db.tr();
    core::session().CompanySettings.DEFDEPO = s.depot;
    tr.commitRetaining();
    TSatSipFrm w(tr, trade::order::kSales);
    openForTyping(w, s.customer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.setSeries(QStringLiteral("A"));
    QTableWidget* grid = w.grid();
    const auto column = [grid](const QString& caption) { return columnOf(grid, caption); };
    const auto typeAndEnter = [](const QString& text) {
        typeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(50);
    };
    const auto at = [grid] { return std::pair{grid->currentRow(), grid->currentColumn()}; };
    grid->setFocus();
    grid->setCurrentCell(0, column(QStringLiteral("Barkodu")));
    typeAndEnter(QStringLiteral("K1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return grid->currentColumn() == column(QStringLiteral("Miktar")); }, 2000));
    typeAndEnter(QStringLiteral("10"));
    typeAndEnter(QStringLiteral("2,5"));
    EXPECT_EQ(at(), std::pair(0, column(QStringLiteral("Tutar")))) << "Enter in the price";
    typeAndEnter(QString());
    EXPECT_EQ(at(), std::pair(1, column(QStringLiteral("Barkodu"))));
    typeAndEnter(QString());
    EXPECT_EQ(at(), std::pair(1, column(QStringLiteral("Stok Adı"))));
    box.clear();
    typeAndEnter(QStringLiteral("XYZ"));
    EXPECT_EQ(box.texts(), QStringList{trade::stockNotFoundMessage(QStringLiteral("XYZ"))});
    grid->setCurrentCell(1, column(QStringLiteral("Stok Adı")));
    typeAndEnter(QStringLiteral("S1")); // SİLGİ's barcode
    ASSERT_EQ(w.editor().lines().size(), 2);
    EXPECT_EQ(w.editor().lines()[1].line.STOKREFNO, s.silgi);
    grid->setCurrentCell(1, column(QStringLiteral("Miktar")));
    typeAndEnter(QStringLiteral("1"));

    // The free row takes a quantity and a price with no stock.
    grid->setCurrentCell(2, column(QStringLiteral("Miktar")));
    typeAndEnter(QStringLiteral("10"));
    typeAndEnter(QStringLiteral("2,5"));
    ASSERT_EQ(w.editor().lines().size(), 3);
    box.clear();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(box.texts(),
              QStringList{core::unfinishedLineRefusal(2, QStringLiteral("STOK")).message});
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("select count(*) from SIPKALEM")).toInt(), 0);

    // Completed with its stock, the row is stored with the other two.
    grid->setCurrentCell(2, column(QStringLiteral("Barkodu")));
    typeAndEnter(QStringLiteral("D1"));
    box.clear();
    EXPECT_TRUE(w.save()) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("select count(*) from SIPKALEM")).toInt(), 3);
    w.close();
}

// A line whose stock and price the clerk typed but whose quantity was left at 0 is refused by
// the save naming its row, and nothing is stored; it had been left out of the stored order.
TEST_F(OrderEditorTest, TheOrderGridRefusesALineLeftWithoutItsQuantity)
{
    db::Transaction& tr = db.tr();
    core::session().CompanySettings.DEFDEPO = s.depot;
    tr.commitRetaining();
    TSatSipFrm w(tr, trade::order::kSales);
    openForTyping(w, s.customer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.setSeries(QStringLiteral("A"));
    QTableWidget* grid = w.grid();
    const auto typeInto = [grid](int row, const QString& caption, const QString& text) {
        grid->setFocus();
        grid->setCurrentCell(row, columnOf(grid, caption));
        typeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(50);
    };
    typeInto(0, QStringLiteral("Barkodu"), QStringLiteral("K1"));
    typeInto(0, QStringLiteral("Miktar"), QStringLiteral("10"));
    typeInto(0, QStringLiteral("Birim Fiyat"), QStringLiteral("2,5"));
    typeInto(1, QStringLiteral("Barkodu"), QStringLiteral("S1"));
    typeInto(1, QStringLiteral("Birim Fiyat"), QStringLiteral("3"));
    ASSERT_EQ(w.editor().lines().size(), 2);
    ASSERT_EQ(w.editor().lines()[1].line.STOKREFNO, s.silgi);
    box.clear();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(box.texts(), QStringList{core::noQuantityLineRefusal(1).message});
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("select count(*) from SIPKALEM")).toInt(), 0);

    typeInto(1, QStringLiteral("Miktar"), QStringLiteral("4"));
    box.clear();
    EXPECT_TRUE(w.save()) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("select count(*) from SIPKALEM")).toInt(), 2);
    w.close();
}

// A price whose amount does not fit is refused where the clerk typed it: the window tells which
// field was not taken, and the line keeps its price.
TEST_F(OrderEditorTest, APriceWhoseAmountDoesNotFitIsToldWhereItWasTyped)
{
    db::Transaction& tr = db.tr();
    core::session().CompanySettings.DEFDEPO = s.depot;
    tr.commitRetaining();
    TSatSipFrm w(tr, trade::order::kSales);
    openForTyping(w, s.customer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTableWidget* grid = w.grid();
    const auto typeInto = [grid](const QString& caption, const QString& text) {
        grid->setFocus();
        grid->setCurrentCell(0, columnOf(grid, caption));
        typeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(50);
    };
    typeInto(QStringLiteral("Barkodu"), QStringLiteral("K1"));
    typeInto(QStringLiteral("Miktar"), QStringLiteral("4"));
    ASSERT_FALSE(w.editor().lines().isEmpty());
    const db::ExactDouble price = w.editor().lines()[0].line.BFIYAT;
    box.clear();
    typeInto(QStringLiteral("Birim Fiyat"), QStringLiteral("922337203685477"));
    ASSERT_FALSE(box.calls().isEmpty());
    EXPECT_EQ(box.last().Msg, core::amountOverflowMessage(QStringLiteral("Birim Fiyat")));
    EXPECT_EQ(w.editor().lines()[0].line.BFIYAT, price);
    EXPECT_EQ(w.editor().lines()[0].line.MIKTAR, db::Decimal(4));
    box.answer(core::mrYes); // the typed document is left unsaved: the close asks
    w.close();
}

// A number the order grid cannot take says why in Turkish and opens the cell again on the text
// as typed, for correction; the line keeps its value. Letters are refused key by key and leave
// the line as it was, never 0.
TEST_F(OrderEditorTest, ACellThatCannotTakeItsNumberSaysWhyAndKeepsTheText)
{
    db::Transaction& tr = db.tr();
    core::session().CompanySettings.DEFDEPO = s.depot;
    tr.commitRetaining();
    TSatSipFrm w(tr, trade::order::kSales);
    openForTyping(w, s.customer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTableWidget* grid = w.grid();
    const auto typeInto = [grid](const QString& caption, const QString& text) {
        grid->setFocus();
        grid->setCurrentCell(0, columnOf(grid, caption));
        typeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(50);
    };
    typeInto(QStringLiteral("Barkodu"), QStringLiteral("K1"));
    typeInto(QStringLiteral("Miktar"), QStringLiteral("4"));
    typeInto(QStringLiteral("Birim Fiyat"), QStringLiteral("25"));
    ASSERT_FALSE(w.editor().lines().isEmpty());
    ASSERT_EQ(w.editor().lines()[0].line.BFIYAT, db::Decimal(25));

    box.clear();
    const QString huge = QStringLiteral("999999999999999999");
    typeInto(QStringLiteral("Birim Fiyat"), huge);
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberTooLargeMessage(QStringLiteral("Birim Fiyat"))});
    EXPECT_EQ(w.editor().lines()[0].line.BFIYAT, db::Decimal(25));
    EXPECT_EQ(w.editor().lines()[0].line.MIKTAR, db::Decimal(4));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell's editor is open again";
    EXPECT_EQ(editor->text(), huge);
    EXPECT_EQ(grid->currentColumn(), columnOf(grid, QStringLiteral("Birim Fiyat")));
    // Corrected in place, the price is taken.
    editor->selectAll();
    typeKeys(QStringLiteral("30"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(w.editor().lines()[0].line.BFIYAT, db::Decimal(30));

    box.clear();
    typeInto(QStringLiteral("Miktar"), QStringLiteral("abc"));
    EXPECT_EQ(w.editor().lines()[0].line.MIKTAR, db::Decimal(4)) << "never 0";
    box.answer(core::mrYes); // the typed document is left unsaved: the close asks
    w.close();
}

// An amount typed into the order's "Tutar" is the line's amount: with a formula quantity
// ("33,3*33,3", 0,1109 m²) 1.000,00 stays 1.000,00 (it was 999,90), over 3 pieces 100,00 stays
// 100,00; the stored line (quantity, or the formula's exact result, times the price its column
// gives back, by exact rationals) and the reopened order give the amount back.
TEST_F(OrderEditorTest, AnAmountTypedIntoTheOrderIsTheLineAmount)
{
    db::Transaction& tr = db.tr();
    core::session().CompanySettings.DEFDEPO = s.depot;
    tr.commitRetaining();
    TSatSipFrm w(tr, trade::order::kSales);
    openForTyping(w, s.customer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.setSeries(QStringLiteral("A"));
    QTableWidget* grid = w.grid();
    const auto typeInto = [grid](int row, const QString& caption, const QString& text) {
        grid->setFocus();
        grid->setCurrentCell(row, columnOf(grid, caption));
        typeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(50);
    };
    typeInto(0, QStringLiteral("Barkodu"), QStringLiteral("K1"));
    typeInto(0, QStringLiteral("Miktar Hesabı"), QStringLiteral("33,3*33,3"));
    typeInto(0, QStringLiteral("Tutar"), QStringLiteral("1.000,00"));
    typeInto(1, QStringLiteral("Barkodu"), QStringLiteral("S1"));
    typeInto(1, QStringLiteral("Miktar"), QStringLiteral("3"));
    typeInto(1, QStringLiteral("Tutar"), QStringLiteral("100,00"));
    ASSERT_EQ(w.editor().lines().size(), 2) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.editor().lines()[0].TUTAR(), D("1000")) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.editor().lines()[1].TUTAR(), D("100"));
    EXPECT_EQ(grid->item(0, columnOf(grid, QStringLiteral("Tutar")))->text(),
              QStringLiteral("1.000,00"));
    box.clear();
    ASSERT_TRUE(w.save()) << box.texts().join(u'\n').toStdString();

    const auto rows = db::Query::rows(
        tr, QStringLiteral("select MIKTAR, BFIYAT, MIKTARHESAP from SIPKALEM order by REFNO"));
    ASSERT_EQ(rows.size(), 2);
    // 33,3 x 33,3 cm² is exactly 0,110889 m².
    const mpq_class formulaQuantity = mpq_class(110889, 1000000);
    const mpq_class typedQuantity =
        exact::ofDouble(rows[1].value(QStringLiteral("MIKTAR")).toDouble());
    EXPECT_EQ(
        exact::roundedDecimal(
            formulaQuantity * exact::ofDouble(rows[0].value(QStringLiteral("BFIYAT")).toDouble()),
            4),
        D("1000"));
    EXPECT_EQ(
        exact::roundedDecimal(
            typedQuantity * exact::ofDouble(rows[1].value(QStringLiteral("BFIYAT")).toDouble()), 4),
        D("100"));

    const QList<trade::OrderLine> reloaded = trade::OrderStore::loadLines(
        tr, db::Query::scalar(tr, QStringLiteral("select REFNO from SIPARIS")).toInt());
    ASSERT_EQ(reloaded.size(), 2);
    QVector<trade::OrderAmountLine> amounts;
    for (const trade::OrderLine& l : reloaded)
        amounts.append(
            {l.MIKTAR, l.BFIYAT, 0,
             l.MIKTARHESAP.isEmpty() ? db::Rate() : core::exactFormulaQuantity(l.MIKTARHESAP)});
    EXPECT_EQ(trade::orderLineAmount(amounts[0]), D("1000"));
    EXPECT_EQ(trade::orderLineAmount(amounts[1]), D("100"));
    w.close();
}
