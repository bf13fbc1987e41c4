#pragma once
// The stock lists the stock and trade windows offer in their boxes (groups, brands, units,
// stock cards) and the small look-ups of a stock card, each in the order of its statement.
#include "core/MasterLookups.h"
#include "db/Decimal.h"
#include "stock/UnitFactor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Database;
class Transaction;

// A VAT rate as the stock card offers it.
struct VatRateRow
{
    int REFNO = 0;
    QString VERGIADI;
    Decimal ORAN;
};

// An alternative unit of a stock card: its name and how many base units one of it is.
struct AlternateUnit
{
    UnitFactor CARPAN; // whole, as stored (0.0283495)
    QString BIRIM;
};

namespace StockLookups {

NamedKeys groups(Transaction& tr);           // STKGRP.GRUPADI, by name
NamedKeys brands(Transaction& tr);           // STKMRK.MARKAADI, by name
NamedKeys units(Transaction& tr);            // STKBIRIM.BIRIM, by name
NamedKeys unitsByKey(Transaction& tr);       // STKBIRIM.BIRIM, by REFNO
QList<VatRateRow> vatRates(Transaction& tr); // KDVORAN by VERGIADI
NamedKeys stocks(Transaction& tr);           // STOK.STOKADI, by name
NamedKeys stockList(Transaction& tr);        // the STKLIST view's STOKADI, by name
NamedKeys colours(Transaction& tr);          // STKRENK.RENK, by name
NamedKeys sizes(Transaction& tr);            // STKBEDEN.BEDEN, by name
QStringList groupNames(Transaction& tr);
QStringList brandNames(Transaction& tr);
QStringList stockNames(Transaction& tr);

QString stockName(Transaction& tr, int stockRefNo); // empty when there is no such card
// The card's STOKADI, RENKTAKIP and BEDENTAKIP; empty when there is no such card.
QVariantMap stockTracking(Transaction& tr, int stockRefNo);
// The card's colour and size balances (RENK, BEDEN, TOPGMIK, TOPCMIK) over every warehouse,
// or one when depotRefNo is above 0, by colour and size.
QList<QVariantMap> colourSizeBalances(Transaction& tr, int stockRefNo, int depotRefNo);
// The card's detail rows (STOKDETAY: RESIM, OZELLIK, ...).
QList<QVariantMap> details(Transaction& tr, int stockRefNo);
// The card's alternative units in the order they were defined.
QList<AlternateUnit> alternateUnits(Transaction& tr, int stockRefNo);
// The card's serial numbers not yet used by a document, by number.
QStringList freeSerials(Transaction& tr, int stockRefNo);
// The same read on a transaction of its own on the database, ended before it returns.
QStringList freeSerials(Database& db, int stockRefNo);

// The warehouse documents (DEPOHRK rows, every column) of a TIPI dated in the range, by
// date, number and series.
QList<QVariantMap> warehouseDocuments(Transaction& tr, const QString& tipi, const QDate& from,
                                      const QDate& to);

} // namespace StockLookups
