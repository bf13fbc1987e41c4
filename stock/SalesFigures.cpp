/*
 * Sums sales lines of STKHAREKET by stock and gives each sales line a cost from the receipts that
 * came before it. A line's value is kept as an exact integer with a decimal scale, and the
 * per-stock sales totals and receipt sums add those values before rounding. salesLinesWithCost
 * first reads all its lines, then asks one ReceiptsBefore object for the cost of each, and
 * costSumsByStock groups lines that already have their cost.
 */
#include "stock/SalesFigures.h"

#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "stock/StockCost.h"
#include "stock/StockKinds.h"

#include <stdexcept>

namespace {

// The sales condition on STKHAREKET H with the kinds bound as :K1..:K3.
QString salesSql()
{
    return QStringLiteral("H.TIPI = 'Ç' AND H.EVRAKTIPI IN (:K1, :K2, :K3)");
}

void bindSalesKinds(db::Query& q)
{
    // The first kind is bound to K1, the second to K2 and so on. salesKinds() must return exactly
    // as many entries as salesSql() has placeholders, so a further kind needs a change in both.
    const QStringList kinds = stock::salesKinds();
    for (int i = 0; i < kinds.size(); ++i)
        q.bind(QStringLiteral("K%1").arg(i + 1), kinds[i]);
}

} // namespace

namespace salesfigures {

stock::ExactValue keptValue(const db::Decimal& quantity, const db::Decimal& price,
                            const db::ExactDouble& discount)
{
    // (1 - discount / 100) as kept / (100 x 10^places), every digit of the percentage.
    const core::KeptShare share = core::keptShare(discount);
    // The cast on the first factor makes the whole product 128 bits wide; casting the result would
    // come too late. The scale adds up from both decimals and the share: a discount of 12.5 with
    // one place is kept 875 over 10^3, so 2 x 10 becomes 17.5.
    return stock::ExactValue(static_cast<__int128>(quantity.units()) * price.units(),
                             2 * db::Decimal::Places)
        .times(share.kept, 2 + discount.places());
}

db::Decimal roundedValue(const stock::ExactValue& value, int places)
{
    return value.rounded(places);
}

} // namespace salesfigures

namespace stock {

QStringList salesKinds()
{
    return {stockkind::satisIrsaliyesi(), stockkind::satisFaturasi(),
            stockkind::faturalasmisSatisIrsaliyesi()};
}

QStringList purchaseKinds()
{
    return {stockkind::alisIrsaliyesi(), stockkind::alisFaturasi(),
            stockkind::faturalasmisAlisIrsaliyesi()};
}

QList<StockListEntry> stockListEntries(db::Transaction& tr)
{
    QList<StockListEntry> out;
    // REFNO breaks ties between cards of the same name, so their order stays the same from call to
    // call. The fields are read by position below and depend on this column order.
    db::Query q(tr, QStringLiteral("SELECT REFNO, STOKADI, GRUPADI, MARKAADI FROM STKLIST "
                                   "ORDER BY STOKADI, REFNO"));
    q.exec();
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString()});
    return out;
}

QHash<int, StockSales> salesByStock(db::Transaction& tr, const QDate& from, const QDate& to)
{
    // The lines are summed here, not by the server: its sums of binary products carry residues
    // and would round a second time.
    QHash<int, StockSales> out;
    // BETWEEN includes both the first and the last day.
    db::Query q(tr,
                QStringLiteral("SELECT H.STOKREFNO, H.MIKTAR, H.BFIYAT, H.ISKONTO, H.MIKTARHESAP "
                               "FROM STKHAREKET H WHERE ") +
                    salesSql() +
                    QStringLiteral(" AND H.EVRAKTARIHI BETWEEN :BAS AND :SON "
                                   "AND H.STOKREFNO IS NOT NULL"));
    bindSalesKinds(q);
    q.bind(QStringLiteral("BAS"), from).bind(QStringLiteral("SON"), to);
    q.exec();
    while (q.next()) {
        // operator[] creates the entry at a stock's first line, so a stock without sales in the
        // period is absent from the result rather than present with zeros.
        StockSales& s = out[q.value(0).toInt()];
        s.STOKREFNO = q.value(0).toInt();
        const db::Decimal quantity = db::Decimal::fromVariant(q.value(1));
        // A formula quantity's line counts with the amount the document gave it.
        const core::LineFactors line = core::storedLineFactors(
            db::ExactDouble::fromVariant(q.value(2)), quantity, q.value(4).toString());
        const db::ExactDouble discount = db::ExactDouble::fromVariant(q.value(3));
        s.SMIKTARI += quantity;
        s.exactQuantity += core::exactStoredQuantity(quantity, q.value(4).toString());
        // Only a discount above 0 puts a line in the discounted sum. A line with an empty, zero or
        // negative one goes to the normal sum at its full value.
        if (discount.sign() > 0)
            s.discountedExact += salesfigures::keptValue(line.quantity, line.price, discount);
        else
            s.normalExact += salesfigures::keptValue(line.quantity, line.price, 0);
    }
    // Rounded once per stock, after all lines are in. At four places, two lines worth 0.00004 each
    // give 0.0001 here, while rounding each line would give 0.
    for (StockSales& s : out) {
        s.TOPISKONTOLU = salesfigures::roundedValue(s.discountedExact, db::Decimal::Places);
        s.TOPNORMAL = salesfigures::roundedValue(s.normalExact, db::Decimal::Places);
    }
    return out;
}

ReceiptsBefore::ReceiptsBefore(db::Transaction& tr)
    : query_(std::make_unique<db::Query>(
          tr, QStringLiteral("SELECT MIKTAR, BFIYAT, ISKONTO, MIKTARHESAP FROM STKHAREKET "
                             "WHERE STOKREFNO = :REFNO AND ") +
                  stockcost::receiptCondition() +
                  QStringLiteral(" AND (EVRAKTARIHI < :TARIH OR (EVRAKTARIHI = :TARIH AND "
                                 "REFNO < :HRKREFNO))")))
{
}

// std::unique_ptr needs the complete db::Query type to delete it, and db/Query.h is included here.
ReceiptsBefore::~ReceiptsBefore() = default;

ReceiptsBefore::Sums ReceiptsBefore::of(const QDate& day, int movementRefNo, int stockRefNo)
{
    query_->bind(QStringLiteral("REFNO"), stockRefNo);
    query_->bind(QStringLiteral("TARIH"), day);
    query_->bind(QStringLiteral("HRKREFNO"), movementRefNo);
    query_->exec();
    // The receipts are summed here rather than by the server: its sums of binary products
    // carry residues that decide a half kuruş of the unit price.
    Sums s;
    while (query_->next()) {
        const db::Decimal quantity = db::Decimal::fromVariant(query_->value(0));
        // A formula quantity's receipt counts with the amount the document gave it.
        const core::LineFactors line = core::storedLineFactors(
            db::ExactDouble::fromVariant(query_->value(1)), quantity, query_->value(3).toString());
        // A DOUBLE PRECISION percentage keeps every digit it holds; empty reads as 0.
        const db::ExactDouble discount = db::ExactDouble::fromVariant(query_->value(2));
        s.TOPGIRMIK += quantity;
        s.exactQuantity += core::exactStoredQuantity(quantity, query_->value(3).toString());
        s.value += salesfigures::keptValue(line.quantity, line.price, discount);
    }
    // Ends this result set so that the next call can bind and execute the same query again.
    query_->close();
    return s;
}

db::Decimal ReceiptsBefore::lineCost(const SalesLine& line)
{
    const Sums s = of(line.EVRAKTARIHI, line.REFNO, line.STOKREFNO);
    // Without receipts both sums are 0 and the cost is 0. The stored and exact quantities can
    // differ for formula lines, so the second test is needed to keep the divisor below above zero.
    if (s.TOPGIRMIK <= 0)
        return db::Decimal();
    if (s.exactQuantity <= db::Rate())
        return db::Decimal();
    // The mean receipt price to hundredths (one quotient of the exact values and the exact
    // quantities they were computed from), times the line's exact quantity, rounded once:
    // value (10^-p) / quantity (10^-6) in hundredths is value units x 10^(8 - p) / quantity
    // units.
    const int shift = 8 - s.value.places();
    // A negative shift scales the divisor up instead of cutting digits off the value. For a value
    // of 10 with p = 10 and a quantity of 4, the shift is -2: 10^11 / (4 x 10^6 x 100) = 250
    // hundredths, a price of 2.50. A line of 3 then costs 7.50.
    const __int128 hundredths = decimalmath::divideHalfUp(
        shift >= 0 ? s.value.units() * decimalmath::pow10(shift) : s.value.units(),
        static_cast<__int128>(s.exactQuantity.units()) *
            (shift >= 0 ? 1 : decimalmath::pow10(-shift)));
    return db::Decimal::mulDiv(db::Decimal::fromHundredths(decimalmath::narrow(hundredths)),
                               core::exactStoredQuantity(line.MIKTAR, line.MIKTARHESAP),
                               db::Decimal(1));
}

QList<SalesLine> salesLinesWithCost(db::Transaction& tr, const QDate& from, const QDate& to)
{
    QList<SalesLine> lines;
    {
        db::Query q(tr, QStringLiteral("SELECT H.REFNO, H.STOKREFNO, H.EVRAKTARIHI, H.MIKTAR, "
                                       "H.BFIYAT, H.ISKONTO, H.MIKTARHESAP "
                                       "FROM STKHAREKET H WHERE ") +
                            salesSql() +
                            QStringLiteral(" AND H.EVRAKTARIHI BETWEEN :BAS AND :SON "
                                           "AND H.STOKREFNO IS NOT NULL "
                                           "ORDER BY H.EVRAKTARIHI, H.REFNO"));
        bindSalesKinds(q);
        q.bind(QStringLiteral("BAS"), from).bind(QStringLiteral("SON"), to);
        q.exec();
        while (q.next()) {
            SalesLine l;
            l.REFNO = q.value(0).toInt();
            l.STOKREFNO = q.value(1).toInt();
            l.EVRAKTARIHI = q.value(2).toDate();
            l.MIKTAR = db::Decimal::fromVariant(q.value(3));
            l.BFIYAT = db::ExactDouble::fromVariant(q.value(4));
            l.ISKONTO = db::ExactDouble::fromVariant(q.value(5));
            l.MIKTARHESAP = q.value(6).toString();
            lines.append(l);
        }
    }
    ReceiptsBefore receipts(tr);
    // Each cost depends on the receipts alone; earlier sales do not reduce them, so the lines
    // could be costed in any order.
    for (SalesLine& l : lines)
        l.MALIYET = receipts.lineCost(l);
    return lines;
}

db::Decimal LineCostSums::unitCost() const
{
    // The stored quantity decides whether there is a unit cost at all. The exact quantity is then
    // the preferred divisor, and the stored one steps in when the exact sum is zero. A cost of 10
    // over 3 gives 3.33.
    if (quantity.isZero())
        return db::Decimal();
    if (!exactQuantity.isZero())
        return db::Decimal::mulDiv(cost, db::Decimal(1), exactQuantity, 2);
    return db::Decimal::mulDiv(cost, 1, quantity, 2);
}

QHash<int, LineCostSums> costSumsByStock(const QList<SalesLine>& lines)
{
    QHash<int, LineCostSums> out;
    for (const SalesLine& l : lines) {
        LineCostSums& s = out[l.STOKREFNO];
        // Adds line costs that lineCost has already rounded, so the lines must come from
        // salesLinesWithCost or have MALIYET set in some other way.
        s.cost += l.MALIYET;
        s.quantity += l.MIKTAR;
        s.exactQuantity += core::exactStoredQuantity(l.MIKTAR, l.MIKTARHESAP);
    }
    return out;
}

} // namespace stock
