#include "stock/StockEfficiency.h"

#include "core/Rounding.h"
#include "db/Query.h"
#include "platform/MemField.h"
#include "platform/TurkishText.h"
#include "stock/TurkishMonths.h"

#include <algorithm>

namespace {

double fixed4(double v)
{
    return roundScaled(v, 10000) / 10000;
}

double hundredths(double v)
{
    return RoundToHundredths(v) / 100.0;
}

} // namespace

QList<EfficiencyRow> efficiencyRows(const QList<StockListEntry>& stocks,
                                    const QHash<int, StockSales>& sales,
                                    const QHash<int, LineCostSums>& costs)
{
    double total = 0;
    for (const StockSales& s : sales)
        total += s.turnover().toDouble();
    total = fixed4(total);

    QList<EfficiencyRow> rows;
    for (const StockListEntry& stock : stocks) {
        EfficiencyRow r;
        r.GRUPADI = stock.GRUPADI;
        r.MARKAADI = stock.MARKAADI;
        r.STOK = stock.STOKADI;
        const auto sold = sales.constFind(stock.REFNO);
        if (sold != sales.constEnd()) {
            r.SMIKTARI = sold->SMIKTARI.toDouble();
            r.SATTUT = sold->turnover().toDouble();
            if (r.SMIKTARI > 0)
                r.ORTSFIYAT = hundredths(r.SATTUT / r.SMIKTARI);
        }
        if (r.SMIKTARI > 0) {
            if (total > 0)
                r.SATORANI = r.SATTUT / total * 100;
            const double cost = r.SMIKTARI * costs.value(stock.REFNO).unitCost().toDouble();
            r.MALIYET = cost;
            r.KAR = r.SATTUT - cost;
            if (cost > 0)
                r.KARORAN = *r.KAR / cost * 100;
            else
                r.KARORAN = *r.KAR > 0 ? 100.0 : 0.0;
            r.ETKINLIK = r.SATORANI.value_or(0) * *r.KARORAN;
        }
        rows.append(r);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const EfficiencyRow& a, const EfficiencyRow& b) {
        if (a.ETKINLIK.has_value() != b.ETKINLIK.has_value())
            return a.ETKINLIK.has_value();
        return a.ETKINLIK.value_or(0) > b.ETKINLIK.value_or(0);
    });
    return rows;
}

QList<EfficiencyRow> stockEfficiency(Transaction& tr, const QDate& from, const QDate& to)
{
    const QList<SalesLine> lines = salesLinesWithCost(tr, from, to);
    return efficiencyRows(stockListEntries(tr), salesByStock(tr, from, to), costSumsByStock(lines));
}

QString abcClass(double cumulativeShare)
{
    if (cumulativeShare < 0.81)
        return QStringLiteral("A");
    if (cumulativeShare < 0.96)
        return QStringLiteral("B");
    return QStringLiteral("C");
}

void abcPeriod(int month, int months, const QDate& workDate, QDate& from, QDate& to)
{
    const QDate first(workDate.year(), month, 1);
    to = first.addDays(-1);
    from = first.addMonths(-months);
}

QList<AbcRow> abcRows(const QList<StockListEntry>& stocks, const QHash<int, StockSales>& sales,
                      const QHash<int, LineCostSums>& costs, int months)
{
    QList<AbcRow> rows;
    double total = 0;
    for (const StockListEntry& stock : stocks) {
        AbcRow r;
        r.GRUPADI = stock.GRUPADI;
        r.MARKAADI = stock.MARKAADI;
        r.STOK = stock.STOKADI;
        r.SMIKTARI = sales.value(stock.REFNO).SMIKTARI.toDouble();
        r.AOSATIS = months > 0 ? r.SMIKTARI / months : 0;
        if (r.SMIKTARI > 0) {
            r.MALIYET = costs.value(stock.REFNO).unitCost().toDouble();
            r.AOSY = r.MALIYET * r.AOSATIS;
        }
        total += r.AOSY;
        rows.append(r);
    }
    total = fixed4(total);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const AbcRow& a, const AbcRow& b) { return a.AOSY > b.AOSY; });
    double running = 0;
    for (AbcRow& r : rows) {
        if (total > 0) {
            r.TYORANI = r.AOSY / total * 100;
            running += r.AOSY;
            r.CUMULATIVE = running;
            r.CUMORAN = running / total;
            r.GRUP = abcClass(r.CUMORAN);
        } else {
            r.GRUP = QStringLiteral("A");
        }
    }
    return rows;
}

QList<AbcRow> abcAnalysis(Transaction& tr, int month, int months, const QDate& workDate)
{
    QDate from, to;
    abcPeriod(month, months, workDate, from, to);
    const QList<SalesLine> lines = salesLinesWithCost(tr, from, to);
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
    if (stockRefNo != 0)
        text += QStringLiteral("Stok :") + stockName;
    return text.isEmpty() ? QString() : QStringLiteral(" (") + text + QLatin1Char(')');
}

QList<MonthlySalesRow> monthlySales(Transaction& tr, int year, const SalesCriteria& criteria)
{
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
        const QHash<int, StockSales> sales =
            salesByStock(tr, start, start.addMonths(1).addDays(-1));
        MonthlySalesRow r;
        r.AY = turkishMonthName(month);
        for (const StockListEntry& s : chosen) {
            const auto sold = sales.constFind(s.REFNO);
            if (sold == sales.constEnd())
                continue;
            r.SATMIKTAR += sold->SMIKTARI.toDouble();
            r.SATTUT += sold->turnover().toDouble();
        }
        r.SATMIKTAR = fixed4(r.SATMIKTAR);
        r.SATTUT = fixed4(r.SATTUT);
        rows.append(r);
    }
    return rows;
}

QList<TurnoverSlice> turnoverSplit(Transaction& tr, const QDate& from, const QDate& to,
                                   bool byBrand)
{
    const QHash<int, StockSales> sales = salesByStock(tr, from, to);
    QList<TurnoverSlice> slices;
    for (const StockListEntry& s : stockListEntries(tr)) {
        const auto sold = sales.constFind(s.REFNO);
        if (sold == sales.constEnd())
            continue;
        const QString label = byBrand ? s.MARKAADI : s.GRUPADI;
        auto it = std::find_if(slices.begin(), slices.end(),
                               [&](const TurnoverSlice& x) { return x.label == label; });
        if (it == slices.end())
            slices.append({label, sold->turnover().toDouble()});
        else
            it->TOPTUT += sold->turnover().toDouble();
    }
    std::sort(slices.begin(), slices.end(), [](const TurnoverSlice& a, const TurnoverSlice& b) {
        return turkish::compare(a.label, b.label) < 0;
    });
    for (TurnoverSlice& s : slices)
        s.TOPTUT = fixed4(s.TOPTUT);
    return slices;
}

QList<TurnoverSlice> joinSmallSlices(const QList<TurnoverSlice>& slices, double percent)
{
    double total = 0;
    for (const TurnoverSlice& s : slices)
        total += s.TOPTUT;
    if (percent <= 0 || total <= 0)
        return slices;
    QList<TurnoverSlice> out;
    TurnoverSlice other{QStringLiteral("Diğer"), 0};
    bool joined = false;
    for (const TurnoverSlice& s : slices) {
        if (s.TOPTUT / total * 100 < percent) {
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
