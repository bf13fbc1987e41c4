#include "trade/SalesProfit.h"

#include "core/Session.h"

#include "core/CurrencyRates.h"
#include "core/FormulaQuantity.h"
#include "db/Decimal.h"
#include "db/IntCount.h"
#include "db/Query.h"
#include "stock/StockDocKind.h"
#include "stock/StockKinds.h"
#include "trade/SalesReports.h"

#include <QHash>
#include <QSet>

#include <stdexcept>

namespace trade {

namespace {

const QString kIrsFat = QStringLiteral("IRSFAT");

// Stock kinds whose document key is an IRSFAT key: only those can have a rate of their own
// there. A warehouse or production document's key would name an unrelated invoice.
bool isIrsFatKind(std::optional<stock::DocKind> kind)
{
    return kind && stock::isTradeKind(*kind);
}

struct Line
{
    int stock = 0;
    // The line's own date, which the stock cost report consumes it at: an invoiced waybill's
    // lines keep the waybill's date, before the invoice's.
    QDate date;
    db::Decimal quantity;
    db::Rate exactQuantity; // the formula's exact result of a formula quantity (the average's)
};

struct Invoice
{
    int key = 0;
    SalesProfitRow row;
    db::Decimal gross; // ledger amount
    salesreports::InvoiceVat vat;
    QVector<Line> lines;
};

// What a receipt needs besides its quantity and price when it is converted.
struct ReceiptDocument
{
    QDate date;
    int key = 0;
    std::optional<stock::DocKind> kind; // none for a stored text that is no kind
    QString series;
    double number = 0;
};

// The report prices costs this way: each part of a receipt as quantity x unit cost (its price
// with every decimal it keeps), summed unrounded and rounded once for the invoice. They are
// carried exactly (stock::ExactValue); a part over another currency's rate is the one quotient
// that does not end, kept to 10^-16.
using Fine = __int128;
constexpr int kFineDigits = 16;

Fine checkedProduct(Fine a, Fine b)
{
    Fine product;
    if (__builtin_mul_overflow(a, b, &product))
        throw std::overflow_error("Decimal value out of range");
    return product;
}

// quantity x price x (1 - discount / 100) / rate (a rate above 0); the whole of a formula
// quantity's receipt line starts from its amount (stock::grossValue).
stock::ExactValue partCost(const db::Decimal& quantity, const stock::CostReceipt& r,
                           const db::Rate& rate = db::Rate(1))
{
    const stock::ExactValue value = stock::netValue(r, quantity);
    if (rate == db::Rate(1))
        return value;
    // value / rate in 10^-16: units x 10^-p over rate units x 10^-6.
    const int shift = kFineDigits - value.places();
    const Fine numerator = checkedProduct(checkedProduct(value.units(), db::Rate::Scale),
                                          decimalmath::pow10(std::max(0, shift)));
    const Fine denominator = checkedProduct(rate.units(), decimalmath::pow10(std::max(0, -shift)));
    return stock::ExactValue(decimalmath::divideHalfUp(numerator, denominator), kFineDigits);
}

struct StockHistory
{
    stock::ReceiptHistory receipts;
    QVector<ReceiptDocument> documents;
    stock::IssueHistory issues;
    // Exact running sums of the receipts' quantities (10^-6: a formula quantity counts with
    // its formula's exact result, as its value does) and values for the average, unrounded as
    // the report prices it.
    QVector<qint64> quantityUpTo;
    QVector<stock::ExactValue> valueUpTo;
};

class ProfitRun
{
public:
    ProfitRun(db::Transaction& tr, const SalesProfitRequest& request, const SalesProfitHooks& hooks)
        : tr_(tr), request_(request), hooks_(hooks), rates_(tr)
    {
    }

    QList<SalesProfitRow> run()
    {
        readInvoices();
        if (invoices_.isEmpty())
            return {};
        readReceipts();
        readIssues();
        if (request_.converts())
            rates_.loadAllDocumentRates();
        QList<SalesProfitRow> rows;
        rows.reserve(invoices_.size());
        for (Invoice& invoice : invoices_) {
            rows.append(profitOf(invoice));
            if (hooks_.afterInvoice)
                hooks_.afterInvoice();
        }
        return rows;
    }

private:
    QVariantMap rangeParams() const
    {
        QVariantMap params = salesreports::kindParams(salesreports::Side::Sales);
        params.insert(QStringLiteral("B"), request_.start);
        params.insert(QStringLiteral("S"), request_.end);
        return params;
    }

    // The invoices of the range in date order, then their lines in one statement.
    void readInvoices()
    {
        const QVariantMap params = rangeParams();
        db::Query ledger(
            tr_, QStringLiteral("SELECT C.EVRAKREFNO, C.EVRAKTARIHI, C.EVRAKSERI, C.EVRAKNO, "
                                "CARI.UNVANI, C.BORC FROM CARIHAREKET C "
                                "LEFT JOIN CARI ON CARI.REFNO = C.CARIREFNO "
                                "WHERE C.EVRAKTIPI = :KIND AND C.EVRAKTARIHI BETWEEN :B AND :S "
                                "ORDER BY C.EVRAKTARIHI, C.REFNO"));
        ledger.bind({{QStringLiteral("KIND"), params.value(QStringLiteral("KIND"))},
                     {QStringLiteral("B"), request_.start},
                     {QStringLiteral("S"), request_.end}});
        ledger.exec();
        QHash<int, QVector<int>> byKey;
        while (ledger.next()) {
            Invoice inv;
            inv.key = ledger.value(0).toInt();
            inv.row.TARIH = ledger.value(1).toDate();
            inv.row.FATSERI = ledger.value(2).toString();
            inv.row.FATNO = ledger.value(3).toDouble();
            inv.row.CARI = ledger.value(4).toString();
            inv.gross = db::Decimal::fromVariant(ledger.value(5));
            byKey[inv.key].append(counts::asInt(invoices_.size()));
            invoices_.append(inv);
        }
        if (invoices_.isEmpty())
            return;
        db::Query lines(
            tr_,
            QStringLiteral("SELECT H.REFNO, H.EVRAKREFNO, H.STOKREFNO, H.MIKTAR, H.BFIYAT, "
                           "H.ISKONTO, H.KDVORAN, H.MIKTARHESAP, H.EVRAKTARIHI FROM CARIHAREKET C "
                           "JOIN STKHAREKET H ON "
                           "H.EVRAKREFNO = C.EVRAKREFNO AND H.EVRAKTIPI IN (:LINE1, :LINE2) "
                           "WHERE C.EVRAKTIPI = :KIND AND C.EVRAKTARIHI BETWEEN :B AND :S "
                           "ORDER BY H.REFNO"));
        lines.bind(params);
        lines.exec();
        int previous = 0;
        while (lines.next()) {
            const int lineKey = lines.value(0).toInt();
            if (lineKey == previous) // a document with two ledger rows joins its lines twice
                continue;
            previous = lineKey;
            const db::Decimal quantity = db::Decimal::fromVariant(lines.value(3));
            const Line line{lines.value(2).toInt(), lines.value(8).toDate(), quantity,
                            core::exactStoredQuantity(quantity, lines.value(7).toString())};
            const db::ExactDouble price = db::ExactDouble::fromVariant(lines.value(4));
            // A DOUBLE PRECISION percentage keeps every digit it holds.
            const db::ExactDouble discount = db::ExactDouble::fromVariant(lines.value(5));
            const db::Decimal rate = db::Decimal::fromVariant(lines.value(6));
            // A formula quantity's line counts with the amount the invoice gave it.
            const core::LineFactors factors =
                core::storedLineFactors(price, line.quantity, lines.value(7).toString());
            for (int i : byKey.value(lines.value(1).toInt())) {
                invoices_[i].lines.append(line);
                invoices_[i].vat.add(factors.quantity, factors.price, discount, rate);
            }
            stocks_.insert(line.stock);
        }
    }

    // Every receipt of the sold stocks up to the end date, in the order FIFO consumes them.
    void readReceipts()
    {
        db::Query q(tr_,
                    QStringLiteral("SELECT H.STOKREFNO, H.EVRAKTARIHI, H.EVRAKREFNO, H.EVRAKTIPI, "
                                   "H.EVRAKSERI, H.EVRAKNO, H.MIKTAR, H.BFIYAT, H.ISKONTO, "
                                   "H.MIKTARHESAP FROM STKHAREKET H WHERE %1 "
                                   "AND H.EVRAKTARIHI <= :S "
                                   "ORDER BY H.STOKREFNO, H.EVRAKTARIHI, H.EVRAKREFNO, H.REFNO")
                        .arg(stockcost::receiptCondition(QStringLiteral("H"))));
        q.bind(QStringLiteral("S"), request_.end);
        q.exec();
        const bool keepDocuments = request_.converts();
        while (q.next()) {
            const int stock = q.value(0).toInt();
            if (!stocks_.contains(stock))
                continue;
            StockHistory& h = histories_[stock];
            const QDate date = q.value(1).toDate();
            const stock::CostReceipt receipt = stock::storedReceipt(
                db::Decimal::fromVariant(q.value(6)), db::ExactDouble::fromVariant(q.value(7)),
                db::ExactDouble::fromVariant(q.value(8)), q.value(9).toString());
            h.receipts.append(date, receipt);
            const db::Decimal quantity = receipt.MIKTAR;
            h.quantityUpTo.append(
                (h.quantityUpTo.isEmpty() ? 0 : h.quantityUpTo.last()) +
                core::exactStoredQuantity(quantity, q.value(9).toString()).units());
            h.valueUpTo.append((h.valueUpTo.isEmpty() ? stock::ExactValue() : h.valueUpTo.last()) +
                               partCost(quantity, receipt));
            if (keepDocuments)
                h.documents.append({date, q.value(2).toInt(),
                                    stock::docKindOf(q.value(3).toString()), q.value(4).toString(),
                                    q.value(5).toDouble()});
        }
    }

    // The issued quantity of the sold stocks per day and document up to the end date.
    void readIssues()
    {
        db::Query q(tr_, QStringLiteral("SELECT H.STOKREFNO, H.EVRAKTARIHI, H.EVRAKREFNO, "
                                        "SUM(H.MIKTAR) FROM STKHAREKET H WHERE %1 AND "
                                        "H.EVRAKTARIHI <= :S GROUP BY H.STOKREFNO, H.EVRAKTARIHI, "
                                        "H.EVRAKREFNO ORDER BY H.STOKREFNO, H.EVRAKTARIHI, "
                                        "H.EVRAKREFNO")
                             .arg(stockcost::issueCondition(QStringLiteral("H"))));
        q.bind(QStringLiteral("S"), request_.end);
        q.exec();
        while (q.next()) {
            const int stock = q.value(0).toInt();
            if (!stocks_.contains(stock))
                continue;
            histories_[stock].issues.append(q.value(1).toDate(), q.value(2).toInt(),
                                            db::Decimal::fromVariant(q.value(3)));
        }
    }

    void warnOnce(int documentKey, const QString& series, double number, const QString& caption)
    {
        if (warned_.contains({caption, documentKey}))
            return;
        warned_.insert({caption, documentKey});
        if (hooks_.warn)
            hooks_.warn(missingRateText(series, number), caption);
    }

    // The stored rate of the report currency for a document: its own rate (when it is an
    // IRSFAT document), else the day's selling rate; none when neither is stored.
    std::optional<db::Rate> rateOf(const QDate& date, std::optional<stock::DocKind> kind, int key)
    {
        const bool own = isIrsFatKind(kind);
        return rates_.storedRate(request_.currency, date, own ? kIrsFat : QString(), own ? key : 0);
    }

    // The exact cost of a line; `earlier` is what the invoice's lines before it issued of the
    // same stock: FIFO takes them in line order, as the stock cost report consumes the
    // document's issues, so two lines of one stock are not both costed from the same receipt.
    // The line is costed at its own date, as that report issues it: an invoiced waybill's
    // goods left before the invoice, and what was issued between the two is not before them.
    stock::ExactValue lineCost(const Invoice& invoice, const Line& line, const db::Decimal& earlier)
    {
        auto it = histories_.find(line.stock);
        if (it == histories_.end())
            return {};
        const StockHistory& h = it.value();
        const int count = h.receipts.countUpTo(line.date);
        const db::Decimal before = h.issues.issuedBefore(line.date, invoice.key) + earlier;
        if (request_.effectiveMethod() == core::CostMethod::Average) {
            // Sum of values / sum of quantities x Q, one quotient kept to 10^-16 (or the
            // value's own places, when finer); the quantities are exact (10^-6 each), as the
            // values of formula quantities are.
            if (count <= 0 || h.quantityUpTo[count - 1] == 0)
                return {};
            const stock::ExactValue& value = h.valueUpTo[count - 1];
            const int places = std::max(kFineDigits, value.places());
            Fine numerator =
                checkedProduct(checkedProduct(value.units(), line.exactQuantity.units()),
                               decimalmath::pow10(places - value.places()));
            Fine denominator = h.quantityUpTo[count - 1];
            if (denominator < 0) {
                numerator = -numerator;
                denominator = -denominator;
            }
            return stock::ExactValue(decimalmath::divideHalfUp(numerator, denominator), places);
        }
        if (!request_.converts())
            return fifoCostExact(h.receipts, count, before, line.quantity);
        stock::ExactValue cost;
        for (const stock::ReceiptHistory::Part& p :
             h.receipts.fifoParts(count, before, line.quantity)) {
            const stock::CostReceipt& r = h.receipts.receipt(p.receipt);
            db::Rate rate(1);
            const ReceiptDocument& d = h.documents[p.receipt];
            const std::optional<db::Rate> stored = rateOf(d.date, d.kind, d.key);
            if (stored && *stored > db::Rate())
                rate = *stored;
            else if (!stored)
                warnOnce(d.key, d.series, d.number, QStringLiteral("DİKKAT (Maliyet Hesabı)"));
            cost += partCost(p.quantity, r, rate);
        }
        return cost;
    }

    SalesProfitRow profitOf(const Invoice& invoice)
    {
        SalesProfitRow row = invoice.row;
        const db::Decimal net =
            invoice.gross -
            invoice.vat.rounded(core::priceBasisOf(true, core::session().CompanySettings));
        db::Decimal amount = net;
        if (request_.converts()) {
            const std::optional<db::Rate> d =
                rateOf(invoice.row.TARIH, stock::DocKind::SatisFaturasi, invoice.key);
            if (d && *d > db::Rate())
                amount = db::Decimal::mulDiv(net, db::Decimal(1), *d);
            else if (!d)
                warnOnce(invoice.key, invoice.row.FATSERI, invoice.row.FATNO,
                         QStringLiteral("DİKKAT (Fatura Tutarı)"));
        }
        stock::ExactValue cost;
        QHash<int, db::Decimal> issuedByEarlierLines;
        for (const Line& line : invoice.lines) {
            db::Decimal& earlier = issuedByEarlierLines[line.stock];
            cost += lineCost(invoice, line, earlier);
            earlier += line.quantity;
        }
        const db::Decimal rounded = roundedCost(cost);
        row.TUTAR = amount;
        row.MALIYET = rounded;
        row.KAZANC = amount - rounded;
        return row;
    }

    db::Transaction& tr_;
    SalesProfitRequest request_;
    const SalesProfitHooks& hooks_;
    core::CurrencyRates rates_;
    QVector<Invoice> invoices_;
    QSet<int> stocks_;
    QHash<int, StockHistory> histories_;
    QSet<QPair<QString, int>> warned_;
};

} // namespace

stock::ExactValue fifoCostExact(const stock::ReceiptHistory& receipts, int count,
                                const db::Decimal& issuedBefore, const db::Decimal& quantity)
{
    stock::ExactValue cost;
    for (const stock::ReceiptHistory::Part& p : receipts.fifoParts(count, issuedBefore, quantity))
        cost += partCost(p.quantity, receipts.receipt(p.receipt));
    return cost;
}

stock::ExactValue convertedPartCostExact(const db::Decimal& quantity,
                                         const stock::CostReceipt& receipt, const db::Rate& rate)
{
    return partCost(quantity, receipt, rate);
}

db::Decimal roundedCost(const stock::ExactValue& exact)
{
    return exact.rounded(2);
}

QString missingRateText(const QString& series, double number)
{
    return series + QLatin1Char(' ') + QString::number(static_cast<qint64>(number)) +
           QStringLiteral(" EVRAKLA İLGİLİ KUR BİLGİSİ BULUNAMADI") + QLatin1Char('\r') +
           QStringLiteral("KUR 1.00 OLARAK ALINDI...!");
}

QList<SalesProfitRow> computeSalesProfit(db::Transaction& tr, const SalesProfitRequest& request,
                                         const SalesProfitHooks& hooks)
{
    if (!request.start.isValid() || !request.end.isValid())
        return {};
    return ProfitRun(tr, request, hooks).run();
}

SalesProfitTotals salesProfitTotals(const QList<SalesProfitRow>& rows)
{
    SalesProfitTotals t;
    for (const SalesProfitRow& r : rows) {
        t.amount += r.TUTAR;
        t.cost += r.MALIYET;
        t.profit += r.KAZANC;
    }
    return t;
}

SalesProfitTotals salesProfitFigures(db::Transaction& tr, const QDate& start, const QDate& end,
                                     core::CostMethod method, const SalesProfitHooks& hooks)
{
    SalesProfitRequest request;
    request.start = start;
    request.end = end;
    request.method = method;
    request.baseCurrency = core::baseCurrency(tr);
    request.currency = request.baseCurrency;
    return salesProfitTotals(computeSalesProfit(tr, request, hooks));
}

} // namespace trade
