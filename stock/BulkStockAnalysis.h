#pragma once
// The bulk stock sales and purchase analyses: every stock sold (or bought) in a date range,
// optionally of one group and one brand, with its total quantity, average unit price and total
// amount. A line's amount is its quantity times its price less the line discount; warehouses
// are not considered.
#include "db/Decimal.h"
#include "db/ExactDouble.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

namespace stock {

enum class TradeSide { Sales, Purchases };

struct BulkStockRow
{
    int STOKREFNO = 0;
    QString STOKLOOK;
    db::Decimal MIKTAR;
    // MIKTAR as exactly as it is known (a formula line's exact result, six decimals): the
    // amounts of formula lines were computed from those results.
    db::Rate exactQuantity{};
    // TUTAR / exactQuantity (four decimals); empty while the quantity is not above 0
    QVariant BFIYAT;
    db::Decimal TUTAR; // the exact line amounts, each added at four decimals
};

// groupRefNo, brandRefNo: 0 when not chosen. Stocks without movements get no row; by name. A
// figure too large for the exact type is refused (core::RefusalError).
QList<BulkStockRow> bulkStockAnalysis(db::Transaction& tr, TradeSide side, const QDate& from,
                                      const QDate& to, int groupRefNo, int brandRefNo);

// The price of a line after its discount (a percentage with its six decimals), rounded once to
// four decimals.
db::Decimal discountedPrice(const db::Decimal& price, const db::ExactDouble& discountPercent);
// A line's amount: quantity x its price after the discount, exactly, rounded once to four
// decimals.
db::Decimal discountedAmount(const db::Decimal& quantity, const db::Decimal& price,
                             const db::ExactDouble& discountPercent);

} // namespace stock
