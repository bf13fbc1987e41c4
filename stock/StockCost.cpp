#include "stock/StockCost.h"

#include "core/AmountOverflow.h"
#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "stock/StockDocKind.h"
#include "stock/StockKinds.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

namespace stockcost {

namespace {

bool isConsignment(const QString& evrakTipi)
{
    const std::optional<stock::DocKind> kind = stock::docKindOf(evrakTipi);
    return kind && stock::isConsignmentKind(*kind);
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

// Exact values are counts of 10^-places in 128 bits.
using Fine = __int128;

Fine checkedProduct(Fine a, Fine b)
{
    Fine product;
    if (__builtin_mul_overflow(a, b, &product))
        throw std::overflow_error("Decimal value out of range");
    return product;
}

Fine checkedSum(Fine a, Fine b)
{
    Fine sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw std::overflow_error("Decimal value out of range");
    return sum;
}

// 10^n for the places of an exact value; beyond 38 it is no 128-bit count.
Fine pow10Checked(int n)
{
    if (n < 0 || n > 38)
        throw std::overflow_error("Decimal value out of range");
    return decimalmath::pow10(n);
}

db::Decimal readDecimal(const QVariantMap& row, const char* column)
{
    return db::Decimal::fromVariant(row.value(QLatin1String(column)));
}

// The discount percentage is a DOUBLE PRECISION column: it keeps every digit it holds (a
// general discount typed as an amount gives each line a percentage such as 1.2345678).
db::ExactDouble readPercent(const QVariant& value)
{
    return db::ExactDouble::fromVariant(value);
}

stock::CostReceipt receiptOf(const QVariantMap& row)
{
    return stock::storedReceipt(readDecimal(row, "MIKTAR"),
                                db::ExactDouble::fromVariant(row.value(QStringLiteral("BFIYAT"))),
                                readPercent(row.value(QStringLiteral("ISKONTO"))),
                                row.value(QStringLiteral("MIKTARHESAP")).toString());
}

// The quantity issued, as stored and as exactly as it is known (each formula line's exact
// result).
struct Issued
{
    db::Decimal stored;
    db::Rate exact;
};

// The issued quantities per stock of the rows that `where` (on STKHAREKET H) selects. The server
// sums the lines without a formula; lines with one are grouped by formula and stored quantity,
// which decide their exact quantity, so the rows are still read in one pass.
QHash<int, Issued> issuedByStock(db::Transaction& tr, const QString& where, const QString& plan,
                                 const QVariantMap& params)
{
    const QString formula = QStringLiteral("COALESCE(H.MIKTARHESAP, '')");
    const QString perLine =
        QStringLiteral("CASE WHEN %1 = '' THEN 0 ELSE H.MIKTAR END").arg(formula);
    QHash<int, Issued> out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT H.STOKREFNO, %1 AS HESAP, %2 AS BIRIM, SUM(H.MIKTAR) AS CIKAN, "
                            "COUNT(*) AS ADET FROM STKHAREKET H WHERE %3 "
                            "GROUP BY H.STOKREFNO, %1, %2%4")
                 .arg(formula, perLine, where, plan),
             params)) {
        Issued& issued = out[r.value(QStringLiteral("STOKREFNO")).toInt()];
        const db::Decimal sum = readDecimal(r, "CIKAN");
        issued.stored += sum;
        const QString text = r.value(QStringLiteral("HESAP")).toString();
        if (text.isEmpty()) {
            issued.exact += sum;
            continue;
        }
        // Every line of the group has this formula and this stored quantity.
        const db::Rate one = core::exactStoredQuantity(readDecimal(r, "BIRIM"), text);
        qint64 units = 0;
        if (__builtin_mul_overflow(one.units(), r.value(QStringLiteral("ADET")).toLongLong(),
                                   &units))
            throw std::overflow_error("Decimal value out of range");
        issued.exact += db::Rate::fromUnits(units);
    }
    return out;
}

} // namespace

namespace stock {

ExactValue::ExactValue(__int128 units, int places) : units_(units), places_(places)
{
    if (places_ < 0 || places_ > 38)
        throw std::overflow_error("Decimal value out of range");
    while (places_ > 0 && units_ % 10 == 0) {
        units_ /= 10;
        --places_;
    }
    if (units_ == 0)
        places_ = 0;
}

ExactValue& ExactValue::operator+=(const ExactValue& other)
{
    const int places = std::max(places_, other.places_);
    *this =
        ExactValue(checkedSum(checkedProduct(units_, pow10Checked(places - places_)),
                              checkedProduct(other.units_, pow10Checked(places - other.places_))),
                   places);
    return *this;
}

ExactValue ExactValue::times(__int128 factor, int factorPlaces) const
{
    return ExactValue(checkedProduct(units_, factor), places_ + factorPlaces);
}

__int128 ExactValue::roundedUnits(int places) const
{
    if (places >= places_)
        return checkedProduct(units_, pow10Checked(places - places_));
    return decimalmath::divideHalfUp(units_, pow10Checked(places_ - places));
}

db::Decimal ExactValue::rounded(int places) const
{
    return db::Decimal::fromScaled(decimalmath::narrow(roundedUnits(places)), places);
}

CostReceipt storedReceipt(const db::Decimal& quantity, const db::ExactDouble& price,
                          const db::ExactDouble& discount, const QString& formula)
{
    // A price of more than four decimals (derived from a typed amount) is kept whole: a part of
    // the line is priced with it.
    const std::optional<db::ExactDouble> exactPrice =
        price.rounded() != price ? std::optional(price) : std::nullopt;
    const std::optional<db::Decimal> amount = core::storedFormulaAmount(price, quantity, formula);
    if (amount)
        return {quantity,
                price.rounded(),
                discount,
                amount,
                core::exactStoredQuantity(quantity, formula),
                exactPrice};
    // Such a price's whole line is carried by the amount the document gave it, as a formula's
    // line is.
    if (exactPrice)
        return {quantity,           price.rounded(), discount, price.times(quantity),
                db::Rate(quantity), exactPrice};
    return {quantity, price.rounded(), discount};
}

db::Rate exactReceiptQuantity(const CostReceipt& r)
{
    return r.formulaQuantity ? *r.formulaQuantity : db::Rate(r.MIKTAR);
}

ExactValue grossValue(const CostReceipt& r, const db::Decimal& quantity)
{
    if (r.formulaAmount && quantity == r.MIKTAR)
        return ExactValue(r.formulaAmount->units(), db::Decimal::Places);
    if (r.exactPrice)
        return ExactValue(checkedProduct(quantity.units(), r.exactPrice->digits()),
                          db::Decimal::Places + r.exactPrice->places());
    return ExactValue(checkedProduct(quantity.units(), r.BFIYAT.units()), 2 * db::Decimal::Places);
}

ExactValue netValue(const CostReceipt& r, const db::Decimal& quantity)
{
    // A discount of d percent keeps (100 - d) / 100 of the price, exactly with every digit the
    // percentage has.
    if (!(r.ISKONTO.sign() > 0))
        return grossValue(r, quantity);
    const core::KeptShare share = core::keptShare(r.ISKONTO);
    return grossValue(r, quantity).times(share.kept, 2 + r.ISKONTO.places());
}

db::Decimal receiptValue(const CostReceipt& r)
{
    return partValue(r, r.MIKTAR);
}

db::Decimal partValue(const CostReceipt& r, const db::Decimal& quantity)
{
    return netValue(r, quantity).rounded(2);
}

db::Decimal netReceiptPrice(const CostReceipt& r)
{
    // The unit price: one unit of the price, never a formula line's whole amount.
    CostReceipt unit{1, r.BFIYAT, r.ISKONTO};
    unit.exactPrice = r.exactPrice;
    return netValue(unit, 1).rounded(db::Decimal::Places);
}

namespace {

// value / quantity rounded once to four decimals; the exact quantity divides while it is known
// (not 0), else the stored one.
db::Decimal unitValue(const db::Decimal& value, const db::Decimal& quantity, const db::Rate& exact)
{
    if (!exact.isZero())
        return db::Decimal::mulDiv(value, db::Decimal(1), exact);
    return value / quantity;
}

} // namespace

std::optional<db::Decimal> StockCostRow::unitCost() const
{
    return core::refusingOverflow([&]() -> std::optional<db::Decimal> {
        if (TOPKALMIK.isZero())
            return std::nullopt;
        return unitValue(TOPKALMAL, TOPKALMIK, exactRemaining);
    });
}

db::Decimal StockCostRow::averageReceiptPrice() const
{
    return core::refusingOverflow([&]() -> db::Decimal {
        return TOPGIRMIK.isZero() ? db::Decimal() : unitValue(TOPGIRMAL, TOPGIRMIK, exactReceived);
    });
}

db::ExactDouble StockCostRow::averageReceiptPriceKept() const
{
    if (TOPGIRMIK.isZero())
        return {};
    // value units (10^-4) over quantity units (10^-4, or 10^-6 for an exact quantity)
    if (!exactReceived.isZero())
        return db::ExactDouble::ofQuotient(static_cast<__int128>(TOPGIRMAL.units()) *
                                               (db::Rate::Scale / db::Decimal::Scale),
                                           exactReceived.units(), 0);
    return db::ExactDouble::ofQuotient(TOPGIRMAL.units(), TOPGIRMIK.units(), 0);
}

StockCostRow computeCost(const QVector<CostReceipt>& receipts, const db::Decimal& issued,
                         core::CostMethod method)
{
    return computeCost(receipts, issued, issued, method);
}

StockCostRow computeCost(const QVector<CostReceipt>& receipts, const db::Decimal& issued,
                         const db::Rate& exactIssued, core::CostMethod method)
{
    return core::refusingOverflow([&]() -> StockCostRow {
        // The sums are fixed point with four (six) decimals; adding such values is exact, so the
        // rounding after each addition never changes them.
        StockCostRow row;
        db::Decimal q;
        db::Rate exactQ;
        db::Decimal v;
        for (const CostReceipt& r : receipts) {
            q += r.MIKTAR;
            exactQ += exactReceiptQuantity(r);
            v += receiptValue(r);
        }
        db::Decimal c;
        if (method == core::CostMethod::Average) {
            // The values of formula lines are their exact results x price: the quantities that
            // share them out are those results too, one quotient rounded once.
            c = exactQ.isZero() ? db::Decimal() : db::Decimal::mulDiv(exactIssued, v, exactQ);
        } else {
            db::Decimal consumed;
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
        row.exactReceived = exactQ;
        row.exactRemaining = exactQ - exactIssued;
        return row;
    });
}

QList<StockCostRow> stockCosts(db::Transaction& tr, int stockRefNo, const QDate& date,
                               core::CostMethod method)
{
    return core::refusingOverflow([&]() -> QList<StockCostRow> {
        // Three statements for the whole run rather than a pair per stock: the cards, every
        // receipt in the order FIFO consumes them, and the issued sums.
        const QString oneStock =
            stockRefNo > 0 ? QStringLiteral(" AND H.STOKREFNO = :REFNO") : QString();
        QVariantMap params{{QStringLiteral("TARIH"), date}};
        if (stockRefNo > 0)
            params.insert(QStringLiteral("REFNO"), stockRefNo);

        QHash<int, QVector<CostReceipt>> receipts;
        for (const QVariantMap& r : db::Query::rows(
                 tr,
                 QStringLiteral("SELECT H.STOKREFNO, H.MIKTAR, H.BFIYAT, H.ISKONTO, H.MIKTARHESAP "
                                "FROM STKHAREKET H "
                                "WHERE %1 AND H.EVRAKTARIHI <= :TARIH%2 "
                                "ORDER BY H.STOKREFNO, H.EVRAKTARIHI, H.EVRAKREFNO, H.REFNO")
                     .arg(stockcost::receiptCondition(QStringLiteral("H")), oneStock),
                 params)) {
            receipts[r.value(QStringLiteral("STOKREFNO")).toInt()].append(receiptOf(r));
        }
        // Every stock's issued sum reads the whole table: one pass in storage order with a sort
        // (left to itself the optimizer walks the rows in index order, a page read per row); one
        // stock's rows are found through its index.
        const QString issuedPlan =
            stockRefNo > 0 ? QString() : QStringLiteral(" PLAN SORT (H NATURAL)");
        const QHash<int, Issued> issued =
            issuedByStock(tr,
                          QStringLiteral("%1 AND H.EVRAKTARIHI <= :TARIH%2")
                              .arg(stockcost::issueCondition(QStringLiteral("H")), oneStock),
                          issuedPlan, params);

        QList<StockCostRow> rows;
        QVariantMap cardParams;
        if (stockRefNo > 0)
            cardParams.insert(QStringLiteral("REFNO"), stockRefNo);
        for (const QVariantMap& s : db::Query::rows(
                 tr,
                 QStringLiteral("SELECT STOK.REFNO, STOK.STOKADI, STKGRP.GRUPADI, STKMRK.MARKAADI "
                                "FROM STOK LEFT OUTER JOIN STKGRP ON STKGRP.REFNO = STOK.GRUPREFNO "
                                "LEFT OUTER JOIN STKMRK ON STKMRK.REFNO = STOK.MARKAREFNO%1 "
                                "ORDER BY STOK.STOKADI, STOK.REFNO")
                     .arg(stockRefNo > 0 ? QStringLiteral(" WHERE STOK.REFNO = :REFNO")
                                         : QString()),
                 cardParams)) {
            const int key = s.value(QStringLiteral("REFNO")).toInt();
            const Issued out = issued.value(key);
            StockCostRow row = computeCost(receipts.value(key), out.stored, out.exact, method);
            row.STOKREFNO = key;
            row.STOK = s.value(QStringLiteral("STOKADI")).toString();
            row.GRUP = s.value(QStringLiteral("GRUPADI")).toString();
            row.MARKA = s.value(QStringLiteral("MARKAADI")).toString();
            rows.append(row);
        }
        return rows;
    });
}

StockCostRow stockCost(db::Transaction& tr, int stockRefNo, const QDate& date,
                       core::CostMethod method)
{
    const QList<StockCostRow> rows = stockCosts(tr, stockRefNo, date, method);
    if (!rows.isEmpty())
        return rows.first();
    StockCostRow row;
    row.STOKREFNO = stockRefNo;
    return row;
}

std::optional<db::Decimal> averageUnitCost(db::Transaction& tr, int stockRefNo, const QDate& date)
{
    if (stockRefNo <= 0)
        return std::nullopt;
    return stockCost(tr, stockRefNo, date, core::CostMethod::Average).unitCost();
}

} // namespace stock

namespace {

// The average cost row of one stock at the date without the rows of one document.
stock::StockCostRow averageCostWithout(db::Transaction& tr, int stockRefNo, const QDate& date,
                                       const stock::LeftOutDocument& leftOut)
{
    QVariantMap params{{QStringLiteral("TARIH"), date},
                       {QStringLiteral("REFNO"), stockRefNo},
                       {QStringLiteral("DOC"), leftOut.EVRAKREFNO}};
    QStringList markers;
    for (int i = 0; i < leftOut.kinds.size(); ++i) {
        markers << QStringLiteral(":K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), stock::docKindText(leftOut.kinds[i]));
    }
    const QString notOwn = QStringLiteral(" AND NOT (H.EVRAKREFNO = :DOC AND H.EVRAKTIPI IN (%1))")
                               .arg(markers.join(QLatin1Char(',')));
    QVector<stock::CostReceipt> receipts;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT H.MIKTAR, H.BFIYAT, H.ISKONTO, H.MIKTARHESAP FROM STKHAREKET H "
                            "WHERE %1 AND "
                            "H.EVRAKTARIHI <= :TARIH AND H.STOKREFNO = :REFNO%2 "
                            "ORDER BY H.EVRAKTARIHI, H.EVRAKREFNO, H.REFNO")
                 .arg(stockcost::receiptCondition(QStringLiteral("H")), notOwn),
             params))
        receipts.append(receiptOf(r));
    const Issued issued =
        issuedByStock(tr,
                      QStringLiteral("%1 AND H.EVRAKTARIHI <= :TARIH AND H.STOKREFNO = :REFNO%2")
                          .arg(stockcost::issueCondition(QStringLiteral("H")), notOwn),
                      QString(), params)
            .value(stockRefNo);
    return stock::computeCost(receipts, issued.stored, issued.exact, core::CostMethod::Average);
}

} // namespace

namespace stock {

std::optional<db::Decimal> productionUnitCost(db::Transaction& tr, int stockRefNo,
                                              const QDate& date, const LeftOutDocument& leftOut)
{
    return core::refusingOverflow([&]() -> std::optional<db::Decimal> {
        if (stockRefNo <= 0)
            return std::nullopt;
        const StockCostRow row = leftOut.EVRAKREFNO <= 0 || leftOut.kinds.isEmpty()
                                     ? stockCost(tr, stockRefNo, date, core::CostMethod::Average)
                                     : averageCostWithout(tr, stockRefNo, date, leftOut);
        if (row.TOPKALMIK > 0)
            return row.unitCost();
        if (row.TOPGIRMIK > 0)
            return row.averageReceiptPrice();
        return std::nullopt;
    });
}

namespace {

// Each stock's latest receipt line priced above 0 up to the date, as it is valued.
QHash<int, CostReceipt> lastReceipts(db::Transaction& tr, const QDate& date)
{
    // Read in ascending order, each stock's later line replaces its earlier one.
    QHash<int, CostReceipt> receipts;
    db::Query q(tr, QStringLiteral("SELECT H.STOKREFNO, H.BFIYAT, H.ISKONTO FROM STKHAREKET H "
                                   "WHERE %1 AND H.BFIYAT > 0 AND H.EVRAKTARIHI <= :TARIH "
                                   "AND H.STOKREFNO IS NOT NULL "
                                   "ORDER BY H.STOKREFNO, H.EVRAKTARIHI, H.REFNO")
                        .arg(stockcost::receiptCondition(QStringLiteral("H"))));
    q.bind(QStringLiteral("TARIH"), date);
    q.exec();
    while (q.next()) {
        // The price with every decimal its column keeps (one derived from a typed amount).
        receipts.insert(q.value(0).toInt(),
                        storedReceipt(1, db::ExactDouble::fromVariant(q.value(1)),
                                      readPercent(q.value(2)), {}));
    }
    return receipts;
}

} // namespace

QHash<int, db::Decimal> lastReceiptPrices(db::Transaction& tr, const QDate& date)
{
    QHash<int, db::Decimal> prices;
    const QHash<int, CostReceipt> receipts = lastReceipts(tr, date);
    for (auto it = receipts.cbegin(); it != receipts.cend(); ++it)
        prices.insert(it.key(), netReceiptPrice(it.value()));
    return prices;
}

QHash<int, db::ExactDouble> lastReceiptPricesKept(db::Transaction& tr, const QDate& date)
{
    return core::refusingOverflow([&]() -> QHash<int, db::ExactDouble> {
        QHash<int, db::ExactDouble> prices;
        const QHash<int, CostReceipt> receipts = lastReceipts(tr, date);
        for (auto it = receipts.cbegin(); it != receipts.cend(); ++it) {
            // One unit of the price less its discount, exact; the column's digits its one
            // rounding.
            CostReceipt unit{1, it->BFIYAT, it->ISKONTO};
            unit.exactPrice = it->exactPrice;
            const ExactValue net = netValue(unit, 1);
            prices.insert(it.key(), db::ExactDouble::ofQuotient(net.units(), 1, net.places()));
        }
        return prices;
    });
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
    return core::refusingOverflow([&]() -> void {
        const db::Decimal q = quantityUpTo_.isEmpty() ? db::Decimal() : quantityUpTo_.last();
        const ExactValue v = valueUpTo_.isEmpty() ? ExactValue() : valueUpTo_.last();
        dates_.append(date);
        receipts_.append(receipt);
        quantityUpTo_.append(q + receipt.MIKTAR);
        exactUpTo_.append((exactUpTo_.isEmpty() ? db::Rate() : exactUpTo_.last()) +
                          exactReceiptQuantity(receipt));
        valueUpTo_.append(v + netValue(receipt, receipt.MIKTAR));
    });
}

int ReceiptHistory::countUpTo(const QDate& date) const
{
    return static_cast<int>(std::upper_bound(dates_.cbegin(), dates_.cend(), date) -
                            dates_.cbegin());
}

QVector<ReceiptHistory::Part> ReceiptHistory::fifoParts(int count, const db::Decimal& issuedBefore,
                                                        const db::Decimal& quantity) const
{
    QVector<Part> parts;
    count = std::min(count, static_cast<int>(receipts_.size()));
    if (count <= 0 || !(quantity > 0))
        return parts;
    // Receipts whose running total stays within what was issued before are used up; a binary
    // search finds the first one that is not, so a long history is not walked for every line.
    const auto end = quantityUpTo_.cbegin() + count;
    int i = static_cast<int>(std::upper_bound(quantityUpTo_.cbegin(), end, issuedBefore) -
                             quantityUpTo_.cbegin());
    db::Decimal need = quantity;
    for (bool first = true; i < count && need > 0; ++i, first = false) {
        const db::Decimal before = i == 0 ? db::Decimal() : quantityUpTo_[i - 1];
        const db::Decimal offered =
            first ? receipts_[i].MIKTAR - std::max(db::Decimal(), issuedBefore - before)
                  : receipts_[i].MIKTAR;
        if (!(offered > 0))
            continue;
        const db::Decimal taken = std::min(offered, need);
        parts.append({i, taken});
        need -= taken;
    }
    return parts;
}

db::Decimal ReceiptHistory::fifoCost(int count, const db::Decimal& issuedBefore,
                                     const db::Decimal& quantity) const
{
    return core::refusingOverflow([&]() -> db::Decimal {
        ExactValue cost;
        for (const Part& p : fifoParts(count, issuedBefore, quantity))
            cost += netValue(receipts_[p.receipt], p.quantity);
        return cost.rounded(db::Decimal::Places);
    });
}

db::Decimal ReceiptHistory::averageCost(int count, const db::Rate& quantity) const
{
    return core::refusingOverflow([&]() -> db::Decimal {
        count = std::min(count, static_cast<int>(receipts_.size()));
        if (count <= 0 || quantityUpTo_[count - 1].isZero())
            return db::Decimal();
        const db::Rate q = exactUpTo_[count - 1];
        if (q.isZero())
            return db::Decimal();
        // value (10^-p) x quantity (10^-6) / q (10^-6), in one division straight to 10^-4.
        const ExactValue& value = valueUpTo_[count - 1];
        const int shift = value.places() - db::Decimal::Places;
        Fine numerator = checkedProduct(checkedProduct(value.units(), quantity.units()),
                                        pow10Checked(std::max(0, -shift)));
        Fine denominator = checkedProduct(q.units(), pow10Checked(std::max(0, shift)));
        if (denominator < 0) {
            numerator = -numerator;
            denominator = -denominator;
        }
        return db::Decimal::fromUnits(
            decimalmath::narrow(decimalmath::divideHalfUp(numerator, denominator)));
    });
}

void IssueHistory::append(const QDate& date, int documentKey, const db::Decimal& quantity)
{
    const db::Decimal before = issues_.isEmpty() ? db::Decimal() : issues_.last().quantityUpTo;
    issues_.append({date, documentKey, before + quantity});
}

db::Decimal IssueHistory::issuedBefore(const QDate& date, int documentKey) const
{
    const auto it =
        std::lower_bound(issues_.cbegin(), issues_.cend(), std::pair(date, documentKey),
                         [](const Issue& issue, const std::pair<QDate, int>& key) {
                             return issue.date < key.first ||
                                    (issue.date == key.first && issue.documentKey < key.second);
                         });
    return it == issues_.cbegin() ? db::Decimal() : (it - 1)->quantityUpTo;
}

} // namespace stock
