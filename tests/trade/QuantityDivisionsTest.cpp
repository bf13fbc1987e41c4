// Every figure that divides an amount by a quantity divides by the quantity as exactly as it is
// known. A formula quantity ("Miktar Hesabı", 10,5*11,7 cm²) stores 0,0123 and gives its line
// the amount 0,012285 x price, so a price taken back from such amounts is the amount over the
// exact results (12,285 / 0,012285 = 1.000), never over the stored quantities (12,285 / 0,0123
// = 998,7805). Each division of the program is checked on lines with formula quantities against
// exact fractions: generated fractions, quotients that end in an exact half of the last decimal,
// figures near the range's end, and the two lines "10,5*11,7" and "33,3*33,3" at 1.000.
#include "OrderBuilders.h"
#include "core/FormulaQuantity.h"
#include "core/Session.h"
#include "stock/BulkStockAnalysis.h"
#include "stock/StockCost.h"
#include "stock/StockKinds.h"
#include "support/ExactRational.h"
#include "support/FormulaLines.h"
#include "support/TempDatabase.h"
#include "trade/LinePricing.h"
#include "trade/OrderClosing.h"
#include "trade/OrderEditor.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// One line with a formula quantity at a price, and the amount the document gives it.
struct Line
{
    formula_lines::Formula formula;
    db::Decimal price;
    db::Decimal amount() const { return formula.amount(price); }
};

// The lines of one figure (an order's stock, a stock's sales, a stock's receipts).
using Figure = QList<Line>;

mpq_class amountSum(const Figure& f)
{
    mpq_class sum;
    for (const Line& l : f)
        sum += exact::of(l.amount());
    return sum;
}

mpq_class exactQuantitySum(const Figure& f)
{
    mpq_class sum;
    for (const Line& l : f)
        sum += l.formula.area;
    return sum;
}

db::Decimal storedQuantitySum(const Figure& f)
{
    db::Decimal sum;
    for (const Line& l : f)
        sum += l.formula.stored;
    return sum;
}

// The formula "a*b" of sides given in tenths of a centimetre.
formula_lines::Formula formulaOfTenths(qint64 a, qint64 b)
{
    const db::Decimal da = db::Decimal::fromScaled(a, 1);
    const db::Decimal db_ = db::Decimal::fromScaled(b, 1);
    formula_lines::Formula f;
    f.text = formula_lines::commaText(da) + QLatin1Char('*') + formula_lines::commaText(db_);
    f.area = exact::scaled(exact::roundHalfUp(exact::of(da) * exact::of(db_), 2), 2) / 10000;
    f.stored = exact::roundedDecimal(f.area, db::Decimal::Places);
    return f;
}

enum class Kind { Fractions, Halves, Limits, Issue };

const char* nameOf(Kind k)
{
    switch (k) {
    case Kind::Fractions:
        return "Fractions";
    case Kind::Halves:
        return "Halves";
    case Kind::Limits:
        return "Limits";
    case Kind::Issue:
        return "TwoSquareLines";
    }
    return "";
}

// Figures of one to three generated lines at prices of four decimals.
QList<Figure> fractions(QRandomGenerator& rng)
{
    QList<Figure> out;
    for (int n = 0; n < 30; ++n) {
        Figure f;
        const int count = 1 + static_cast<int>(rng.bounded(3));
        for (int k = 0; k < count; ++k)
            f.append({formula_lines::randomFormula(rng),
                      exact::randomDecimal(rng, 100000000, 4) + db::Decimal::fromUnits(1)});
        out.append(f);
    }
    return out;
}

// One line whose amount over its exact quantity ends in an exact half of 10^-4: 12,8 x m cm²
// (m odd) is 128 m x 10^-6 m², and at (15625 j - 1) / 2 x 10^-4 (j odd) the amount is m j x
// 10^-4, whose quotient is 7812,5 j x 10^-4.
QList<Figure> halves(QRandomGenerator& rng)
{
    QList<Figure> out;
    for (int n = 0; n < 30; ++n) {
        const qint64 m = 2 * static_cast<qint64>(rng.bounded(3900)) + 1;
        const qint64 j = 2 * static_cast<qint64>(rng.bounded(500)) + 1;
        out.append({{formulaOfTenths(128, m), db::Decimal::fromUnits((15625 * j - 1) / 2)}});
    }
    return out;
}

// One line of up to 10.000,9 x 10.000,9 cm² at up to 70.000.000.000: amounts up to 7 x 10^14,
// near the end of the exact type's range (9,2 x 10^14) with room for the order's VAT.
QList<Figure> limits(QRandomGenerator& rng)
{
    QList<Figure> out;
    for (int n = 0; n < 20; ++n) {
        const qint64 a = 90000 + static_cast<qint64>(rng.bounded(10010));
        const qint64 b = 90000 + static_cast<qint64>(rng.bounded(10010));
        out.append({{formulaOfTenths(a, b),
                     exact::randomDecimal(rng, 700000000000000LL, 4) + db::Decimal(1)}});
    }
    return out;
}

QList<Figure> figures(Kind kind)
{
    QRandomGenerator rng(8501 + static_cast<int>(kind));
    switch (kind) {
    case Kind::Fractions:
        return fractions(rng);
    case Kind::Halves:
        return halves(rng);
    case Kind::Limits:
        return limits(rng);
    case Kind::Issue:
        return {{{formulaOfTenths(105, 117), db::Decimal(1000)},
                 {formulaOfTenths(333, 333), db::Decimal(1000)}}};
    }
    return {};
}

// The exact quotient rounded once to four decimals.
db::Decimal quotient(const mpq_class& amount, const mpq_class& quantity)
{
    return exact::roundedDecimal(amount / quantity, db::Decimal::Places);
}

// The order tracking: each figure an order's lines of one stock, part of them closed. The
// price is the amounts over the exact quantities, the remaining value the amounts x the
// remaining quantity over them.
void orderTracking(TempDatabase& db, const QList<Figure>& figures)
{
    db::Transaction& tr = db.tr();
    const order_test::Seed s = order_test::seed(tr);
    QRandomGenerator rng(77);
    QList<db::Decimal> closed;
    for (int i = 0; i < figures.size(); ++i) {
        QList<trade::OrderLine> lines;
        for (const Line& l : figures[i]) {
            trade::OrderLine o = order_test::orderLine(s.kalem, 0, 0);
            o.MIKTAR = l.formula.stored;
            o.MIKTARHESAP = l.formula.text;
            o.BFIYAT = l.price;
            lines.append(o);
        }
        const int order =
            order_test::storeOrder(tr, s.customer, lines, trade::order::kSales,
                                   order_test::kDay.addDays(i), QStringLiteral("S"), 100 + i);
        // The first figure of two lines closes its first line whole, as the clerk would.
        const db::Decimal part =
            figures[i].size() > 1 && i == 0
                ? figures[i][0].formula.stored
                : exact::roundedDecimal(
                      exact::of(storedQuantitySum(figures[i])) * rng.bounded(100) / 100, 4);
        if (!part.isZero())
            order_test::close(tr, order, s.kalem, part.toDouble(), i + 1);
        closed.append(part);
    }
    const auto rows = trade::OrderClosing::tracking(tr, order_test::kDay);
    ASSERT_EQ(rows.size(), figures.size());
    for (int i = 0; i < rows.size(); ++i) {
        const mpq_class amount = amountSum(figures[i]);
        const mpq_class quantity = exactQuantitySum(figures[i]);
        const mpq_class remaining = exact::of(storedQuantitySum(figures[i]) - closed[i]);
        // Lines of one price show that price as typed; only lines of several prices take it
        // back from their amounts.
        const bool onePrice =
            std::all_of(figures[i].cbegin(), figures[i].cend(),
                        [&](const Line& l) { return l.price == figures[i][0].price; });
        EXPECT_EQ(rows[i].BFIYAT, onePrice ? figures[i][0].price : quotient(amount, quantity))
            << "figure " << i;
        EXPECT_EQ(rows[i].KALTUT(), quotient(amount * remaining, quantity)) << "figure " << i;
    }
}

// The bulk sales analysis: each figure a stock's sales lines; the price is their amounts over
// their exact quantities.
void bulkStockAnalysis(TempDatabase& db, const QList<Figure>& figures)
{
    db::Transaction& tr = db.tr();
    const QDate day(2026, 3, 2);
    const int kdv = trade_build::vatRate(tr, 18);
    const int doc = trade_build::header(tr, {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                                             {QStringLiteral("FATTARIHI"), day}});
    for (int i = 0; i < figures.size(); ++i) {
        // Names in figure order: the analysis lists the stocks by name.
        const int stock =
            trade_build::stock(tr, QStringLiteral("STOK %1").arg(i, 3, 10, QChar('0')),
                               QStringLiteral("B%1").arg(i), kdv, kdv);
        for (const Line& l : figures[i])
            trade_build::row(tr, QStringLiteral("STKHAREKET"),
                             {{QStringLiteral("EVRAKREFNO"), doc},
                              {QStringLiteral("EVRAKTIPI"), stockkind::satisFaturasi()},
                              {QStringLiteral("EVRAKTARIHI"), day},
                              {QStringLiteral("TIPI"), stockkind::out()},
                              {QStringLiteral("STOKREFNO"), stock},
                              {QStringLiteral("MIKTAR"), l.formula.stored.toVariant()},
                              {QStringLiteral("MIKTARHESAP"), l.formula.text},
                              {QStringLiteral("BFIYAT"), l.price.toVariant()}});
    }
    const auto rows = stock::bulkStockAnalysis(tr, stock::TradeSide::Sales, day, day, 0, 0);
    ASSERT_EQ(rows.size(), figures.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].TUTAR, exact::roundedDecimal(amountSum(figures[i]), 4)) << "figure " << i;
        EXPECT_EQ(db::Decimal::fromVariant(rows[i].BFIYAT),
                  quotient(amountSum(figures[i]), exactQuantitySum(figures[i])))
            << "figure " << i;
    }
}

// An amount typed into the line of a formula quantity: the price is the amount over the
// formula's exact result, and that price gives the line the amount typed back (or the nearest
// the four-decimal price allows).
void typedAmount(TempDatabase&, const QList<Figure>& figures)
{
    for (const Figure& f : figures) {
        const Line& l = f.first();
        const db::Decimal typed = l.amount();
        const db::Rate exactQuantity = core::exactFormulaQuantity(l.formula.text);
        const trade::linepricing::AmountResult r = trade::linepricing::amountTyped(
            typed, l.formula.stored, db::Decimal(), false, false, 18, exactQuantity);
        ASSERT_EQ(r.kind, trade::linepricing::AmountResult::PriceSet)
            << l.formula.text.toStdString();
        EXPECT_EQ(r.price, quotient(exact::of(typed), l.formula.area))
            << l.formula.text.toStdString();
    }
}

// The same amount typed into an order line of that formula quantity: the order divides by the
// formula's exact result too, as the invoice does, never by the four decimals the line shows
// ("33,3*33,3" at 1.000,00 had kept 9.017,1326 over 0,1109 and stored 999,90).
void orderTypedAmount(TempDatabase& db, const QList<Figure>& figures)
{
    const order_test::Seed s = order_test::seed(db.tr());
    trade::OrderEditor editor(db.tr(), trade::order::kSales, core::CompanySettingsRecord());
    editor.refreshLookups();
    editor.newOrder(order_test::kDay);
    for (const Figure& f : figures) {
        const Line& l = f.first();
        const int row = editor.appendLine();
        ASSERT_TRUE(editor.chooseStock(row, s.kalem));
        ASSERT_TRUE(editor.setFormula(row, l.formula.text));
        ASSERT_EQ(editor.lines()[row].line.MIKTAR, l.formula.stored);
        const db::Decimal typed = l.amount();
        ASSERT_TRUE(editor.typeAmount(row, typed)) << l.formula.text.toStdString();
        EXPECT_EQ(editor.lines()[row].line.BFIYAT, quotient(exact::of(typed), l.formula.area))
            << l.formula.text.toStdString();
        editor.removeLine(row);
    }
}

// The mean price of receipts (the sales profit's average cost): their values over their exact
// quantities, times the quantity issued.
void receiptAverage(TempDatabase&, const QList<Figure>& figures)
{
    for (const Figure& f : figures) {
        stock::ReceiptHistory h;
        for (const Line& l : f)
            h.append(QDate(2026, 1, 1),
                     stock::storedReceipt(l.formula.stored, l.price, db::Rate(), l.formula.text));
        const mpq_class amount = amountSum(f);
        const mpq_class quantity = exactQuantitySum(f);
        EXPECT_EQ(h.averageCost(h.size(), db::Decimal(1)), quotient(amount, quantity))
            << f.first().formula.text.toStdString();
        // The exact product of value and quantity holds 127 bits: a value near the range's end
        // is checked for one unit only.
        if (amount > mpq_class(1000000000))
            continue;
        const db::Rate issued = core::exactFormulaQuantity(f.first().formula.text);
        EXPECT_EQ(h.averageCost(h.size(), issued),
                  quotient(amount * f.first().formula.area, quantity))
            << f.first().formula.text.toStdString();
    }
}

// The stock cost's average receipt price and unit cost, nothing issued: the receipts' values,
// each rounded to hundredths, over their exact quantities.
void stockCost(TempDatabase&, const QList<Figure>& figures)
{
    for (const Figure& f : figures) {
        QVector<stock::CostReceipt> receipts;
        mpq_class value;
        for (const Line& l : f) {
            receipts.append(
                stock::storedReceipt(l.formula.stored, l.price, db::Rate(), l.formula.text));
            value += exact::of(exact::roundedDecimal(exact::of(l.amount()), 2));
        }
        const stock::StockCostRow row =
            stock::computeCost(receipts, db::Decimal(), db::Rate(), core::CostMethod::Average);
        const db::Decimal expected = quotient(value, exactQuantitySum(f));
        EXPECT_EQ(row.averageReceiptPrice(), expected) << f.first().formula.text.toStdString();
        EXPECT_EQ(row.unitCost(), std::optional<db::Decimal>(expected))
            << f.first().formula.text.toStdString();
    }
}

struct Division
{
    const char* name;
    std::function<void(TempDatabase&, const QList<Figure>&)> check;
};

void PrintTo(const Division& d, std::ostream* os)
{
    *os << d.name;
}

void PrintTo(Kind k, std::ostream* os)
{
    *os << nameOf(k);
}

const Division kDivisions[] = {
    {"OrderTracking", orderTracking}, {"BulkStockAnalysis", bulkStockAnalysis},
    {"TypedAmount", typedAmount},     {"ReceiptAverage", receiptAverage},
    {"StockCost", stockCost},         {"OrderTypedAmount", orderTypedAmount},
};

const Kind kKinds[] = {Kind::Fractions, Kind::Halves, Kind::Limits, Kind::Issue};

class QuantityDivisionTest : public ::testing::TestWithParam<std::tuple<Division, Kind>>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }
    TempDatabase db;
};

TEST_P(QuantityDivisionTest, DividesByTheExactQuantity)
{
    const auto& [division, kind] = GetParam();
    division.check(db, figures(kind));
}

INSTANTIATE_TEST_SUITE_P(Divisions, QuantityDivisionTest,
                         ::testing::Combine(::testing::ValuesIn(kDivisions),
                                            ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    nameOf(std::get<1>(info.param));
                         });

// The two lines of the order tracking's example, figure by figure: 12,285 + 110,889 over
// 0,012285 + 0,110889 is 1.000; with the first line closed the rest, 0,1109, is worth 110,90.
TEST(QuantityDivisionExample, TwoSquareLinesAtAThousand)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    const order_test::Seed s = order_test::seed(tr);
    trade::OrderLine a = order_test::orderLine(s.kalem, 0, 1000);
    a.MIKTAR = *db::Decimal::fromCText(QStringLiteral("0.0123"));
    a.MIKTARHESAP = QStringLiteral("10,5*11,7");
    trade::OrderLine b = order_test::orderLine(s.kalem, 0, 1000);
    b.MIKTAR = *db::Decimal::fromCText(QStringLiteral("0.1109"));
    b.MIKTARHESAP = QStringLiteral("33,3*33,3");
    const int order = order_test::storeOrder(tr, s.customer, {a, b});
    order_test::close(tr, order, s.kalem, 0.0123);
    const auto rows = trade::OrderClosing::tracking(tr, order_test::kDay);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].BFIYAT, db::Decimal(1000));
    EXPECT_EQ(rows[0].KALTUT(), *db::Decimal::fromCText(QStringLiteral("110.9")));
    core::resetSession();
}

// A formula line's unit price typed as 10.734,1458: its amount is the formula's exact result x
// that price rounded to four decimals, and taken back from that amount the price would be
// 10.734,1457; the tracking shows the price the line has.
TEST(QuantityDivisionExample, AFormulaLineShowsItsTypedPrice)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    const order_test::Seed s = order_test::seed(tr);
    const db::Decimal typed = *db::Decimal::fromCText(QStringLiteral("10734.1458"));
    // A formula whose exact result takes the price back a unit lower, found among "a*b".
    std::optional<formula_lines::Formula> found;
    for (qint64 a = 11; a < 400 && !found; ++a)
        for (qint64 b = 11; b < 400 && !found; ++b) {
            const formula_lines::Formula f = formulaOfTenths(a, b);
            if (!f.stored.isZero() && quotient(exact::of(f.amount(typed)), f.area) != typed)
                found = f;
        }
    ASSERT_TRUE(found);
    trade::OrderLine line = order_test::orderLine(s.kalem, 0, 0);
    line.MIKTAR = found->stored;
    line.MIKTARHESAP = found->text;
    line.BFIYAT = typed;
    order_test::storeOrder(tr, s.customer, {line});
    const auto rows = trade::OrderClosing::tracking(tr, order_test::kDay);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].BFIYAT, typed) << found->text.toStdString();
    core::resetSession();
}

} // namespace
