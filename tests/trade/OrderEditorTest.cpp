// The order window's rules without the window: line discount, list price, VAT mode, totals
// against exact arithmetic, save and delete with their refusals and restrictions,
// "Faturalaştır", values that do not fit, a new alternate rate, and the order item labels.
#include "OrderEditorFixture.h"
#include "TradeDecimals.h"
#include "core/AmountOverflow.h"
#include "core/EditGuard.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Query.h"
#include "stock/StockMovement.h"
#include "support/ExactRational.h"
#include "trade/DocumentTotals.h"
#include "trade/OrderLabels.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <functional>

using namespace order_test;
using namespace trade;

namespace {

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
        OrderEditor& e = editorWithLine();
        e.setPrice(0, 150);
        const db::Decimal gross = db::Decimal::fromDouble(c.gross);
        e.lines()[0].line.GBFIYAT = gross; // as a previous discount left it
        ASSERT_TRUE(e.setDiscountText(0, QString::fromUtf8(c.text), gross)) << c.text;
        EXPECT_EQ(e.lines()[0].line.ORAN, db::Decimal::fromDouble(c.rate)) << c.text;
        EXPECT_EQ(e.lines()[0].line.BFIYAT, db::Decimal::fromDouble(c.price)) << c.text;
    }
    EXPECT_TRUE(box.calls().isEmpty());

    OrderEditor& e = editorWithLine();
    EXPECT_FALSE(e.setDiscountText(0, QStringLiteral("10-5"), 100));
    core::showRefusals(e.takeTold()); // as the window tells it
    EXPECT_EQ(box.last().Msg, QStringLiteral("Girdiğiniz iskonto oranı kurallara uygun değil."));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_EQ(e.lines()[0].line.BFIYAT, db::Decimal(100));
}

TEST_F(OrderEditorTest, TheVatModeChangesOnlyWhenTheClerkAgrees)
{
    OrderEditor& e = editorWithLine();
    auto totals = [&e] {
        const OrderTotals t = e.totals();
        return QStringLiteral("%1 %2 %3")
            .arg(t.araToplam.toCText(), t.kdv.toCText(), t.toplam.toCText());
    };
    EXPECT_EQ(totals(), QStringLiteral("200 36 236"));
    box.answer(core::mrNo);
    EXPECT_FALSE(e.setVatIncluded(true, core::ask));
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("KDV Şeklini Değiştirmek İstediğinizden Eminmisiniz ?"));
    EXPECT_EQ(totals(), QStringLiteral("200 36 236"));
    box.answer(core::mrYes);
    EXPECT_TRUE(e.setVatIncluded(true, core::ask));
    EXPECT_EQ(totals(), QStringLiteral("200 30.51 200"));
}

TEST_F(OrderEditorTest, AnEmptyPriceTakesTheListPriceOfTheCustomersGroup)
{
    db::Transaction& tr = db.tr();
    const int grouped = trade_build::account(tr, QStringLiteral("BAYİ"), 2);
    trade_build::prices(tr, s.kalem, 0, 10, 12.5, 14, 16);
    OrderEditor& e = editorWithLine();
    e.refreshLookups();
    e.setPrice(0, 0);
    e.enterPriceCell(0); // a customer without a group gets no price
    EXPECT_EQ(e.lines()[0].line.BFIYAT, db::Decimal(0));
    e.header().CARIREFNO = grouped;
    e.enterPriceCell(0);
    EXPECT_EQ(e.lines()[0].line.BFIYAT, db::Decimal::fromDouble(12.5));
}

TEST_F(OrderEditorTest, SaveRefusesAnOrderWithoutCustomerLinesOrNumber)
{
    struct Case
    {
        const char* name;
        std::function<void(OrderEditor&)> spoil;
        QString message;
    };
    const Case cases[] = {
        {"no customer", [](OrderEditor& e) { e.header().CARIREFNO = 0; }, orderNoAccountMessage()},
        {"no lines", [](OrderEditor& e) { e.lines().clear(); }, orderNoLinesMessage()},
        {"no number", [](OrderEditor& e) { e.header().EVRAKNO = QVariant(); },
         orderNoNumberMessage()},
    };
    for (const Case& c : cases) {
        OrderEditor& e = editorWithLine();
        c.spoil(e);
        EXPECT_FALSE(e.save()) << c.name;
        core::showRefusals(e.takeTold());
        EXPECT_EQ(box.last().Msg, c.message) << c.name;
        EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT")) << c.name;
    }
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SIPARIS")).toInt(),
              0);
}

// The store refuses what the editor refuses, and a quantity below 0 as well, writing nothing: a
// caller that never went through the order window stores no order without its customer, its
// lines or its number.
TEST_F(OrderEditorTest, TheStoreRefusesWhatTheEditorRefuses)
{
    struct Case
    {
        const char* name;
        std::function<void(trade::OrderHeader&, QList<trade::OrderLine>&)> spoil;
        QString message;
    };
    const Case cases[] = {
        {"no customer", [](trade::OrderHeader& h, auto&) { h.CARIREFNO = 0; },
         orderNoAccountMessage()},
        {"no lines", [](trade::OrderHeader&, QList<trade::OrderLine>& l) { l.clear(); },
         orderNoLinesMessage()},
        {"only lines without a stock",
         [](trade::OrderHeader&, QList<trade::OrderLine>& l) { l[0].STOKREFNO = 0; },
         orderNoLinesMessage()},
        {"no number", [](trade::OrderHeader& h, auto&) { h.EVRAKNO = QVariant(); },
         orderNoNumberMessage()},
        {"a quantity below 0",
         [](trade::OrderHeader&, QList<trade::OrderLine>& l) {
             l.append(l[0]);
             l[1].MIKTAR = db::Decimal::fromDouble(-0.01);
         },
         stock::negativeQuantityMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trade::OrderHeader h;
        h.CARIREFNO = s.customer;
        h.EVRAKSERI = QStringLiteral("S");
        h.EVRAKNO = 7;
        h.TARIH = kDay;
        QList<trade::OrderLine> lines{orderLine(s.kalem, 2, 100)};
        c.spoil(h, lines);
        const auto refused = OrderStore::saveRefusal(h, lines);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, c.message);
        EXPECT_EQ(refused->caption, QStringLiteral("DİKKAT"));
        try {
            OrderStore::save(db.tr(), h, lines);
            ADD_FAILURE() << "saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(
            db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SIPARIS")).toInt(), 0);
    }
}

TEST_F(OrderEditorTest, ASavedOrderIsFoundAgainByItsNumberAndDeletedOnYes)
{
    OrderEditor& e = editorWithLine();
    EXPECT_EQ(e.header().EVRAKNO.toInt(), 1);
    ASSERT_TRUE(e.save());
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    const int key = e.header().REFNO;

    OrderEditor other(db.tr(), order::kSales, core::CompanySettingsRecord());
    other.refreshLookups();
    other.newOrder(kDay);
    other.header().EVRAKSERI = QStringLiteral("A");
    other.header().EVRAKNO = 1;
    ASSERT_TRUE(other.numberLeft());
    EXPECT_EQ(other.header().REFNO, key);
    ASSERT_EQ(other.lines().size(), 1);
    EXPECT_EQ(other.lines()[0].STOKADI, QStringLiteral("KALEM"));

    box.answer(core::mrNo);
    EXPECT_FALSE(other.remove(kDay, core::ask));
    box.answer(core::mrYes);
    EXPECT_TRUE(other.remove(kDay, core::ask));
    EXPECT_EQ(box.last().Msg, QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_FALSE(other.saved());
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SIPARIS")).toInt(),
              0);
}

TEST_F(OrderEditorTest, RestrictedClerksCannotChangeOrDeleteALoadedOrder)
{
    OrderEditor& e = editorWithLine();
    ASSERT_TRUE(e.save());
    ASSERT_TRUE(e.save()); // corrected right after saving
    core::session().EditRestricted = 1;
    core::session().DeleteRestricted = 1;
    OrderEditor loaded(db.tr(), order::kSales, core::CompanySettingsRecord());
    loaded.refreshLookups();
    ASSERT_TRUE(loaded.open(e.header().REFNO));
    box.clear();
    EXPECT_FALSE(loaded.save());
    EXPECT_TRUE(box.calls().isEmpty()); // the editor keeps the refusal for its window
    core::showRefusals(loaded.takeTold());
    EXPECT_EQ(box.last().Msg, core::restrictionMessage());
    box.clear();
    EXPECT_FALSE(loaded.remove(kDay, core::ask));
    EXPECT_TRUE(box.calls().isEmpty());
    core::showRefusals(loaded.takeTold());
    EXPECT_EQ(box.last().Msg, core::restrictionMessage());
    EXPECT_EQ(box.unusedAnswers(), 0);
}

// Two clerks on one company database: A opens the order, B raises its quantity and saves, A
// changes the note and saves from the order opened before. A is told another clerk changed it,
// keeps the typing, and the stored order is B's; A's delete is refused the same way.
TEST_F(OrderEditorTest, AnOrderOpenedBeforeAnotherClerksSaveIsNotWrittenOver)
{
    OrderEditor& made = editorWithLine();
    ASSERT_TRUE(made.save());
    const int key = made.header().REFNO;
    db.tr().commitRetaining();
    db::Database otherDb;
    otherDb.attach(db.params());
    {
        db::Transaction otherTr(otherDb);
        OrderEditor a(db.tr(), order::kSales, core::CompanySettingsRecord());
        a.refreshLookups();
        ASSERT_TRUE(a.open(key));
        OrderEditor b(otherTr, order::kSales, core::CompanySettingsRecord());
        b.refreshLookups();
        ASSERT_TRUE(b.open(key));
        b.setQuantity(0, 5);
        ASSERT_TRUE(b.save());

        a.header().ACK = QStringLiteral("ACELE");
        box.clear();
        EXPECT_FALSE(a.save());
        EXPECT_EQ(box.last().Msg,
                  core::changedMeanwhileMessage(QStringLiteral("A-1 NOLU SİPARİŞ")));
        EXPECT_EQ(a.header().ACK, QStringLiteral("ACELE")); // the typing stays
        box.answer(core::mrYes);
        EXPECT_FALSE(a.remove(kDay, core::ask));
        EXPECT_EQ(box.last().Msg,
                  core::changedMeanwhileMessage(QStringLiteral("A-1 NOLU SİPARİŞ")));
        otherTr.commit();
    }
    otherDb.detach();
    db::Transaction fresh(db.db());
    EXPECT_EQ(db::Query::scalar(fresh,
                                QStringLiteral("SELECT COALESCE(S.ACK, '') || ' ' || CAST(L.MIKTAR "
                                               "AS INTEGER) FROM SIPARIS S JOIN SIPKALEM L ON "
                                               "L.SIPREFNO = S.REFNO WHERE S.REFNO = :R"),
                                {{QStringLiteral("R"), key}})
                  .toString(),
              QStringLiteral(" 5"));
    fresh.commit();
}

TEST_F(OrderEditorTest, OnlyAnApprovedSavedOrderBecomesAnInvoice)
{
    OrderEditor& e = editorWithLine(order::kPurchase);
    EXPECT_FALSE(e.invoice(s.depot, kDay).has_value()); // not saved: nothing at all
    EXPECT_TRUE(box.calls().isEmpty());
    ASSERT_TRUE(e.save());
    EXPECT_FALSE(e.invoice(s.depot, kDay).has_value());
    core::showRefusals(e.takeTold());
    EXPECT_EQ(box.last().Msg, orderNotApprovedMessage());
    e.header().ONAY = 1;
    const auto doc = e.invoice(s.depot, kDay);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->windowKind, stock::DocKind::AlisFaturasi);
    ASSERT_EQ(doc->lines.size(), 1);
    EXPECT_EQ(doc->lines[0].MIKTAR, db::Decimal(2));
}

TEST(OrderLabels, OneLabelPerPieceLongestFirst)
{
    const auto labels = OrderLabels::build({{QStringLiteral("CAM"), 50, 120, 3},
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
        db::Decimal count;
        int labels;
    };
    const Case cases[] = {{"binary three", db::Decimal::fromDouble(0.1 * 30), 3},
                          {"binary point three", db::Decimal::fromDouble(0.1 + 0.2), 1},
                          {"just above two", D("2.0001"), 3},
                          {"negative", D("-1"), 0}};
    for (const Case& c : cases) {
        const auto labels = OrderLabels::build({{QStringLiteral("CAM"), 50, 120, c.count}},
                                               QStringLiteral("ALICI"), QStringLiteral("A"), 1);
        EXPECT_EQ(labels.size(), c.labels) << c.name;
    }
}

} // namespace

// ---- the order's totals: the invoice's calculation, checked against exact rationals --------

namespace {

struct OrderTotalsCase
{
    const char* name;
    QVector<OrderAmountLine> lines;
    bool vatIncluded;
    const char* rate;     // the alternate rate, "0" for none
    const char* expected; // "subtotal vat total alternate"
};

void PrintTo(const OrderTotalsCase& c, std::ostream* os)
{
    *os << c.name;
}

db::Decimal dec(const char* text)
{
    return db::Decimal::fromCText(QString::fromLatin1(text)).value();
}

QString totalsText(const OrderTotals& t)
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
    EXPECT_EQ(totalsText(orderTotals(c.lines, c.vatIncluded, dec(c.rate))),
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
        QVector<OrderAmountLine> lines;
        QList<TotalsLine> invoiceLines;
        mpq_class s0 = 0;
        mpq_class s1 = 0;
        mpq_class includedVat = 0;
        const int count = static_cast<int>(rng.bounded(6)) + 1;
        for (int k = 0; k < count; ++k) {
            const db::Decimal q = exact::randomDecimal(rng, 1000000, 4, rng.bounded(10) == 0);
            const db::Decimal p = exact::randomDecimal(rng, 10000000, 4);
            const db::Decimal r = db::Decimal(rates[rng.bounded(6)]);
            lines.append({q, p, r});
            const mpq_class amount =
                exact::of(exact::roundedDecimal(exact::of(q) * exact::of(p), 4));
            s0 += amount;
            s1 += amount * exact::of(r) / 100;
            includedVat +=
                exact::of(exact::roundedDecimal(amount * exact::of(r) / (100 + exact::of(r)), 4));
            invoiceLines.append({exact::roundedDecimal(amount, 4), r, db::Decimal()});
        }
        const OrderTotals t = orderTotals(lines, included, db::Decimal());
        const db::Decimal subtotal = exact::roundedDecimal(s0, 2);
        const db::Decimal vat = exact::roundedDecimal(
            included ? includedVat : exact::of(exact::roundedDecimal(s1, 4)), 2);
        ASSERT_EQ(t.araToplam, subtotal) << "order " << i;
        ASSERT_EQ(t.kdv, vat) << "order " << i;
        ASSERT_EQ(t.toplam, included ? subtotal : subtotal + vat) << "order " << i;
        if (!included) {
            DocumentTotals invoice;
            invoice.setLines(invoiceLines);
            ASSERT_EQ(t.araToplam, invoice.subtotal()) << "order " << i;
            ASSERT_EQ(t.kdv, invoice.vat()) << "order " << i;
            ASSERT_EQ(t.toplam, invoice.grandTotal()) << "order " << i;
        }
        // The alternate total: the total over a rate with all six decimals, rounded once.
        const db::Rate rate = db::Rate::fromUnits(1 + static_cast<qint64>(rng.bounded(99999999)));
        ASSERT_EQ(orderTotals(lines, included, rate).alternate,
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
        std::function<bool(OrderEditor&)> type;
    };
    const Case cases[] = {
        {"barcode in the quantity", "Miktar",
         [](OrderEditor& e) { return e.setQuantity(0, D("8690504012345")); }},
        {"price", "Birim Fiyat",
         [](OrderEditor& e) { return e.setPrice(0, D("922337203685477")); }},
        {"formula", "Miktar Hesabı",
         [](OrderEditor& e) { return e.setFormula(0, QStringLiteral("99999999999*99999999999")); }},
        {"discount chain", "İskonto Oranı (%)",
         [](OrderEditor& e) {
             return e.setDiscountText(0, QStringLiteral("99999999+99999999+99999999"), 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderEditor& e = editorWithLine();
        const OrderTotals before = e.totals();
        box.clear();
        EXPECT_FALSE(c.type(e));
        EXPECT_TRUE(box.calls().isEmpty()); // the editor keeps the refusal for its window
        core::showRefusals(e.takeTold());
        EXPECT_EQ(box.last().Msg, core::amountOverflowMessage(QString::fromUtf8(c.caption)));
        EXPECT_EQ(e.lines()[0].line.MIKTAR, db::Decimal(2));
        EXPECT_EQ(e.lines()[0].line.BFIYAT, db::Decimal(100));
        EXPECT_EQ(e.totals().toplam, before.toplam);
    }
}

// "EVET" to a new alternate rate re-prices an order line from its exact currency price.
TEST_F(OrderEditorTest, NewRateRepricesFromTheExactCurrencyPrice)
{
    core::CompanySettingsRecord settings;
    settings.DVZKULLANIM = 1;
    QRandomGenerator rng(5859);
    for (int i = 0; i < 200; ++i) {
        editor = std::make_unique<OrderEditor>(db.tr(), order::kSales, settings);
        editor->refreshLookups();
        editor->newOrder(kDay);
        const db::Decimal price =
            i == 0 ? D("4933.4296")
                   : exact::randomDecimal(rng, 100000000, 4) + db::Decimal::fromUnits(1);
        const db::Rate from =
            i == 0 ? R("53.532624") : db::Rate::fromUnits(1 + qint64(rng.bounded(99999999)));
        const db::Rate to =
            i == 0 ? R("31.471640") : db::Rate::fromUnits(1 + qint64(rng.bounded(99999999)));
        editor->header().KUR = from;
        const int row = editor->appendLine();
        editor->chooseStock(row, s.kalem);
        editor->setQuantity(row, 1);
        editor->setPrice(row, price);
        ASSERT_TRUE(editor->changeAlternateRate(to, true));
        const db::Decimal expected =
            exact::roundedDecimal(exact::of(price) / exact::of(from) * exact::of(to), 2);
        ASSERT_EQ(editor->lines()[row].line.BFIYAT, expected) << i;
        if (i == 0) {
            EXPECT_EQ(expected, D("2900.35"));
        }
    }
}