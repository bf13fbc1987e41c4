#pragma once
// Two stock lists: the stock on hand valued at one of the four sale prices, and the quantities
// in, out and remaining per stock, colour and size.
//
// The valuation converts each price to the base currency with its currency's rate of the
// valuation day (core CurrencyRates: the base currency is 1, a missing rate counts as 1 and is
// reported back so the window warns); amounts of different currencies are never added as they
// stand.
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>

namespace db {
class Transaction;
}

namespace stock {

struct SalePriceValuationRow
{
    int REFNO = 0;
    QString GRUP;
    QString MARKA;
    QString STOKADI;
    db::Decimal MIKTAR;              // GIRMIKTAR - CIKMIKTAR
    std::array<db::Decimal, 4> SF{}; // in the base currency: price x rate, to four decimals
    int DVZREFNO = 0;                // the price row's own currency
    db::Decimal TUTAR;               // MIKTAR x the chosen price x rate, rounded once
};

struct SalePriceValuation
{
    QList<SalePriceValuationRow> rows;
    QList<int> currenciesWithoutRate; // counted at 1
    db::Decimal total() const;
};

// depotRefNo 0: every warehouse. priceIndex 1..4 (SF1..SF4). Stocks with more received than
// issued up to the date (or received with nothing issued), compared as the decimals the
// quantities stand for, once per price row, by name.
SalePriceValuation salePriceValuation(db::Transaction& tr, int depotRefNo, const QDate& date,
                                      int priceIndex);

struct ColourSizeRow
{
    int REFNO = 0;
    QString STOKADI;
    QString GRUPADI;
    QString MARKAADI;
    QString RENK;
    QString BEDEN;
    QVariant TOPGMIK; // empty for a stock without colour/size rows
    QVariant TOPCMIK;
    QVariant BAKIYE;
};

// Every stock card, once per colour and size it has (once with empty cells when none), in one
// warehouse (depotRefNo) or all (0); by stock name.
QList<ColourSizeRow> colourSizeList(db::Transaction& tr, int depotRefNo);

} // namespace stock
