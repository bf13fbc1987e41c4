#pragma once
// The sales figures the stock analyses combine: per stock the quantity and amount sold in a
// period, the individual sales lines with the cost of each, and the stock list with group and
// brand names (the view STKLIST). A sale is a line out ("Ç") of a sales waybill or invoice; a
// line's amount is split into the part sold with a discount (TOPISKONTOLU, net of it) and the
// part sold without (TOPNORMAL). The cost of a sales line is the average of the receipts that
// precede it, the receipts counted by the one costing rule (stockcost::receiptCondition). A
// line whose quantity came from a formula counts with the amount its document gave it (the
// formula's exact result x price, core/FormulaQuantity), not its four-decimal quantity x price.
#include "db/Decimal.h"
#include "db/ExactDouble.h"
#include "stock/StockCost.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Query;
class Transaction;
} // namespace db

namespace stock {

// The three sales kinds of waybills and invoices.
QStringList salesKinds();
// The three purchase kinds.
QStringList purchaseKinds();

// One stock card as STKLIST gives it.
struct StockListEntry
{
    int REFNO = 0;
    QString STOKADI;
    QString GRUPADI;
    QString MARKAADI;
};
// Every stock card, by name.
QList<StockListEntry> stockListEntries(db::Transaction& tr);

} // namespace stock

namespace salesfigures {
// quantity x price x (1 - discount / 100) exactly (four decimals each of quantity and price,
// the kept share with every digit the percentage has).
stock::ExactValue keptValue(const db::Decimal& quantity, const db::Decimal& price,
                            const db::ExactDouble& discount);
// Such a value rounded once by the rule to `places` decimals (0..4).
db::Decimal roundedValue(const stock::ExactValue& value, int places);
} // namespace salesfigures

namespace stock {

// What one stock sold in a period (SATMIK).
struct StockSales
{
    int STOKREFNO = 0;
    db::Decimal SMIKTARI;
    db::Decimal TOPISKONTOLU; // the exact sums below, each rounded once to four decimals
    db::Decimal TOPNORMAL;
    // The exact sums of the lines (salesfigures::keptValue); figures built without lines leave
    // them 0 and the turnover is then the two rounded parts.
    ExactValue discountedExact;
    ExactValue normalExact;
    // SMIKTARI as exactly as it is known (formula lines' exact results, six decimals): the
    // amounts of formula lines were computed from it, so a price or cost per unit takes it; 0
    // for figures built without lines.
    db::Rate exactQuantity{};
    // The amount sold: the exact sum of both parts rounded once to four decimals.
    db::Decimal turnover() const
    {
        if (discountedExact.units() == 0 && normalExact.units() == 0)
            return TOPISKONTOLU + TOPNORMAL;
        return salesfigures::roundedValue(discountedExact + normalExact, db::Decimal::Places);
    }
};
// By stock key; stocks without sales in the period are absent.
QHash<int, StockSales> salesByStock(db::Transaction& tr, const QDate& from, const QDate& to);

// One sales line of a period (SATISKALEM) with its cost (MALIYET).
struct SalesLine
{
    int REFNO = 0;
    int STOKREFNO = 0;
    QDate EVRAKTARIHI;
    db::Decimal MIKTAR;
    db::ExactDouble BFIYAT;  // as its DOUBLE PRECISION column holds it
    db::ExactDouble ISKONTO; // percent with every digit its column holds
    QString MIKTARHESAP;     // the quantity's formula, empty for a typed quantity
    db::Decimal MALIYET;
};

// The receipts before one sales line (ORTMALIYET), asked once per line on one prepared
// statement.
class ReceiptsBefore
{
public:
    explicit ReceiptsBefore(db::Transaction& tr);
    ~ReceiptsBefore();
    struct Sums
    {
        db::Decimal TOPGIRMIK;
        // The same as exactly as it is known (a formula line's exact result, six decimals):
        // the values of formula lines were computed from these quantities.
        db::Rate exactQuantity{};
        // TOPISKONTOLU + TOPNORMAL: each receipt's quantity x price x (1 - discount / 100),
        // summed exactly (salesfigures::keptValue).
        ExactValue value;
    };
    // Receipts of the stock dated before the day, or on the day with a smaller key.
    Sums of(const QDate& day, int movementRefNo, int stockRefNo);
    // The line's cost: the receipts' unit price (their exact value over their quantity, to
    // hundredths) times its quantity, rounded once to four decimals; 0 without receipts.
    db::Decimal lineCost(const SalesLine& line);

private:
    std::unique_ptr<db::Query> query_;
};

// Every sales line of the period with its cost, in date and key order.
QList<SalesLine> salesLinesWithCost(db::Transaction& tr, const QDate& from, const QDate& to);

// Sums of a stock's lines: cost and quantity, keyed by stock.
struct LineCostSums
{
    db::Decimal cost;
    db::Decimal quantity;
    // The quantity as exactly as it is known (formula lines' exact results): the costs were
    // computed from it.
    db::Rate exactQuantity{};
    // RoundToHundredths(cost / quantity) / 100 on the exact quotient; 0 without quantity.
    db::Decimal unitCost() const;
};
QHash<int, LineCostSums> costSumsByStock(const QList<SalesLine>& lines);

} // namespace stock
