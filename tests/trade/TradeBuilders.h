/*
 * Each builder inserts through the caller's transaction, and all but the exchange-rate one return
 * the int that testrows::row gives for the new row. That int goes into the REFNO columns of later
 * rows, so the order of calls matters: VAT rates before a stock, a stock and a currency before its
 * prices, a header before its lines. Nothing is looked up or reused, so calling a builder twice
 * asks for two rows.
 */
#pragma once
// One-line builders of the rows trade tests need: VAT rates, stocks, accounts with a price
// group, prices, rates and stored documents.
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TableRows.h"

#include <QDate>
#include <QString>

namespace trade_build {

using testrows::row;

// The name is formed from the rate, so 18 gives "KDV 18"; the result is the key that a stock
// takes, not the rate.
inline int vatRate(db::Transaction& tr, double oran)
{
    return row(tr, QStringLiteral("KDVORAN"),
               {{QStringLiteral("VERGIADI"), QStringLiteral("KDV %1").arg(oran)},
                {QStringLiteral("ORAN"), oran}});
}

// A stock with retail and wholesale VAT rates.
inline int stock(db::Transaction& tr, const QString& name, const QString& barcode, int perKdv,
                 int topKdv)
{
    // Every stock gets its own ADET unit row, even when an earlier call inserted one with the same
    // text.
    const int unit =
        row(tr, QStringLiteral("STKBIRIM"), {{QStringLiteral("BIRIM"), QStringLiteral("ADET")}});
    return row(tr, QStringLiteral("STOK"),
               {{QStringLiteral("STOKADI"), name},
                {QStringLiteral("BARKOD"), barcode},
                {QStringLiteral("BIRIMREFNO"), unit},
                {QStringLiteral("PERKDVREFNO"), perKdv},
                {QStringLiteral("TOPKDVREFNO"), topKdv}});
}

// An account in a group of that price group (0: no group).
inline int account(db::Transaction& tr, const QString& title, int priceGroup)
{
    QVariantMap values{{QStringLiteral("UNVANI"), title}};
    // With zero or less, GRUPREFNO is left out of the insert altogether. Otherwise a new group is
    // made per account: two accounts of price group 2 get two CRGRP rows, both with SFGRUBU 2.
    if (priceGroup > 0)
        values.insert(QStringLiteral("GRUPREFNO"),
                      row(tr, QStringLiteral("CRGRP"),
                          {{QStringLiteral("GRUPADI"), title + QStringLiteral(" GRUBU")},
                           {QStringLiteral("SFGRUBU"), priceGroup}}));
    return row(tr, QStringLiteral("CARI"), values);
}

inline int currency(db::Transaction& tr, const QString& abbr)
{
    return row(tr, QStringLiteral("DOVIZTIP"),
               {{QStringLiteral("ADI"), abbr},
                {QStringLiteral("KISALTMA"), abbr},
                {QStringLiteral("AKTIF"), QStringLiteral("E")}});
}

// The currency is its DOVIZTIP key, as returned by the builder above, not its abbreviation.
inline void dayRate(db::Transaction& tr, const QDate& day, int currency, double satis)
{
    db::Query::run(
        tr, QStringLiteral("INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) VALUES (:T, :D, :S)"),
        {{QStringLiteral("T"), day},
         {QStringLiteral("D"), currency},
         {QStringLiteral("S"), satis}});
}

inline int prices(db::Transaction& tr, int stock, int currency, double sf1, double sf2, double sf3,
                  double sf4)
{
    return row(tr, QStringLiteral("SFIYAT"),
               {{QStringLiteral("STOKREFNO"), stock},
                {QStringLiteral("DVZREFNO"), currency},
                {QStringLiteral("SF1"), sf1},
                {QStringLiteral("SF2"), sf2},
                {QStringLiteral("SF3"), sf3},
                {QStringLiteral("SF4"), sf4}});
}

inline int depot(db::Transaction& tr, const QString& name)
{
    return row(tr, QStringLiteral("DEPO"), {{QStringLiteral("DEPOADI"), name}});
}

// A stored header; values name IRSFAT columns.
inline int header(db::Transaction& tr, const QVariantMap& values)
{
    return row(tr, QStringLiteral("IRSFAT"), values);
}

// A stored line of a document.
inline int line(db::Transaction& tr, int doc, const QString& kind, const QDate& date, int stock,
                double qty, double price, double kdv, const QString& tipi = QStringLiteral("Ç"))
{
    // KDVORAN takes the rate itself here, while a stock takes the keys of its rates. Kind and date
    // are written as passed and not read from the header, so the caller keeps them in step. TIPI
    // defaults to "Ç"; an incoming line must pass its own code.
    return row(tr, QStringLiteral("STKHAREKET"),
               {{QStringLiteral("EVRAKREFNO"), doc},
                {QStringLiteral("EVRAKTIPI"), kind},
                {QStringLiteral("EVRAKTARIHI"), date},
                {QStringLiteral("TIPI"), tipi},
                {QStringLiteral("STOKREFNO"), stock},
                {QStringLiteral("MIKTAR"), qty},
                {QStringLiteral("BFIYAT"), price},
                {QStringLiteral("KDVORAN"), kdv}});
}

} // namespace trade_build
