// An order's closing rows name the document line that fulfilled it by series, number, kind
// and stock. A renumbered or re-kinded document takes its closings along; a lower quantity, a
// removed line, another account, a delete, a merge or its undo that would leave an order
// closed by a document that is gone or holds less is refused naming the order, everything
// left as stored.
#include "OrderBuilders.h"
#include "PostingFixture.h"
#include "core/Refusal.h"
#include "support/TempDatabase.h"
#include "trade/ClosingRefs.h"
#include "trade/OrderInvoicing.h"
#include "trade/WaybillMerge.h"

#include <gtest/gtest.h>

#include <functional>

using posting_test::kDay;
using posting_test::line;

namespace {

QString refusalOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const core::RefusalError& e) {
        return e.message();
    }
    return {};
}

class OrderClosingRefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = posting_test::seed(db.tr());
        db.tr().commitRetaining();
    }
    void TearDown() override { core::resetSession(); }

    trade::IrsFatPosting posting() { return trade::IrsFatPosting(db.tr(), {}, 0); }

    // Sales invoice F-<number> of the customer, 10 a unit.
    trade::IrsFatDocument invoice(double number, const QList<trade::StoredLine>& lines)
    {
        trade::IrsFatDocument d = posting_test::salesInvoice(s, QStringLiteral("F"), number);
        d.lines = lines;
        d.header = posting().save(d);
        return d;
    }
    trade::IrsFatDocument waybill(const QString& series, double number, double qty)
    {
        trade::IrsFatDocument d = posting_test::salesWaybill(s, series, number);
        d.lines = {line(s.plain, qty, 10)};
        d.header = posting().save(d);
        return d;
    }
    // Sales order SP-<number> of the customer for the plain stock.
    int order(double qty, double number = 1)
    {
        return order_test::storeOrder(db.tr(), s.customer,
                                      {order_test::orderLine(s.plain, qty, 10)},
                                      trade::order::kSales, kDay, QStringLiteral("SP"), number);
    }
    // What the document lines of the customer still offer to close the plain stock.
    QList<trade::ClosingCandidate> offered()
    {
        return trade::OrderClosing::candidates(db.tr(), s.customer, s.plain, kDay,
                                               trade::order::kSales);
    }
    // Closes the order by the first offered line, as the closing window does.
    void close(int orderRefNo, double qty, const QString& series = QString())
    {
        for (const trade::ClosingCandidate& c : offered())
            if (series.isEmpty() || c.EVRAKSERI == series) {
                const db::Decimal amount = db::Decimal::fromDouble(qty);
                trade::OrderClosing::addClosing(db.tr(), orderRefNo, s.plain, c, amount, amount);
                return;
            }
        FAIL() << "no line offered";
    }
    // Every closing row as "series-number kind quantity date".
    QStringList closings()
    {
        QStringList out;
        for (const QVariantMap& r :
             db::Query::rows(db.tr(), QStringLiteral("SELECT * FROM SIPKAPAT ORDER BY REFNO")))
            out << QStringLiteral("%1-%2 %3 %4 %5")
                       .arg(r.value("EVRSERI").toString())
                       .arg(r.value("EVRNO").toDouble())
                       .arg(r.value("ACK").toString())
                       .arg(r.value("MIKTAR").toDouble())
                       .arg(r.value("EVRTARIH").toDate().toString(Qt::ISODate));
        return out;
    }
    db::Decimal available()
    {
        db::Decimal sum;
        for (const trade::ClosingCandidate& c : offered())
            sum += c.available;
        return sum;
    }
    QString day(int days = 0) { return kDay.addDays(days).toString(Qt::ISODate); }

    TempDatabase db;
    posting_test::Seed s;
};

const QString kClosedBy =
    QStringLiteral("BU EVRAKTAKİ KALEM, SP-1 NOLU SİPARİŞİ KAPATIYOR (KAPATILAN MİKTAR 5). ");

} // namespace

TEST_F(OrderClosingRefsTest, ARenumberedOrRedatedInvoiceTakesItsClosingsAlong)
{
    trade::IrsFatDocument f = invoice(1, {line(s.plain, 5, 10)});
    close(order(5), 5);
    EXPECT_EQ(closings(), QStringList{QStringLiteral("F-1 Satış Faturası 5 ") + day()});

    f.header.FATNO = 2.0;
    f.header.FATTARIHI = kDay.addDays(1);
    posting().save(f);
    EXPECT_EQ(closings(), QStringList{QStringLiteral("F-2 Satış Faturası 5 ") + day(1)});
    // The renumbered line is used up: it cannot close a second order.
    EXPECT_TRUE(offered().isEmpty());

    // Raising its quantity leaves the closing as it is and offers the rest.
    f.lines = {line(s.plain, 8, 10)};
    posting().save(f);
    EXPECT_EQ(closings(), QStringList{QStringLiteral("F-2 Satış Faturası 5 ") + day(1)});
    EXPECT_EQ(available(), db::Decimal::fromDouble(3));
}

TEST_F(OrderClosingRefsTest, AnInvoiceHoldingLessThanItClosedIsRefusedNamingTheOrder)
{
    struct Case
    {
        const char* name;
        std::function<void(trade::IrsFatDocument&, int otherAccount)> edit;
        QString refusal; // empty: accepted
    };
    const Case cases[] = {
        {"lowered below what it closed",
         [&](trade::IrsFatDocument& d, int) { d.lines = {line(s.plain, 2, 10)}; },
         kClosedBy + QStringLiteral("MİKTARI KAPATILANIN ALTINA İNDİRİLEMEZ!")},
        {"the closing line removed",
         [&](trade::IrsFatDocument& d, int) { d.lines = {line(s.tracked, 5, 10)}; },
         kClosedBy + QStringLiteral("MİKTARI KAPATILANIN ALTINA İNDİRİLEMEZ!")},
        {"split over two lines of the same total",
         [&](trade::IrsFatDocument& d, int) {
             d.lines = {line(s.plain, 2, 10), line(s.plain, 3, 10)};
         },
         QString()},
        {"another account",
         [&](trade::IrsFatDocument& d, int other) { d.header.CARIREFNO = other; },
         kClosedBy + QStringLiteral("CARİSİ DEĞİŞTİRİLEMEZ!")},
        {"another account and number",
         [&](trade::IrsFatDocument& d, int other) {
             d.header.CARIREFNO = other;
             d.header.FATNO = 9.0;
         },
         kClosedBy + QStringLiteral("CARİSİ DEĞİŞTİRİLEMEZ!")},
    };
    const int other = trade_build::account(db.tr(), QStringLiteral("BAŞKA"), 0);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n; // each case its own invoice F-<n> and order SP-<n>
        trade::IrsFatDocument f = invoice(n, {line(s.plain, 5, 10)});
        close(order(5, n), 5);
        const QStringList stored = posting_test::dump(db.tr(), f.header.REFNO);
        const QStringList closed = closings();

        trade::IrsFatDocument edited = f;
        c.edit(edited, other);
        QString expected = c.refusal;
        expected.replace(QStringLiteral("SP-1"), QStringLiteral("SP-%1").arg(n));
        EXPECT_EQ(refusalOf([&] { posting().save(edited); }), expected);
        if (!expected.isEmpty()) {
            EXPECT_EQ(posting_test::dump(db.tr(), f.header.REFNO), stored);
        }
        EXPECT_EQ(closings(), closed);
    }
}

TEST_F(OrderClosingRefsTest, AnOrderWhoseInvoiceCannotGoIsInvoicedForWhatIsStillOpen)
{
    const trade::IrsFatDocument f = invoice(1, {line(s.plain, 3, 10)});
    const int sp = order(5);
    close(sp, 3);
    const QStringList stored = posting_test::dump(db.tr(), f.header.REFNO);

    EXPECT_EQ(refusalOf([&] { posting().remove(f.header.REFNO, f.windowKind); }),
              QStringLiteral("BU EVRAKTAKİ KALEM, SP-1 NOLU SİPARİŞİ KAPATIYOR (KAPATILAN MİKTAR "
                             "3). EVRAK SİLİNEMEZ, ÖNCE SİPARİŞ KAPATMA KAYDINI SİLİNİZ!"));
    EXPECT_EQ(posting_test::dump(db.tr(), f.header.REFNO), stored);
    auto open = trade::OrderInvoicing::invoiceFromStoredOrder(db.tr(), sp, s.depot, kDay);
    ASSERT_TRUE(open.has_value());
    ASSERT_EQ(open->lines.size(), 1);
    EXPECT_EQ(open->lines[0].MIKTAR, db::Decimal::fromDouble(2));

    // With its closing row deleted the invoice goes, and the whole order is open again.
    const auto rows = trade::OrderClosing::closingRows(db.tr(), sp, s.plain);
    ASSERT_EQ(rows.size(), 1);
    trade::OrderClosing::removeClosing(db.tr(), rows[0].REFNO);
    EXPECT_EQ(refusalOf([&] { posting().remove(f.header.REFNO, f.windowKind); }), QString());
    open = trade::OrderInvoicing::invoiceFromStoredOrder(db.tr(), sp, s.depot, kDay);
    ASSERT_TRUE(open.has_value());
    ASSERT_EQ(open->lines.size(), 1);
    EXPECT_EQ(open->lines[0].MIKTAR, db::Decimal::fromDouble(5));
}

TEST_F(OrderClosingRefsTest, ClosingsFollowAWaybillInvoicedAndTurnedBack)
{
    trade::IrsFatDocument w = waybill(QStringLiteral("W"), 3, 5);
    close(order(5), 5);
    EXPECT_EQ(closings(), QStringList{QStringLiteral("W-3 Satış İrsaliyesi 5 ") + day()});

    // Invoiced from the invoice window: its lines keep the waybill's number under another kind.
    w.windowKind = stock::DocKind::SatisFaturasi;
    w.header.FATTARIHI = kDay;
    w.header.FATSERI = QStringLiteral("F");
    w.header.FATNO = 4.0;
    posting().save(w);
    EXPECT_EQ(closings(),
              QStringList{QStringLiteral("W-3 Faturalaşmış Satış İrsaliyesi 5 ") + day()});
    EXPECT_TRUE(offered().isEmpty());

    posting().backToWaybill(w.header.REFNO, w.windowKind);
    EXPECT_EQ(closings(), QStringList{QStringLiteral("W-3 Satış İrsaliyesi 5 ") + day()});
    EXPECT_TRUE(offered().isEmpty());
}

TEST_F(OrderClosingRefsTest, AMergeOrItsUndoLeavingAnOrderClosedByLessIsRefused)
{
    const trade::IrsFatDocument a = waybill(QStringLiteral("A"), 1, 2);
    const trade::IrsFatDocument b = waybill(QStringLiteral("B"), 7, 3);
    const int sp = order(5);
    trade::WaybillMerge merge(db.tr());
    const auto rowsOf = [&](const QList<int>& keys) {
        QList<trade::WaybillRow> chosen;
        for (int key : keys)
            for (const trade::WaybillRow& w : merge.uninvoiced(stock::DocKind::SatisFaturasi))
                if (w.REFNO == key)
                    chosen.append(w);
        return chosen;
    };

    // A waybill merged away would leave its closing naming nothing.
    close(sp, 2, QStringLiteral("A"));
    const QStringList before =
        posting_test::dump(db.tr(), a.header.REFNO) + posting_test::dump(db.tr(), b.header.REFNO);
    EXPECT_EQ(refusalOf([&] {
                  merge.merge(rowsOf({a.header.REFNO, b.header.REFNO}));
              }),
              QStringLiteral("BU EVRAKTAKİ KALEM, SP-1 NOLU SİPARİŞİ KAPATIYOR (KAPATILAN MİKTAR "
                             "2). İRSALİYE BİRLEŞTİRİLEMEZ!"));
    EXPECT_EQ(posting_test::dump(db.tr(), a.header.REFNO) +
                  posting_test::dump(db.tr(), b.header.REFNO),
              before);

    // Closed by the target instead, the merge goes on and the target holds 5.
    trade::OrderClosing::removeClosing(
        db.tr(), trade::OrderClosing::closingRows(db.tr(), sp, s.plain).value(0).REFNO);
    close(sp, 3, QStringLiteral("B"));
    EXPECT_EQ(merge.merge(rowsOf({a.header.REFNO, b.header.REFNO})), b.header.REFNO);
    close(sp, 2, QStringLiteral("B"));
    EXPECT_EQ(closings(), (QStringList{QStringLiteral("B-7 Satış İrsaliyesi 3 ") + day(),
                                       QStringLiteral("B-7 Satış İrsaliyesi 2 ") + day()}));

    // Taken apart, B-7 would hold 3 of the 5 closed by it.
    EXPECT_EQ(refusalOf([&] { merge.undo(b.header.REFNO); }),
              kClosedBy + QStringLiteral("BİRLEŞTİRME GERİ ALINAMAZ!"));
    EXPECT_TRUE(merge.isMerged(b.header.REFNO));
    trade::OrderClosing::removeClosing(
        db.tr(), trade::OrderClosing::closingRows(db.tr(), sp, s.plain).value(1).REFNO);
    EXPECT_EQ(merge.undo(b.header.REFNO).size(), 2);
    EXPECT_EQ(closings(), QStringList{QStringLiteral("B-7 Satış İrsaliyesi 3 ") + day()});
}

TEST_F(OrderClosingRefsTest, AClosedOrderKeepsWhatItsClosingsRestOn)
{
    const QString closedBy =
        QStringLiteral("BU SİPARİŞTEKİ KALEM, F-1 NOLU EVRAKLA KAPATILMIŞ (KAPATILAN MİKTAR 5). ");
    struct Case
    {
        const char* name;
        std::function<void(trade::OrderHeader&, QList<trade::OrderLine>&)> edit;
        QString refusal; // empty: accepted
    };
    const int other = trade_build::account(db.tr(), QStringLiteral("ALICI2"), 0);
    const Case cases[] = {
        {"lowered below what was closed",
         [](trade::OrderHeader&, QList<trade::OrderLine>& l) {
             l[0].MIKTAR = db::Decimal::fromDouble(2);
         },
         closedBy + QStringLiteral("MİKTARI KAPATILANIN ALTINA İNDİRİLEMEZ!")},
        {"another account",
         [&](trade::OrderHeader& h, QList<trade::OrderLine>&) { h.CARIREFNO = other; },
         closedBy + QStringLiteral("CARİSİ DEĞİŞTİRİLEMEZ!")},
        {"turned into a purchase order",
         [](trade::OrderHeader& h, QList<trade::OrderLine>&) { h.TIP = trade::order::kPurchase; },
         closedBy + QStringLiteral("TÜRÜ DEĞİŞTİRİLEMEZ!")},
        {"its line moved to another stock",
         [&](trade::OrderHeader&, QList<trade::OrderLine>& l) { l[0].STOKREFNO = s.tracked; },
         closedBy + QStringLiteral("STOĞU DEĞİŞTİRİLEMEZ, KALEMİ SİLİNEMEZ!")},
        {"renumbered, lowered to what was closed and given another stock",
         [&](trade::OrderHeader& h, QList<trade::OrderLine>& l) {
             h.EVRAKNO = 9;
             l[0].MIKTAR = db::Decimal::fromDouble(5);
             l.append(order_test::orderLine(s.tracked, 1, 10));
         },
         QString()},
    };
    invoice(1, {line(s.plain, 20, 10)});
    const int sp = order(10);
    close(sp, 5);
    const QStringList closed = closings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trade::OrderHeader h = *trade::OrderStore::load(db.tr(), sp);
        QList<trade::OrderLine> lines = trade::OrderStore::loadLines(db.tr(), sp);
        const int storedAccount = h.CARIREFNO;
        const int storedLines = lines.size();
        c.edit(h, lines);
        EXPECT_EQ(refusalOf([&] { trade::OrderStore::save(db.tr(), h, lines); }), c.refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(trade::OrderStore::load(db.tr(), sp)->CARIREFNO, storedAccount);
            EXPECT_EQ(trade::OrderStore::loadLines(db.tr(), sp).size(), storedLines);
        }
        EXPECT_EQ(closings(), closed);
    }

    // Deleting it is refused too; with its closing deleted first it goes.
    EXPECT_EQ(refusalOf([&] { trade::OrderStore::remove(db.tr(), sp); }),
              closedBy +
                  QStringLiteral("SİPARİŞ SİLİNEMEZ, ÖNCE SİPARİŞ KAPATMA KAYDINI SİLİNİZ!"));
    EXPECT_TRUE(trade::OrderStore::load(db.tr(), sp).has_value());
    EXPECT_EQ(closings(), closed);
    trade::OrderClosing::removeClosing(
        db.tr(), trade::OrderClosing::closingRows(db.tr(), sp, s.plain).value(0).REFNO);
    EXPECT_EQ(refusalOf([&] { trade::OrderStore::remove(db.tr(), sp); }), QString());
    EXPECT_FALSE(trade::OrderStore::load(db.tr(), sp).has_value());
}

// Two clerks, each on an attachment of its own: B's closing window was opened (its offered
// lines and the order's remainder read) before A's work was committed.
TEST_F(OrderClosingRefsTest, AClosingIsCheckedAgainstWhatIsStoredWhenItIsWritten)
{
    db::Database otherClerk;
    otherClerk.attach(db.params());
    db::Transaction b(otherClerk);
    const auto offeredTo = [&](db::Transaction& tr, const QString& series, double number) {
        for (const trade::ClosingCandidate& c :
             trade::OrderClosing::candidates(tr, s.customer, s.plain, kDay, trade::order::kSales))
            if (c.EVRAKSERI == series && c.EVRAKNO == number)
                return c;
        ADD_FAILURE() << "no line offered";
        return trade::ClosingCandidate();
    };
    const auto closedOf = [&](int sp) {
        return trade::OrderClosing::closedByStock(db.tr(), sp).value(s.plain);
    };
    const db::Decimal ten(10);
    const QString tooMuch =
        QStringLiteral("Siparişte kapanacak miktar bu miktardan az. Lütfen miktarı düşürünüz");

    // Both close order SP-1 of 10, A with F-1 and B with F-2.
    invoice(1, {line(s.plain, 10, 10)});
    invoice(2, {line(s.plain, 10, 10)});
    const int sp1 = order(10, 1);
    const trade::ClosingCandidate f2 = offeredTo(b, QStringLiteral("F"), 2);
    trade::OrderClosing::addClosing(db.tr(), sp1, s.plain,
                                    offeredTo(db.tr(), QStringLiteral("F"), 1), ten, ten);
    EXPECT_EQ(refusalOf([&] { trade::OrderClosing::addClosing(b, sp1, s.plain, f2, ten, ten); }),
              tooMuch);
    EXPECT_EQ(closedOf(sp1), ten);

    // One line of 10 closes SP-2 for A and SP-3 for B.
    invoice(3, {line(s.plain, 10, 10)});
    const int sp2 = order(10, 2);
    const int sp3 = order(10, 3);
    const trade::ClosingCandidate f3 = offeredTo(b, QStringLiteral("F"), 3);
    trade::OrderClosing::addClosing(db.tr(), sp2, s.plain,
                                    offeredTo(db.tr(), QStringLiteral("F"), 3), ten, ten);
    EXPECT_EQ(refusalOf([&] { trade::OrderClosing::addClosing(b, sp3, s.plain, f3, ten, ten); }),
              QStringLiteral("F-3 NOLU EVRAKTA AKTARILABİLECEK MİKTAR 0, SİPARİŞ BU MİKTARLA "
                             "KAPATILAMAZ!"));
    EXPECT_TRUE(closedOf(sp3).isZero());

    // A deletes F-4, B lowers F-5 to 2; the other closes with the line read before.
    const trade::IrsFatDocument f4 = invoice(4, {line(s.plain, 10, 10)});
    trade::IrsFatDocument f5 = invoice(5, {line(s.plain, 10, 10)});
    const int sp4 = order(10, 4);
    const int sp5 = order(10, 5);
    const trade::ClosingCandidate readF4 = offeredTo(b, QStringLiteral("F"), 4);
    const trade::ClosingCandidate readF5 = offeredTo(db.tr(), QStringLiteral("F"), 5);
    posting().remove(f4.header.REFNO, f4.windowKind);
    f5.lines = {line(s.plain, 2, 10)};
    trade::IrsFatPosting(b, {}, 0).save(f5);
    EXPECT_EQ(
        refusalOf([&] { trade::OrderClosing::addClosing(b, sp4, s.plain, readF4, ten, ten); }),
        QStringLiteral("F-4 NOLU EVRAK BULUNAMADI (SİLİNMİŞ YA DA DEĞİŞTİRİLMİŞ OLABİLİR), "
                       "SİPARİŞ BU EVRAKLA KAPATILAMAZ!"));
    EXPECT_EQ(refusalOf([&] {
                  trade::OrderClosing::addClosing(db.tr(), sp5, s.plain, readF5, ten, ten);
              }),
              QStringLiteral("F-5 NOLU EVRAKTA AKTARILABİLECEK MİKTAR 2, SİPARİŞ BU MİKTARLA "
                             "KAPATILAMAZ!"));
    EXPECT_TRUE(closedOf(sp4).isZero());
    EXPECT_TRUE(closedOf(sp5).isZero());

    // While A's closing of SP-6 by F-6 is not committed, B can neither close SP-6 nor change
    // F-6: both rows are locked, and B is told instead of writing past them.
    trade::IrsFatDocument f6 = invoice(6, {line(s.plain, 10, 10)});
    invoice(7, {line(s.plain, 10, 10)});
    const int sp6 = order(10, 6);
    const trade::ClosingCandidate f7 = offeredTo(b, QStringLiteral("F"), 7);
    {
        db::TransactionScope open(db.tr());
        trade::OrderClosing::addClosing(db.tr(), sp6, s.plain,
                                        offeredTo(db.tr(), QStringLiteral("F"), 6), ten, ten);
        EXPECT_ANY_THROW(trade::OrderClosing::addClosing(b, sp6, s.plain, f7, ten, ten));
        f6.lines = {line(s.plain, 1, 10)};
        EXPECT_ANY_THROW(trade::IrsFatPosting(b, {}, 0).save(f6));
        open.commit();
    }
    EXPECT_EQ(closedOf(sp6), ten);
    EXPECT_EQ(trade::OrderClosing::closingRows(b, sp6, s.plain).size(), 1);
    EXPECT_EQ(posting_test::dump(b, f6.header.REFNO), posting_test::dump(db.tr(), f6.header.REFNO));
}

// A purchase order closed by supplier invoice A-777; a second A-777 of the supplier, dated two
// months before the order at another warehouse, never holds that closing: deleting the closing
// invoice is refused. The invoice and its order keep the date order they were closed in: the
// invoice redated before the order, or the order after the invoice, is refused; a redate that
// keeps the order is accepted and the closing follows the invoice's date.
TEST_F(OrderClosingRefsTest, AClosingRestsOnItsOwnDocumentAndKeepsItsDateOrder)
{
    const int branch = trade_build::depot(db.tr(), QStringLiteral("ŞUBE"));
    const auto purchase = [&](const QDate& date, int depot) {
        trade::IrsFatDocument d;
        d.windowKind = stock::DocKind::AlisFaturasi;
        d.header.CARIREFNO = s.supplier;
        d.header.DEPOREFNO = depot;
        d.header.FATTARIHI = date;
        d.header.VADTAR = date.addDays(30);
        d.header.FATSERI = QStringLiteral("A");
        d.header.FATNO = 777.0;
        d.lines = {line(s.plain, 5, 10)};
        d.header = posting().save(d);
        return d;
    };
    trade::IrsFatDocument closing = purchase(kDay.addDays(10), s.depot);
    const int sa =
        order_test::storeOrder(db.tr(), s.supplier, {order_test::orderLine(s.plain, 5, 10)},
                               trade::order::kPurchase, kDay, QStringLiteral("SA"), 1);
    const QList<trade::ClosingCandidate> offered = trade::OrderClosing::candidates(
        db.tr(), s.supplier, s.plain, kDay, trade::order::kPurchase);
    ASSERT_EQ(offered.size(), 1);
    trade::OrderClosing::addClosing(db.tr(), sa, s.plain, offered.first(),
                                    db::Decimal::fromDouble(5), db::Decimal::fromDouble(5));
    purchase(kDay.addDays(-60), branch);
    const QStringList closed{QStringLiteral("A-777 Alış Faturası 5 ") + day(10)};
    ASSERT_EQ(closings(), closed);

    EXPECT_EQ(refusalOf([&] { posting().remove(closing.header.REFNO, closing.windowKind); }),
              QStringLiteral("BU EVRAKTAKİ KALEM, SA-1 NOLU SİPARİŞİ KAPATIYOR (KAPATILAN "
                             "MİKTAR 5). EVRAK SİLİNEMEZ, ÖNCE SİPARİŞ KAPATMA KAYDINI SİLİNİZ!"))
        << "the older A-777 does not hold the closing";
    EXPECT_EQ(closings(), closed);

    trade::IrsFatDocument early = closing;
    early.header.FATTARIHI = kDay.addDays(-20);
    EXPECT_EQ(refusalOf([&] { posting().save(early); }),
              QStringLiteral("BU EVRAK SA-1 NOLU SİPARİŞİ KAPATIYOR. EVRAĞIN TARİHİ SİPARİŞİN "
                             "TARİHİNDEN (") +
                  kDay.toString(QStringLiteral("dd.MM.yyyy")) +
                  QStringLiteral(") ÖNCEYE ALINAMAZ!"));
    EXPECT_EQ(closings(), closed);

    trade::OrderHeader h = *trade::OrderStore::load(db.tr(), sa);
    const QList<trade::OrderLine> lines = trade::OrderStore::loadLines(db.tr(), sa);
    h.TARIH = kDay.addDays(11);
    EXPECT_EQ(refusalOf([&] { trade::OrderStore::save(db.tr(), h, lines); }),
              QStringLiteral("BU SİPARİŞTEKİ KALEM, A-777 NOLU EVRAKLA KAPATILMIŞ (KAPATILAN "
                             "MİKTAR 5). TARİHİ KAPATAN EVRAĞIN TARİHİNDEN (") +
                  kDay.addDays(10).toString(QStringLiteral("dd.MM.yyyy")) +
                  QStringLiteral(") SONRAYA ALINAMAZ!"));
    EXPECT_EQ(trade::OrderStore::load(db.tr(), sa)->TARIH, kDay);

    // Within the order: accepted, the closing following the invoice.
    trade::IrsFatDocument later = closing;
    later.header.FATTARIHI = kDay.addDays(3);
    EXPECT_EQ(refusalOf([&] { posting().save(later); }), QString());
    EXPECT_EQ(closings(), QStringList{QStringLiteral("A-777 Alış Faturası 5 ") + day(3)});
    h = *trade::OrderStore::load(db.tr(), sa);
    h.TARIH = kDay.addDays(3);
    EXPECT_EQ(refusalOf([&] { trade::OrderStore::save(db.tr(), h, lines); }), QString());
}
