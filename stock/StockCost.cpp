#include "stock/StockCost.h"

#include "core/Rounding.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "stock/StockKinds.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace stockcost {

namespace {

bool isConsignment(const QString& evrakTipi)
{
    return evrakTipi == stockkind::konsinyeGiris() || evrakTipi == stockkind::konsinyeCikis();
}

QString condition(const QString& alias, const QString& tipi)
{
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("(%1TIPI = '%2' AND %1EVRAKTIPI NOT IN ('%3', '%4'))")
        .arg(p, tipi, stockkind::konsinyeGiris(), stockkind::konsinyeCikis());
}

} // namespace

bool countsAsReceipt(const QString& tipi, const QString& evrakTipi)
{
    return tipi == stockkind::in() && !isConsignment(evrakTipi);
}

bool countsAsIssue(const QString& tipi, const QString& evrakTipi)
{
    return tipi == stockkind::out() && !isConsignment(evrakTipi);
}

QString receiptCondition(const QString& alias)
{
    return condition(alias, stockkind::in());
}

QString issueCondition(const QString& alias)
{
    return condition(alias, stockkind::out());
}

} // namespace stockcost

namespace {

// Sums are kept as fixed-point values with four decimals, rounded after each addition.
double addFixed4(double sum, double value)
{
    return (Decimal::fromDouble(sum) + Decimal::fromDouble(value)).toDouble();
}

} // namespace

double receiptValue(const CostReceipt& r)
{
    return partValue(r, r.MIKTAR);
}

double partValue(const CostReceipt& r, double quantity)
{
    // price x quantity x (100 - discount) / 100, exact until the one rounding to hundredths.
    const Decimal kept = r.ISKONTO > 0 ? Decimal(100) - Decimal::fromDouble(r.ISKONTO) : 100;
    return Decimal::mulMulDiv(Decimal::fromDouble(r.BFIYAT), Decimal::fromDouble(quantity), kept,
                              100, 2)
        .toDouble();
}

std::optional<double> StockCostRow::unitCost() const
{
    if (TOPKALMIK == 0)
        return std::nullopt;
    return TOPKALMAL / TOPKALMIK;
}

double StockCostRow::averageReceiptPrice() const
{
    return TOPGIRMIK != 0 ? TOPGIRMAL / TOPGIRMIK : 0.0;
}

StockCostRow computeCost(const QVector<CostReceipt>& receipts, double issued, CostMethod method)
{
    StockCostRow row;
    Decimal q;
    Decimal v;
    for (const CostReceipt& r : receipts) {
        q += Decimal::fromDouble(r.MIKTAR);
        v += Decimal::fromDouble(receiptValue(r));
    }
    const Decimal out = Decimal::fromDouble(issued);
    Decimal c;
    if (method == CostMethod::Average) {
        c = q != Decimal() ? Decimal::mulDiv(out, v, q) : Decimal();
    } else {
        Decimal consumed;
        for (const CostReceipt& r : receipts) {
            if (!(out > consumed))
                break;
            const Decimal m = Decimal::fromDouble(r.MIKTAR);
            if (consumed + m <= out)
                c += Decimal::fromDouble(receiptValue(r));
            else
                c += Decimal::fromDouble(partValue(r, (out - consumed).toDouble()));
            consumed += m;
        }
    }
    row.TOPGIRMIK = q.toDouble();
    row.TOPGIRMAL = v.toDouble();
    row.TOPCIKMIK = out.toDouble();
    row.TOPCIKMAL = c.toDouble();
    row.TOPKALMIK = (q - out).toDouble();
    row.TOPKALMAL = (v - c).toDouble();
    return row;
}

QList<StockCostRow> stockCosts(Transaction& tr, int stockRefNo, const QDate& date,
                               CostMethod method)
{
    // Three statements for the whole run rather than a pair per stock: the cards, every
    // receipt in the order FIFO consumes them, and the issued sums.
    const QString oneStock =
        stockRefNo > 0 ? QStringLiteral(" AND H.STOKREFNO = :REFNO") : QString();
    QVariantMap params{{QStringLiteral("TARIH"), date}};
    if (stockRefNo > 0)
        params.insert(QStringLiteral("REFNO"), stockRefNo);

    QHash<int, QVector<CostReceipt>> receipts;
    for (const QVariantMap& r : Query::rows(
             tr,
             QStringLiteral("SELECT H.STOKREFNO, H.MIKTAR, H.BFIYAT, H.ISKONTO FROM STKHAREKET H "
                            "WHERE %1 AND H.EVRAKTARIHI <= :TARIH%2 "
                            "ORDER BY H.STOKREFNO, H.EVRAKTARIHI, H.EVRAKREFNO, H.REFNO")
                 .arg(stockcost::receiptCondition(QStringLiteral("H")), oneStock),
             params)) {
        CostReceipt c;
        c.MIKTAR = r.value(QStringLiteral("MIKTAR")).toDouble();
        c.BFIYAT = r.value(QStringLiteral("BFIYAT")).toDouble();
        c.ISKONTO = r.value(QStringLiteral("ISKONTO")).toDouble();
        receipts[r.value(QStringLiteral("STOKREFNO")).toInt()].append(c);
    }
    QHash<int, double> issued;
    for (const QVariantMap& r :
         Query::rows(tr,
                     QStringLiteral("SELECT H.STOKREFNO, SUM(H.MIKTAR) AS CIKAN FROM STKHAREKET H "
                                    "WHERE %1 AND H.EVRAKTARIHI <= :TARIH%2 GROUP BY H.STOKREFNO")
                         .arg(stockcost::issueCondition(QStringLiteral("H")), oneStock),
                     params))
        issued.insert(r.value(QStringLiteral("STOKREFNO")).toInt(),
                      r.value(QStringLiteral("CIKAN")).toDouble());

    QList<StockCostRow> rows;
    QVariantMap cardParams;
    if (stockRefNo > 0)
        cardParams.insert(QStringLiteral("REFNO"), stockRefNo);
    for (const QVariantMap& s : Query::rows(
             tr,
             QStringLiteral("SELECT STOK.REFNO, STOK.STOKADI, STKGRP.GRUPADI, STKMRK.MARKAADI "
                            "FROM STOK LEFT OUTER JOIN STKGRP ON STKGRP.REFNO = STOK.GRUPREFNO "
                            "LEFT OUTER JOIN STKMRK ON STKMRK.REFNO = STOK.MARKAREFNO%1 "
                            "ORDER BY STOK.STOKADI, STOK.REFNO")
                 .arg(stockRefNo > 0 ? QStringLiteral(" WHERE STOK.REFNO = :REFNO") : QString()),
             cardParams)) {
        const int key = s.value(QStringLiteral("REFNO")).toInt();
        StockCostRow row = computeCost(receipts.value(key), issued.value(key), method);
        row.STOKREFNO = key;
        row.STOK = s.value(QStringLiteral("STOKADI")).toString();
        row.GRUP = s.value(QStringLiteral("GRUPADI")).toString();
        row.MARKA = s.value(QStringLiteral("MARKAADI")).toString();
        rows.append(row);
    }
    return rows;
}

StockCostRow stockCost(Transaction& tr, int stockRefNo, const QDate& date, CostMethod method)
{
    const QList<StockCostRow> rows = stockCosts(tr, stockRefNo, date, method);
    if (!rows.isEmpty())
        return rows.first();
    StockCostRow row;
    row.STOKREFNO = stockRefNo;
    return row;
}

std::optional<double> averageUnitCost(Transaction& tr, int stockRefNo, const QDate& date)
{
    if (stockRefNo <= 0)
        return std::nullopt;
    return stockCost(tr, stockRefNo, date, CostMethod::Average).unitCost();
}

std::optional<double> averageUnitCost(Transaction& tr, int stockRefNo, const QDate& date,
                                      const LeftOutDocument& leftOut)
{
    if (leftOut.EVRAKREFNO <= 0 || leftOut.kinds.isEmpty())
        return averageUnitCost(tr, stockRefNo, date);
    if (stockRefNo <= 0)
        return std::nullopt;
    QVariantMap params{{QStringLiteral("TARIH"), date},
                       {QStringLiteral("REFNO"), stockRefNo},
                       {QStringLiteral("DOC"), leftOut.EVRAKREFNO}};
    QStringList markers;
    for (int i = 0; i < leftOut.kinds.size(); ++i) {
        markers << QStringLiteral(":K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), leftOut.kinds[i]);
    }
    const QString notOwn = QStringLiteral(" AND NOT (H.EVRAKREFNO = :DOC AND H.EVRAKTIPI IN (%1))")
                               .arg(markers.join(QLatin1Char(',')));
    QVector<CostReceipt> receipts;
    for (const QVariantMap& r : Query::rows(
             tr,
             QStringLiteral("SELECT H.MIKTAR, H.BFIYAT, H.ISKONTO FROM STKHAREKET H WHERE %1 AND "
                            "H.EVRAKTARIHI <= :TARIH AND H.STOKREFNO = :REFNO%2 "
                            "ORDER BY H.EVRAKTARIHI, H.EVRAKREFNO, H.REFNO")
                 .arg(stockcost::receiptCondition(QStringLiteral("H")), notOwn),
             params)) {
        CostReceipt c;
        c.MIKTAR = r.value(QStringLiteral("MIKTAR")).toDouble();
        c.BFIYAT = r.value(QStringLiteral("BFIYAT")).toDouble();
        c.ISKONTO = r.value(QStringLiteral("ISKONTO")).toDouble();
        receipts.append(c);
    }
    const double issued =
        Query::scalar(tr,
                      QStringLiteral("SELECT SUM(H.MIKTAR) FROM STKHAREKET H WHERE %1 AND "
                                     "H.EVRAKTARIHI <= :TARIH AND H.STOKREFNO = :REFNO%2")
                          .arg(stockcost::issueCondition(QStringLiteral("H")), notOwn),
                      params)
            .toDouble();
    return computeCost(receipts, issued, CostMethod::Average).unitCost();
}

std::optional<double> productionUnitCost(Transaction& tr, int stockRefNo, const QDate& date)
{
    if (stockRefNo <= 0)
        return std::nullopt;
    const StockCostRow row = stockCost(tr, stockRefNo, date, CostMethod::Average);
    if (row.TOPKALMIK > 0)
        return row.unitCost();
    if (row.TOPGIRMIK > 0)
        return row.averageReceiptPrice();
    return std::nullopt;
}

QHash<int, double> lastReceiptPrices(Transaction& tr, const QDate& date)
{
    // Read in ascending order, each stock's later line replaces its earlier one.
    QHash<int, double> prices;
    Query q(tr, QStringLiteral("SELECT H.STOKREFNO, H.BFIYAT, H.ISKONTO FROM STKHAREKET H "
                               "WHERE %1 AND H.BFIYAT > 0 AND H.EVRAKTARIHI <= :TARIH "
                               "AND H.STOKREFNO IS NOT NULL "
                               "ORDER BY H.STOKREFNO, H.EVRAKTARIHI, H.REFNO")
                    .arg(stockcost::receiptCondition(QStringLiteral("H"))));
    q.bind(QStringLiteral("TARIH"), date);
    q.exec();
    while (q.next()) {
        const double price = q.value(1).toDouble();
        const double discount = q.value(2).toDouble();
        prices.insert(q.value(0).toInt(), discount > 0 ? price * (1 - discount / 100) : price);
    }
    return prices;
}

bool StockCostFilter::matches(const StockCostRow& row) const
{
    return (group.isEmpty() || row.GRUP == group) && (brand.isEmpty() || row.MARKA == brand);
}

StockCostTotals costTotals(const QList<StockCostRow>& rows, const StockCostFilter& filter)
{
    StockCostTotals t;
    for (const StockCostRow& r : rows) {
        if (!filter.matches(r))
            continue;
        t.received += r.TOPGIRMAL;
        t.issued += r.TOPCIKMAL;
    }
    return t;
}

void ReceiptHistory::append(const QDate& date, const CostReceipt& receipt)
{
    const double q = quantityUpTo_.isEmpty() ? 0 : quantityUpTo_.last();
    const double v = valueUpTo_.isEmpty() ? 0 : valueUpTo_.last();
    dates_.append(date);
    receipts_.append(receipt);
    // The same fixed-point sums as computeCost, so the average matches the cost report's.
    quantityUpTo_.append(addFixed4(q, receipt.MIKTAR));
    valueUpTo_.append(addFixed4(v, receiptValue(receipt)));
}

int ReceiptHistory::countUpTo(const QDate& date) const
{
    return static_cast<int>(std::upper_bound(dates_.cbegin(), dates_.cend(), date) -
                            dates_.cbegin());
}

QVector<ReceiptHistory::Part> ReceiptHistory::fifoParts(int count, double issuedBefore,
                                                        double quantity) const
{
    QVector<Part> parts;
    count = std::min(count, static_cast<int>(receipts_.size()));
    if (count <= 0 || !(quantity > 0))
        return parts;
    const double used = addFixed4(0, issuedBefore);
    // Receipts whose running total stays within what was issued before are used up; a binary
    // search finds the first one that is not, so a long history is not walked for every line.
    const auto end = quantityUpTo_.cbegin() + count;
    int i = static_cast<int>(std::upper_bound(quantityUpTo_.cbegin(), end, used) -
                             quantityUpTo_.cbegin());
    double need = quantity;
    for (bool first = true; i < count && need > 0; ++i, first = false) {
        const double before = i == 0 ? 0 : quantityUpTo_[i - 1];
        const double offered = first ? addFixed4(receipts_[i].MIKTAR, -std::max(0.0, used - before))
                                     : receipts_[i].MIKTAR;
        if (!(offered > 0))
            continue;
        const double taken = std::min(offered, need);
        parts.append({i, taken});
        need = addFixed4(need, -taken);
    }
    return parts;
}

double ReceiptHistory::fifoCost(int count, double issuedBefore, double quantity) const
{
    double cost = 0;
    for (const Part& p : fifoParts(count, issuedBefore, quantity))
        cost += partValue(receipts_[p.receipt], p.quantity);
    return cost;
}

double ReceiptHistory::averageCost(int count, double quantity) const
{
    count = std::min(count, static_cast<int>(receipts_.size()));
    if (count <= 0)
        return 0;
    const double q = quantityUpTo_[count - 1];
    return q != 0 ? quantity * (valueUpTo_[count - 1] / q) : 0;
}

void IssueHistory::append(const QDate& date, int documentKey, double quantity)
{
    const double before = issues_.isEmpty() ? 0 : issues_.last().quantityUpTo;
    issues_.append({date, documentKey, addFixed4(before, quantity)});
}

double IssueHistory::issuedBefore(const QDate& date, int documentKey) const
{
    const auto it =
        std::lower_bound(issues_.cbegin(), issues_.cend(), std::pair(date, documentKey),
                         [](const Issue& issue, const std::pair<QDate, int>& key) {
                             return issue.date < key.first ||
                                    (issue.date == key.first && issue.documentKey < key.second);
                         });
    return it == issues_.cbegin() ? 0 : (it - 1)->quantityUpTo;
}
