#pragma once
// Stock cost by first-in-first-out or by the average receipt price, at a date, computed from
// the stock movements at the moment of the request (nothing is stored). The one receipt/issue
// rule of costing lives here: the cost report, the production documents, the sales profit and
// the year-end carry-over all take their receipts and issues through it.
#include "core/CostMethod.h"
#include "db/Decimal.h"
#include "db/ExactDouble.h"
#include "db/IntCount.h"
#include "stock/StockDocKind.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QVector>
#include <optional>

namespace db {
class Transaction;
}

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

namespace stock {

// One receipt line as it is valued.
struct CostReceipt
{
    db::Decimal MIKTAR;
    db::Decimal BFIYAT;
    // percent with every digit its DOUBLE PRECISION column holds (a general discount typed as
    // an amount gives the lines one with more than six); 0 when empty; only above 0 counts
    db::ExactDouble ISKONTO;
    // The amount the document gave the line while its quantity is its formula's exact result
    // rounded (core/FormulaQuantity) or its stored price has more than the four decimals of
    // BFIYAT (a price derived from a typed amount): the whole line is worth that, not MIKTAR x
    // BFIYAT. A part of the line is its quantity x BFIYAT.
    std::optional<db::Decimal> formulaAmount{};
    // That formula's exact result (six decimals), set with formulaAmount: an average divides
    // the amounts by the quantities they were computed from, not by the rounded MIKTAR.
    std::optional<db::Rate> formulaQuantity{};
    // The stored price with every decimal its DOUBLE PRECISION column keeps, when that is more
    // than BFIYAT's four: a part of the line is its quantity x this price, never x BFIYAT.
    std::optional<db::ExactDouble> exactPrice{};
};

// An exact value, units x 10^-places: a part of a receipt priced with every decimal its price
// keeps, added to others before the one rounding where money is rounded.
class ExactValue
{
public:
    ExactValue() = default;
    // Trailing zeros are dropped, so places stay as few as the value needs (at most 38).
    ExactValue(__int128 units, int places);
    __int128 units() const { return units_; }
    int places() const { return places_; }

    // The exact sum; beyond 128 bits throws std::overflow_error.
    ExactValue& operator+=(const ExactValue& other);
    friend ExactValue operator+(ExactValue a, const ExactValue& b) { return a += b; }
    // The exact product with factor x 10^-factorPlaces; beyond 128 bits throws
    // std::overflow_error.
    ExactValue times(__int128 factor, int factorPlaces) const;
    // The value as a count of 10^-places, rounded once by the rule (an exact half going up).
    __int128 roundedUnits(int places) const;
    // The value rounded once by the rule to `places` (at most four) decimals.
    db::Decimal rounded(int places) const;

    friend bool operator==(const ExactValue& a, const ExactValue& b)
    {
        return a.units_ == b.units_ && a.places_ == b.places_;
    }

private:
    __int128 units_ = 0;
    int places_ = 0;
};

// A receipt as it is stored: quantity, price, discount and the quantity's formula text.
CostReceipt storedReceipt(const db::Decimal& quantity, const db::ExactDouble& price,
                          const db::ExactDouble& discount, const QString& formula);
// A receipt's quantity as exactly as it is known: its formula's exact result, else MIKTAR.
db::Rate exactReceiptQuantity(const CostReceipt& receipt);
// quantity x price of a receipt before its discount, exactly (the stored price with all its
// decimals); the whole line of a formula quantity or of a price of more than four decimals is
// the amount its document gave it.
ExactValue grossValue(const CostReceipt& receipt, const db::Decimal& quantity);
// The same less the receipt's discount (one above 0), exactly.
ExactValue netValue(const CostReceipt& receipt, const db::Decimal& quantity);

// The value of a receipt line: price times quantity less its discount, exact until the one
// rounding to hundredths (halves going up).
db::Decimal receiptValue(const CostReceipt& receipt);
// The value of part of a receipt line (FIFO's last, partly consumed line), the same way.
db::Decimal partValue(const CostReceipt& receipt, const db::Decimal& quantity);
// The unit cost of a receipt: its price (every decimal it keeps) less its discount, rounded once
// to four decimals.
db::Decimal netReceiptPrice(const CostReceipt& receipt);

// The cost of one stock (one row of the report's table).
struct StockCostRow
{
    int STOKREFNO = 0;
    QString STOK;
    QString GRUP;
    QString MARKA;
    db::Decimal TOPGIRMIK; // quantity received
    db::Decimal TOPGIRMAL; // value received
    db::Decimal TOPCIKMIK; // quantity issued
    db::Decimal TOPCIKMAL; // cost of the quantity issued
    db::Decimal TOPKALMIK; // remaining quantity
    db::Decimal TOPKALMAL; // remaining value
    // The quantities received and remaining as exactly as they are known (a formula line's
    // exact result, six decimals), the divisors of the unit prices below.
    db::Rate exactReceived{};
    db::Rate exactRemaining{};

    // Remaining value / remaining quantity, rounded once to four decimals; none while the
    // remaining quantity is 0.
    std::optional<db::Decimal> unitCost() const;
    // Value received / quantity received, rounded once to four decimals: the average receipt
    // price, 0 without receipts.
    db::Decimal averageReceiptPrice() const;
    // The same quotient with every digit a price's DOUBLE PRECISION column gives back (15
    // significant): a price written into a line (the year-end carry-over) keeps the value it
    // was taken from, so 300 received for 1.000,00 are carried at 3,33333333333333, whose
    // product with 300 is 1.000,00 again, not the 999,99 of 3,3333.
    db::ExactDouble averageReceiptPriceKept() const;
};

// The cost of receipts (in the order they were received) against a quantity issued up to the
// date. The FIFO is periodic: the whole quantity issued consumes the oldest receipts.
StockCostRow computeCost(const QVector<CostReceipt>& receipts, const db::Decimal& issued,
                         core::CostMethod method);
// The same with the issued quantity as exactly as it is known (its formula lines' exact
// results), which the average cost is taken of.
StockCostRow computeCost(const QVector<CostReceipt>& receipts, const db::Decimal& issued,
                         const db::Rate& exactIssued, core::CostMethod method);

// The rows of every stock card (stockRefNo 0) or of one, in name order, at the date.
QList<StockCostRow> stockCosts(db::Transaction& tr, int stockRefNo, const QDate& date,
                               core::CostMethod method);
// The row of one stock (empty names and zeros when the stock has no card).
StockCostRow stockCost(db::Transaction& tr, int stockRefNo, const QDate& date,
                       core::CostMethod method);
// The average unit cost of a stock at the date: none when the remaining quantity is 0.
std::optional<db::Decimal> averageUnitCost(db::Transaction& tr, int stockRefNo, const QDate& date);

// The rows of one stored document, by its key and kinds: a document opened again is costed
// without them, as it was costed when it was first written.
struct LeftOutDocument
{
    int EVRAKREFNO = 0;
    QVector<DocKind> kinds;
};
// The unit cost a production document gives a material (a production result and a
// non-standard production alike): the average unit cost, and when nothing remains (or less
// than nothing) the average receipt price V/Q, so a material already used up is not costed at
// nothing; none without any receipt. The rows of the document left out do not count (none
// left out while its key is 0).
std::optional<db::Decimal> productionUnitCost(db::Transaction& tr, int stockRefNo,
                                              const QDate& date,
                                              const LeftOutDocument& leftOut = {});

// The unit price of the latest receipt line of every stock up to the date (by date, then key)
// among the lines priced above 0, net of the line discount (netReceiptPrice): the "last
// purchase price".
QHash<int, db::Decimal> lastReceiptPrices(db::Transaction& tr, const QDate& date);
// The same prices as a line keeps them: the stored price with every decimal its column holds
// (one derived from a typed amount), its discount taken off exactly, rounded only to the 15
// significant digits the column gives back.
QHash<int, db::ExactDouble> lastReceiptPricesKept(db::Transaction& tr, const QDate& date);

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
    db::Decimal received; // sum of TOPGIRMAL
    db::Decimal issued;   // sum of TOPCIKMAL
    db::Decimal remaining() const { return received - issued; }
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
        db::Decimal quantity;
    };

    // Receipts come in FIFO order.
    void append(const QDate& date, const CostReceipt& receipt);
    int size() const { return counts::asInt(receipts_.size()); }
    const CostReceipt& receipt(int index) const { return receipts_[index]; }

    // How many receipts are dated on or before the date (they come first).
    int countUpTo(const QDate& date) const;
    // The parts of the first `count` receipts that an issue of `quantity` takes once
    // `issuedBefore` was issued: receipts the earlier issues used up are skipped, the first one
    // they did not use up offers what they left of it, the later ones their whole quantity.
    // Quantity that no receipt covers is left out.
    QVector<Part> fifoParts(int count, const db::Decimal& issuedBefore,
                            const db::Decimal& quantity) const;
    // The FIFO cost of that issue: each part priced as its quantity x its receipt's price less
    // its discount, summed unrounded and rounded once to four decimals.
    db::Decimal fifoCost(int count, const db::Decimal& issuedBefore,
                         const db::Decimal& quantity) const;
    // The quantity at the mean price of the first `count` receipts, whatever earlier issues
    // took: their unrounded values over their quantity, times the quantity, rounded once to
    // four decimals; 0 when they hold no quantity. The quantities are as exactly as they are
    // known (a formula line's exact result, from which its value was computed), and so may be
    // the issued one.
    db::Decimal averageCost(int count, const db::Rate& quantity) const;

private:
    QVector<QDate> dates_;
    QVector<CostReceipt> receipts_;
    QVector<db::Decimal> quantityUpTo_; // received quantity up to and including each receipt
    QVector<db::Rate> exactUpTo_;       // the same as exactly as it is known (exactReceiptQuantity)
    QVector<ExactValue> valueUpTo_;     // unrounded received value up to each receipt
};

// The issues of one stock by (date, document key), as the sales profit asks for what was issued
// before a document: everything of earlier days and of smaller document keys on the same day.
class IssueHistory
{
public:
    // Issues come ordered by date, then document key.
    void append(const QDate& date, int documentKey, const db::Decimal& quantity);
    db::Decimal issuedBefore(const QDate& date, int documentKey) const;

private:
    struct Issue
    {
        QDate date;
        int documentKey = 0;
        db::Decimal quantityUpTo; // issued up to and including this one
    };
    QVector<Issue> issues_;
};

} // namespace stock
