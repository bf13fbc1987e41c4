/*
 * Turns the sales and cost figures of a period into the efficiency table, the ABC table, monthly
 * sales totals and turnover slices. The functions that take a transaction read the figures; for
 * the first two tables they hand them to efficiencyRows and abcRows, which touch no database.
 * Sales and costs arrive keyed by stock REFNO and are matched to the entries of the stock list.
 * Shares need a complete total, so the summing loops run before any share is taken.
 */
#include "stock/StockEfficiency.h"

#include "db/Query.h"
#include "platform/TurkishText.h"
#include "stock/TurkishMonths.h"

#include <algorithm>
#include <stdexcept>

namespace stock {

namespace {

// part / whole x 100 < percent, exactly: part x 100 < percent x whole, in 128-bit units.
bool shareBelow(const db::Decimal& part, const db::Decimal& whole, const db::Decimal& percent)
{
    // The percentage carries a scale factor of its own in its units, so the left side is
    // multiplied by Scale to match. A part of 5 in a whole of 100 is not below 5 percent: both
    // sides come out equal. The whole must be above 0, or the multiplied-out comparison would turn
    // round.
    return static_cast<__int128>(part.units()) * 100 * db::Decimal::Scale <
           static_cast<__int128>(percent.units()) * whole.units();
}

// ETKINLIK = SATORANI x KARORAN from their exact values, rounded once to four decimals:
// (SATTUT x 100 / total) x (KAR x 100 / cost) = SATTUT x KAR x 10^4 / (total x cost), or with
// a KARORAN of its own (no cost above 0) SATTUT x 100 x KARORAN / total.
db::Decimal efficiency(const db::Decimal& turnover, const db::Decimal& total,
                       const db::Decimal& profit, const db::Decimal& cost,
                       const db::Decimal& profitRatio)
{
    if (!(total > 0))
        return db::Decimal();
    // Without a cost the ratio cannot be rebuilt from profit and cost, so the caller's figure is
    // used: 200 of 1000 at a ratio of 100 gives 20 x 100 = 2000.
    if (!(cost > 0))
        return db::Decimal::mulMulDiv(turnover, db::Decimal(100), profitRatio, total);
    // In units: s x k x 10^4 / (t x c) percent-squared, in 10^-4 steps s x k x 10^8 / (t x c).
    __int128 numerator = 0;
    // The factor 10^8 can push the product past 128 bits, so this step is checked and throws
    // instead of wrapping round.
    if (__builtin_mul_overflow(static_cast<__int128>(turnover.units()) * profit.units(),
                               decimalmath::pow10(8), &numerator))
        throw std::overflow_error("Decimal value out of range");
    const __int128 denominator = static_cast<__int128>(total.units()) * cost.units();
    // Both divisors are above 0 here. Turnover 200 of 1000 with profit 50 on cost 150 gives
    // 666.6667; multiplying the rounded 20 and 33.3333 would give 666.6660.
    return db::Decimal::fromUnits(
        decimalmath::narrow(decimalmath::divideHalfUp(numerator, denominator)));
}

// The quantity sold as exactly as it is known; the stored sum for figures built without their
// lines.
db::Rate soldQuantity(const StockSales& s)
{
    return s.exactQuantity.isZero() ? db::Rate(s.SMIKTARI) : s.exactQuantity;
}

} // namespace

QList<EfficiencyRow> efficiencyRows(const QList<StockListEntry>& stocks,
                                    const QHash<int, StockSales>& sales,
                                    const QHash<int, LineCostSums>& costs)
{
    // Summed over all the sales passed in, so a sold stock that is absent from the list still
    // counts in the total.
    db::Decimal total;
    for (const StockSales& s : sales)
        total += s.turnover();

    QList<EfficiencyRow> rows;
    for (const StockListEntry& stock : stocks) {
        EfficiencyRow r;
        r.GRUPADI = stock.GRUPADI;
        r.MARKAADI = stock.MARKAADI;
        r.STOK = stock.STOKADI;
        const auto sold = sales.constFind(stock.REFNO);
        db::Rate exactSold;
        if (sold != sales.constEnd()) {
            r.SMIKTARI = sold->SMIKTARI;
            exactSold = soldQuantity(*sold);
            r.SATTUT = sold->turnover();
            // The divisor is the exact quantity, not SMIKTARI, so it needs its own test above 0.
            if (r.SMIKTARI > 0 && exactSold > db::Rate())
                r.ORTSFIYAT = db::Decimal::mulDiv(r.SATTUT, db::Decimal(1), exactSold, 2);
        }
        // A stock whose net quantity is 0 or below keeps the optional figures empty, though its
        // quantity and turnover are still shown. For 10 sold for 500 at a unit cost of 40, with a
        // total of 2000: cost 400, profit 100, share 25, profit ratio 25, efficiency 625.
        if (r.SMIKTARI > 0) {
            if (total > 0)
                r.SATORANI = db::Decimal::mulDiv(r.SATTUT, 100, total);
            const db::Decimal cost =
                db::Decimal::mulDiv(costs.value(stock.REFNO).unitCost(), exactSold, db::Decimal(1));
            r.MALIYET = cost;
            r.KAR = r.SATTUT - cost;
            // With no cost to divide by, any profit counts as 100 percent and none as 0.
            if (cost > 0)
                r.KARORAN = db::Decimal::mulDiv(*r.KAR, 100, cost);
            else
                r.KARORAN = *r.KAR > 0 ? db::Decimal(100) : db::Decimal();
            r.ETKINLIK = efficiency(r.SATTUT, total, *r.KAR, cost, *r.KARORAN);
        }
        rows.append(r);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const EfficiencyRow& a, const EfficiencyRow& b) {
        // Tested first because an empty efficiency compares as 0 below: without this, a stock sold
        // at a loss would sink beneath the stocks without sales. Ties keep the order of the list.
        if (a.ETKINLIK.has_value() != b.ETKINLIK.has_value())
            return a.ETKINLIK.has_value();
        return a.ETKINLIK.value_or(db::Decimal()) > b.ETKINLIK.value_or(db::Decimal());
    });
    return rows;
}

QList<EfficiencyRow> stockEfficiency(db::Transaction& tr, const QDate& from, const QDate& to)
{
    const QList<SalesLine> lines = salesLinesWithCost(tr, from, to);
    return efficiencyRows(stockListEntries(tr), salesByStock(tr, from, to), costSumsByStock(lines));
}

QString abcClass(const db::Decimal& running, const db::Decimal& total)
{
    // running / total < 0.81 exactly, without the quotient's rounding: running x 100 < total x 81.
    const db::Decimal share = running * 100;
    // The bounds are strict: a running sum of 810 in a total of 1000 is already B, and 960 is C.
    if (share < total * 81)
        return QStringLiteral("A");
    if (share < total * 96)
        return QStringLiteral("B");
    return QStringLiteral("C");
}

void abcPeriod(int month, int months, const QDate& workDate, QDate& from, QDate& to)
{
    // Month 3 with 3 months and a working date in 2024 gives 1 December 2023 to 29 February 2024;
    // the chosen month itself stays outside the period.
    const QDate first(workDate.year(), month, 1);
    to = first.addDays(-1);
    from = first.addMonths(-months);
}

QList<AbcRow> abcRows(const QList<StockListEntry>& stocks, const QHash<int, StockSales>& sales,
                      const QHash<int, LineCostSums>& costs, int months)
{
    QList<AbcRow> rows;
    db::Decimal total;
    for (const StockListEntry& stock : stocks) {
        AbcRow r;
        r.GRUPADI = stock.GRUPADI;
        r.MARKAADI = stock.MARKAADI;
        r.STOK = stock.STOKADI;
        r.SMIKTARI = sales.value(stock.REFNO).SMIKTARI;
        r.AOSATIS = months > 0 ? r.SMIKTARI / db::Decimal(months) : db::Decimal();
        if (r.SMIKTARI > 0) {
            r.MALIYET = costs.value(stock.REFNO).unitCost();
            // The unit cost times the exact monthly average, rounded once.
            r.AOSY = months > 0
                         ? db::Decimal::mulDiv(r.MALIYET, soldQuantity(sales.value(stock.REFNO)),
                                               db::Decimal(months))
                         : db::Decimal();
        }
        // Adds the rounded AOSY, the same values the running sum adds later, so the last row's
        // running sum equals the total exactly.
        total += r.AOSY;
        rows.append(r);
    }
    // The cumulative shares below depend on this order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const AbcRow& a, const AbcRow& b) { return a.AOSY > b.AOSY; });
    db::Decimal running;
    for (AbcRow& r : rows) {
        if (total > 0) {
            r.TYORANI = db::Decimal::mulDiv(r.AOSY, 100, total);
            // The row's own investment is added before it is classed. Investments of 700, 200 and
            // 100 reach 70, 90 and 100 percent, so they become A, B and C; a first stock holding
            // 85 percent alone is B.
            running += r.AOSY;
            r.CUMULATIVE = running;
            r.CUMORAN = running / total;
            r.GRUP = abcClass(running, total);
        } else {
            // With nothing invested there is no share to compare: the share fields keep their
            // defaults and the rows are all A.
            r.GRUP = QStringLiteral("A");
        }
    }
    return rows;
}

QList<AbcRow> abcAnalysis(db::Transaction& tr, int month, int months, const QDate& workDate)
{
    QDate from, to;
    abcPeriod(month, months, workDate, from, to);
    const QList<SalesLine> lines = salesLinesWithCost(tr, from, to);
    // The same months value set the period and divides its sales; the two must agree for the
    // monthly average to hold.
    return abcRows(stockListEntries(tr), salesByStock(tr, from, to), costSumsByStock(lines),
                   months);
}

QString SalesCriteria::titleSuffix() const
{
    QString text;
    if (!group.isEmpty())
        text += QStringLiteral("Grup :") + group + QLatin1Char(' ');
    if (!brand.isEmpty())
        text += QStringLiteral("Marka :") + brand + QLatin1Char(' ');
    // The key decides whether a stock is chosen; a stockName without a key is not shown.
    if (stockRefNo != 0)
        text += QStringLiteral("Stok :") + stockName;
    return text.isEmpty() ? QString() : QStringLiteral(" (") + text + QLatin1Char(')');
}

QList<MonthlySalesRow> monthlySales(db::Transaction& tr, int year, const SalesCriteria& criteria)
{
    // The criteria narrow each other, and the list is filtered once for all twelve months.
    QList<StockListEntry> chosen;
    for (const StockListEntry& s : stockListEntries(tr)) {
        if (!criteria.group.isEmpty() && s.GRUPADI != criteria.group)
            continue;
        if (!criteria.brand.isEmpty() && s.MARKAADI != criteria.brand)
            continue;
        if (criteria.stockRefNo != 0 && s.REFNO != criteria.stockRefNo)
            continue;
        chosen.append(s);
    }
    QList<MonthlySalesRow> rows;
    for (int month = 1; month <= 12; ++month) {
        const QDate start(year, month, 1);
        // Stepping to the next month and back one day finds the month's last day, leap years
        // included.
        const QHash<int, StockSales> sales =
            salesByStock(tr, start, start.addMonths(1).addDays(-1));
        MonthlySalesRow r;
        r.AY = turkishMonthName(month);
        for (const StockListEntry& s : chosen) {
            const auto sold = sales.constFind(s.REFNO);
            if (sold == sales.constEnd())
                continue;
            r.SATMIKTAR += sold->SMIKTARI;
            r.SATTUT += sold->turnover();
        }
        // Added even when nothing was sold, so the result has twelve rows in calendar order.
        rows.append(r);
    }
    return rows;
}

QList<TurnoverSlice> turnoverSplit(db::Transaction& tr, const QDate& from, const QDate& to,
                                   bool byBrand)
{
    const QHash<int, StockSales> sales = salesByStock(tr, from, to);
    QList<TurnoverSlice> slices;
    for (const StockListEntry& s : stockListEntries(tr)) {
        const auto sold = sales.constFind(s.REFNO);
        // Stocks without a sales entry open no slice, so a label appears only if one of its stocks
        // has one.
        if (sold == sales.constEnd())
            continue;
        const QString label = byBrand ? s.MARKAADI : s.GRUPADI;
        auto it = std::find_if(slices.begin(), slices.end(),
                               [&](const TurnoverSlice& x) { return x.label == label; });
        if (it == slices.end())
            slices.append({label, sold->turnover()});
        else
            it->TOPTUT += sold->turnover();
    }
    std::sort(slices.begin(), slices.end(), [](const TurnoverSlice& a, const TurnoverSlice& b) {
        return turkish::compare(a.label, b.label) < 0;
    });
    return slices;
}

QList<TurnoverSlice> joinSmallSlices(const QList<TurnoverSlice>& slices, const db::Decimal& percent)
{
    db::Decimal total;
    for (const TurnoverSlice& s : slices)
        total += s.TOPTUT;
    // A total of 0 or below gives no meaningful shares, and shareBelow relies on a positive one.
    if (percent <= 0 || total <= 0)
        return slices;
    QList<TurnoverSlice> out;
    TurnoverSlice other{QStringLiteral("Diğer"), db::Decimal()};
    // A flag rather than a test of the sum, because joined slices of 5 and -5 would add up to 0
    // and vanish. With 5 percent, slices of 90, 6, 3 and 1 become 90, 6 and a joined 4.
    bool joined = false;
    for (const TurnoverSlice& s : slices) {
        if (shareBelow(s.TOPTUT, total, percent)) {
            other.TOPTUT += s.TOPTUT;
            joined = true;
        } else {
            out.append(s);
        }
    }
    if (joined)
        out.append(other);
    return out;
}

db::Decimal sliceShare(const db::Decimal& part, const db::Decimal& total)
{
    if (!(total > 0))
        return db::Decimal();
    // Each share is rounded alone, so three equal slices show 33.33 each and add up to 99.99.
    return db::Decimal::mulDiv(part, db::Decimal(100), total, 2);
}

} // namespace stock
