#pragma once
// The bulk stock sales and purchase analyses: every stock sold (or bought) in a date range,
// optionally of one group and one brand, with its total quantity, average unit price and total
// amount. A line's amount is its quantity times its price less the line discount; warehouses
// are not considered.
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Transaction;

namespace stock {

enum class TradeSide { Sales, Purchases };

struct BulkStockRow
{
    int STOKREFNO = 0;
    QString STOKLOOK;
    Decimal MIKTAR;
    QVariant BFIYAT; // TUTAR / MIKTAR (four decimals); empty while the quantity is not above 0
    Decimal TUTAR;   // the exact line amounts, each added at four decimals
};

// groupRefNo, brandRefNo: 0 when not chosen. Stocks without movements get no row; by name.
QList<BulkStockRow> bulkStockAnalysis(Transaction& tr, TradeSide side, const QDate& from,
                                      const QDate& to, int groupRefNo, int brandRefNo);

// The price of a line after its discount (a percentage with its six decimals), rounded once to
// four decimals.
Decimal discountedPrice(const Decimal& price, const Rate& discountPercent);
// A line's amount: quantity x its price after the discount, exactly, rounded once to four
// decimals.
Decimal discountedAmount(const Decimal& quantity, const Decimal& price,
                         const Rate& discountPercent);

} // namespace stock
