#include "stock/StockCost.h"

#include "core/Rounding.h"
#include "db/Query.h"
#include "stock/StockKinds.h"

#include <QHash>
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
    return std::round((sum + value) * 10000.0) / 10000.0;
}

double hundredths(long double value)
{
    return static_cast<double>(RoundToHundredths(value)) / 100.0;
}

} // namespace

double receiptValue(const CostReceipt& r)
{
    return partValue(r, r.MIKTAR);
}

double partValue(const CostReceipt& r, double quantity)
{
    if (r.ISKONTO > 0)
        return hundredths(static_cast<long double>(r.BFIYAT) * quantity * (1 - r.ISKONTO / 100));
    return hundredths(static_cast<long double>(r.BFIYAT) * quantity);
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
    double q = 0;
    double v = 0;
    for (const CostReceipt& r : receipts) {
        q = addFixed4(q, r.MIKTAR);
        v = addFixed4(v, receiptValue(r));
    }
    double c = 0;
    if (method == CostMethod::Average) {
        c = q != 0 ? issued * (v / q) : 0;
    } else {
        double consumed = 0;
        for (const CostReceipt& r : receipts) {
            if (!(issued > consumed))
                break;
            if (consumed + r.MIKTAR <= issued)
                c += receiptValue(r);
            else
                c += partValue(r, issued - consumed);
            consumed += r.MIKTAR;
        }
    }
    row.TOPGIRMIK = q;
    row.TOPGIRMAL = v;
    row.TOPCIKMIK = issued;
    row.TOPCIKMAL = c;
    row.TOPKALMIK = q - issued;
    row.TOPKALMAL = v - c;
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
