#pragma once
// The stock ledger of one stock in a date range ("Stok Hareket Kartı"), as plain data: the
// carried balance, the movement rows with their in and out columns, the totals and, when the
// company uses an alternate currency, each row's rate and price in that currency.
// Rows count by the on-hand rule of stock/StockOnHand (an entry only at its receiving
// warehouse, an exit only at its issuing one), in the carried balance and in the rows alike,
// so carried + in - out is the on-hand quantity at the end date.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class Transaction;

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
    double GIREN = 0;
    double CIKAN = 0;
    double GADET = 0;
    double CADET = 0;
    double BAKIYE = 0;     // running balance after this row, from the carried balance
    double BAKIYEADET = 0; // the same in counted pieces
    QString CARI;
    QVariant KUR;      // null when no rate applies
    QVariant DVZFIYAT; // null when no rate applies
};

struct StockLedgerTotals
{
    double Devir = 0;
    double Giren = 0;
    double Cikan = 0;
    double DevirAdet = 0;
    double GirenAdet = 0;
    double CikanAdet = 0;

    double Kalan() const { return Devir + Giren - Cikan; }
    double KalanAdet() const { return DevirAdet + GirenAdet - CikanAdet; }
};

struct StockLedger
{
    QList<StockLedgerRow> rows;
    StockLedgerTotals totals;
    QString unitLabel; // "[" unit "]"
};

// The label beside the totals before the first listing.
QString emptyUnitLabel();

StockLedger listStockLedger(Transaction& tr, const StockLedgerQuery& query);

// The kinds whose document carries its own rate in EVRAKKURU under "IRSFAT".
bool ledgerUsesDocumentRate(const QString& evrakTipi);
