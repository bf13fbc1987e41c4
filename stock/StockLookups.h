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

namespace db {
class Database;
class Transaction;
} // namespace db

namespace stock {

// A VAT rate as the stock card offers it.
struct VatRateRow
{
    int REFNO = 0;
    QString VERGIADI;
    db::Decimal ORAN;
};

// An alternative unit of a stock card: its name and how many base units one of it is.
struct AlternateUnit
{
    UnitFactor CARPAN; // whole, as stored (0.0283495)
    QString BIRIM;
};

} // namespace stock

namespace StockLookups {

core::NamedKeys groups(db::Transaction& tr);            // STKGRP.GRUPADI, by name
core::NamedKeys brands(db::Transaction& tr);            // STKMRK.MARKAADI, by name
core::NamedKeys units(db::Transaction& tr);             // STKBIRIM.BIRIM, by name
core::NamedKeys unitsByKey(db::Transaction& tr);        // STKBIRIM.BIRIM, by REFNO
QList<stock::VatRateRow> vatRates(db::Transaction& tr); // KDVORAN by VERGIADI
core::NamedKeys stocks(db::Transaction& tr);            // STOK.STOKADI, by name
core::NamedKeys stockList(db::Transaction& tr);         // the STKLIST view's STOKADI, by name
core::NamedKeys colours(db::Transaction& tr);           // STKRENK.RENK, by name
core::NamedKeys sizes(db::Transaction& tr);             // STKBEDEN.BEDEN, by name
QStringList groupNames(db::Transaction& tr);
QStringList brandNames(db::Transaction& tr);
QStringList stockNames(db::Transaction& tr);

QString stockName(db::Transaction& tr, int stockRefNo); // empty when there is no such card
// The card's STOKADI, RENKTAKIP and BEDENTAKIP; empty when there is no such card.
QVariantMap stockTracking(db::Transaction& tr, int stockRefNo);
// The card's colour and size balances (RENK, BEDEN, TOPGMIK, TOPCMIK) over every warehouse,
// or one when depotRefNo is above 0, by colour and size.
QList<QVariantMap> colourSizeBalances(db::Transaction& tr, int stockRefNo, int depotRefNo);
// The card's detail rows (STOKDETAY: RESIM, OZELLIK, ...).
QList<QVariantMap> details(db::Transaction& tr, int stockRefNo);
// The card's alternative units in the order they were defined.
QList<stock::AlternateUnit> alternateUnits(db::Transaction& tr, int stockRefNo);
// The card's serial numbers not yet used by a document, by number.
QStringList freeSerials(db::Transaction& tr, int stockRefNo);
// The same read on a transaction of its own on the database, ended before it returns.
QStringList freeSerials(db::Database& db, int stockRefNo);

// The warehouse documents (DEPOHRK rows, every column) of a TIPI dated in the range, by
// date, number and series.
QList<QVariantMap> warehouseDocuments(db::Transaction& tr, const QString& tipi, const QDate& from,
                                      const QDate& to);

} // namespace StockLookups
