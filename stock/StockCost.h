#pragma once
// Stock cost by first-in-first-out or by the average receipt price, at a date, computed from
// the stock movements at the moment of the request (nothing is stored). The one receipt/issue
// rule of costing lives here: the cost report, the production documents, the sales profit and
// the year-end carry-over all take their receipts and issues through it.
#include "core/CostMethod.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QVector>
#include <optional>

class Transaction;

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

// The rows of one stored document, by its key and kinds: a document opened again is costed
// without them, as it was costed when it was first written.
struct LeftOutDocument
{
    int EVRAKREFNO = 0;
    QStringList kinds;
};
// The average unit cost as above, with the document's own rows left out (none left out while
// its key is 0).
std::optional<double> averageUnitCost(Transaction& tr, int stockRefNo, const QDate& date,
                                      const LeftOutDocument& leftOut);

// The unit cost a production result gives a material: the average unit cost, and when nothing
// remains (or less than nothing) the average receipt price V/Q, so a material an earlier line
// of the same result used up is not costed at nothing; none without any receipt.
std::optional<double> productionUnitCost(Transaction& tr, int stockRefNo, const QDate& date);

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

// The receipts of one stock in the order FIFO consumes them (date, then document key), as the
// sales profit costs one issued line at a time: which receipts an issue takes after earlier
// issues used the oldest ones up, and the average over the receipts up to a date.
class ReceiptHistory
{
public:
    // One part of a receipt that an issue takes.
    struct Part
    {
        int receipt = 0; // index in the history
        double quantity = 0;
    };

    // Receipts come in FIFO order.
    void append(const QDate& date, const CostReceipt& receipt);
    int size() const { return receipts_.size(); }
    const CostReceipt& receipt(int index) const { return receipts_[index]; }

    // How many receipts are dated on or before the date (they come first).
    int countUpTo(const QDate& date) const;
    // The parts of the first `count` receipts that an issue of `quantity` takes once
    // `issuedBefore` was issued: receipts the earlier issues used up are skipped, the first one
    // they did not use up offers what they left of it, the later ones their whole quantity.
    // Quantity that no receipt covers is left out.
    QVector<Part> fifoParts(int count, double issuedBefore, double quantity) const;
    // The FIFO cost of that issue: each part at its receipt's price less its discount.
    double fifoCost(int count, double issuedBefore, double quantity) const;
    // The quantity at the mean price of the first `count` receipts, whatever earlier issues
    // took; 0 when they hold no quantity.
    double averageCost(int count, double quantity) const;

private:
    QVector<QDate> dates_;
    QVector<CostReceipt> receipts_;
    QVector<double> quantityUpTo_; // received quantity up to and including each receipt
    QVector<double> valueUpTo_;    // received value up to and including each receipt
};

// The issues of one stock by (date, document key), as the sales profit asks for what was issued
// before a document: everything of earlier days and of smaller document keys on the same day.
class IssueHistory
{
public:
    // Issues come ordered by date, then document key.
    void append(const QDate& date, int documentKey, double quantity);
    double issuedBefore(const QDate& date, int documentKey) const;

private:
    struct Issue
    {
        QDate date;
        int documentKey = 0;
        double quantityUpTo = 0; // issued up to and including this one
    };
    QVector<Issue> issues_;
};
