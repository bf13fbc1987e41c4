#pragma once
// The stock ledger of one stock in a date range ("Stok Hareket Kartı"), as plain data: the
// carried balance, the movement rows with their in and out columns, the totals and, when the
// company uses an alternate currency, each row's rate and price in that currency.
// Rows count by the on-hand rule of stock/StockOnHand (an entry only at its receiving
// warehouse, an exit only at its issuing one), in the carried balance and in the rows alike,
// so carried + in - out is the on-hand quantity at the end date.
#include "db/Decimal.h"
#include "stock/StockDocKind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace db {
class Transaction;
}

namespace stock {

struct StockLedgerQuery
{
    int stockRefNo = 0;
    int depotRefNo = 0; // 0: every warehouse
    QDate from;
    QDate to;
    int alternateCurrency = 0; // 0: no currency columns
};

struct StockLedgerRow
{
    QVariantMap movement; // the STKHAREKET row as stored
    db::Decimal GIREN;
    db::Decimal CIKAN;
    db::Decimal GADET;
    db::Decimal CADET;
    db::Decimal BAKIYE;     // running balance after this row, from the carried balance
    db::Decimal BAKIYEADET; // the same in counted pieces
    QString CARI;
    std::optional<db::Decimal> KUR;      // none when no rate applies
    std::optional<db::Decimal> DVZFIYAT; // BFIYAT / KUR rounded once to four decimals
};

struct StockLedgerTotals
{
    db::Decimal Devir;
    db::Decimal Giren;
    db::Decimal Cikan;
    db::Decimal DevirAdet;
    db::Decimal GirenAdet;
    db::Decimal CikanAdet;

    db::Decimal Kalan() const { return Devir + Giren - Cikan; }
    db::Decimal KalanAdet() const { return DevirAdet + GirenAdet - CikanAdet; }
};

struct StockLedger
{
    QList<StockLedgerRow> rows;
    StockLedgerTotals totals;
    QString unitLabel; // "[" unit "]"
};

// The label beside the totals before the first listing.
QString emptyUnitLabel();

StockLedger listStockLedger(db::Transaction& tr, const StockLedgerQuery& query);

// A figure as the grid and the print take it (display only): its double, null for none.
QVariant shownFigure(const db::Decimal& value);
QVariant shownFigure(const std::optional<db::Decimal>& value);

// The kinds whose document carries its own rate in EVRAKKURU under "IRSFAT".
bool ledgerUsesDocumentRate(DocKind kind);

} // namespace stock
