#pragma once
// The sales figures the stock analyses combine: per stock the quantity and amount sold in a
// period, the individual sales lines with the cost of each, and the stock list with group and
// brand names (the view STKLIST). A sale is a line out ("Ç") of a sales waybill or invoice; a
// line's amount is split into the part sold with a discount (TOPISKONTOLU, net of it) and the
// part sold without (TOPNORMAL). The cost of a sales line is the average of the receipts that
// precede it, the receipts counted by the one costing rule (stockcost::receiptCondition).
#include "db/Decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Query;
class Transaction;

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
QList<StockListEntry> stockListEntries(Transaction& tr);

// What one stock sold in a period (SATMIK).
struct StockSales
{
    int STOKREFNO = 0;
    Decimal SMIKTARI;
    Decimal TOPISKONTOLU;
    Decimal TOPNORMAL;
    Decimal turnover() const { return TOPISKONTOLU + TOPNORMAL; }
};
// By stock key; stocks without sales in the period are absent.
QHash<int, StockSales> salesByStock(Transaction& tr, const QDate& from, const QDate& to);

// One sales line of a period (SATISKALEM) with its cost (MALIYET).
struct SalesLine
{
    int REFNO = 0;
    int STOKREFNO = 0;
    QDate EVRAKTARIHI;
    Decimal MIKTAR;
    Decimal BFIYAT;
    Decimal ISKONTO;
    Decimal MALIYET;
};

// The receipts before one sales line (ORTMALIYET), asked once per line on one prepared
// statement.
class ReceiptsBefore
{
public:
    explicit ReceiptsBefore(Transaction& tr);
    ~ReceiptsBefore();
    struct Sums
    {
        Decimal TOPGIRMIK;
        // TOPISKONTOLU + TOPNORMAL: each receipt's quantity x price x (1 - discount / 100),
        // summed exactly in 10^-14 (four decimals each of quantity and price, six of the
        // discount's share).
        __int128 value = 0;
    };
    // Receipts of the stock dated before the day, or on the day with a smaller key.
    Sums of(const QDate& day, int movementRefNo, int stockRefNo);
    // The line's cost: the receipts' unit price (their exact value over their quantity, to
    // hundredths) times its quantity, rounded once to four decimals; 0 without receipts.
    Decimal lineCost(const SalesLine& line);

private:
    std::unique_ptr<Query> query_;
};

// Every sales line of the period with its cost, in date and key order.
QList<SalesLine> salesLinesWithCost(Transaction& tr, const QDate& from, const QDate& to);

// Sums of a stock's lines: cost and quantity, keyed by stock.
struct LineCostSums
{
    Decimal cost;
    Decimal quantity;
    // RoundToHundredths(cost / quantity) / 100 on the exact quotient; 0 without quantity.
    Decimal unitCost() const;
};
QHash<int, LineCostSums> costSumsByStock(const QList<SalesLine>& lines);
