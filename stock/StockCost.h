#pragma once
// Stock cost by first-in-first-out or by the average receipt price, at a date, computed from
// the stock movements at the moment of the request (nothing is stored). The one receipt/issue
// rule of costing lives here: the cost report, the production documents, the sales profit and
// the year-end carry-over all take their receipts and issues through it.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

class Transaction;

enum class CostMethod {
    Fifo = 0,    // "FİFO ( İlk Giren İlk Çıkar )"
    Average = 1, // "ORTALAMA"
};

namespace stockcost {

// Which movements count for cost: receipts "G" and issues "Ç" of every warehouse together.
// Transfers never count, nor do the two consignment kinds: goods lent out come back at price 0
// and would drag the average down.
bool countsAsReceipt(const QString& tipi, const QString& evrakTipi);
bool countsAsIssue(const QString& tipi, const QString& evrakTipi);
// The same rule as a fixed SQL condition on STKHAREKET (the alias and a dot in front of each
// column, or empty), for the statements that read receipts or issues in bulk.
QString receiptCondition(const QString& alias = {});
QString issueCondition(const QString& alias = {});

} // namespace stockcost

// One receipt line as it is valued.
struct CostReceipt
{
    double MIKTAR = 0;
    double BFIYAT = 0;
    double ISKONTO = 0; // percent; 0 when empty
};

// The value of a receipt line: price times quantity less its discount, in hundredths with
// halves going up.
double receiptValue(const CostReceipt& receipt);
// The value of part of a receipt line (FIFO's last, partly consumed line).
double partValue(const CostReceipt& receipt, double quantity);

// The cost of one stock (one row of the report's table).
struct StockCostRow
{
    int STOKREFNO = 0;
    QString STOK;
    QString GRUP;
    QString MARKA;
    double TOPGIRMIK = 0; // quantity received
    double TOPGIRMAL = 0; // value received
    double TOPCIKMIK = 0; // quantity issued
    double TOPCIKMAL = 0; // cost of the quantity issued
    double TOPKALMIK = 0; // remaining quantity
    double TOPKALMAL = 0; // remaining value

    // Remaining value / remaining quantity; none while the remaining quantity is 0.
    std::optional<double> unitCost() const;
    // Value received / quantity received: the average receipt price, 0 without receipts.
    double averageReceiptPrice() const;
};

// The cost of receipts (in the order they were received) against a quantity issued up to the
// date. The FIFO is periodic: the whole quantity issued consumes the oldest receipts.
StockCostRow computeCost(const QVector<CostReceipt>& receipts, double issued, CostMethod method);

// The rows of every stock card (stockRefNo 0) or of one, in name order, at the date.
QList<StockCostRow> stockCosts(Transaction& tr, int stockRefNo, const QDate& date,
                               CostMethod method);
// The row of one stock (empty names and zeros when the stock has no card).
StockCostRow stockCost(Transaction& tr, int stockRefNo, const QDate& date, CostMethod method);
// The average unit cost of a stock at the date as the production documents read it: none when
// the remaining quantity is 0.
std::optional<double> averageUnitCost(Transaction& tr, int stockRefNo, const QDate& date);

// The unit price of the latest receipt line of every stock up to the date (by date, then key)
// among the lines priced above 0, net of the line discount: the "last purchase price".
QHash<int, double> lastReceiptPrices(Transaction& tr, const QDate& date);

// The group and brand filter of the report: an empty name lets every row through.
struct StockCostFilter
{
    QString group;
    QString brand;
    bool active() const { return !group.isEmpty() || !brand.isEmpty(); }
    bool matches(const StockCostRow& row) const;
};

// The three totals under the report's grid over the rows that pass the filter.
struct StockCostTotals
{
    double received = 0; // sum of TOPGIRMAL
    double issued = 0;   // sum of TOPCIKMAL
    double remaining() const { return received - issued; }
};
StockCostTotals costTotals(const QList<StockCostRow>& rows, const StockCostFilter& filter);
