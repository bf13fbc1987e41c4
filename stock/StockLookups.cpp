/*
 * Reads stock master data and small facts about one card, with one statement per call and nothing
 * cached. Key and name lists go through lookups::namedKeys, plain name lists through the local
 * firstColumn, and wider rows come back as maps keyed by column name. Everything runs on the
 * caller's transaction except one freeSerials overload, which opens its own. Keys, dates and kinds
 * are bound as parameters; the only text put into a statement is one of two fixed procedure calls.
 */
#include "stock/StockLookups.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace StockLookups {

namespace {

// Keeps one entry per row in statement order: a NULL becomes an empty string and duplicates stay.
// Statements without markers rely on the empty default for params.
QStringList firstColumn(db::Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    QStringList out;
    db::Query q(tr, sql);
    q.bind(params);
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

core::NamedKeys groups(db::Transaction& tr)
{
    return lookups::namedKeys(tr,
                              QStringLiteral("SELECT REFNO, GRUPADI FROM STKGRP ORDER BY GRUPADI"));
}

core::NamedKeys brands(db::Transaction& tr)
{
    return lookups::namedKeys(
        tr, QStringLiteral("SELECT REFNO, MARKAADI FROM STKMRK ORDER BY MARKAADI"));
}

core::NamedKeys units(db::Transaction& tr)
{
    return lookups::namedKeys(tr,
                              QStringLiteral("SELECT REFNO, BIRIM FROM STKBIRIM ORDER BY BIRIM"));
}

core::NamedKeys stocks(db::Transaction& tr)
{
    return lookups::namedKeys(tr,
                              QStringLiteral("SELECT REFNO, STOKADI FROM STOK ORDER BY STOKADI"));
}

core::NamedKeys stockList(db::Transaction& tr)
{
    return lookups::namedKeys(
        tr, QStringLiteral("SELECT REFNO, STOKADI FROM STKLIST ORDER BY STOKADI"));
}

core::NamedKeys colours(db::Transaction& tr)
{
    return lookups::namedKeys(tr, QStringLiteral("SELECT REFNO, RENK FROM STKRENK ORDER BY RENK"));
}

core::NamedKeys sizes(db::Transaction& tr)
{
    return lookups::namedKeys(tr,
                              QStringLiteral("SELECT REFNO, BEDEN FROM STKBEDEN ORDER BY BEDEN"));
}

// Two groups with the same name give two equal entries here; a caller that has to tell them apart
// needs the keys from groups().
QStringList groupNames(db::Transaction& tr)
{
    return firstColumn(tr, QStringLiteral("SELECT GRUPADI FROM STKGRP ORDER BY GRUPADI"));
}

QStringList brandNames(db::Transaction& tr)
{
    return firstColumn(tr, QStringLiteral("SELECT MARKAADI FROM STKMRK ORDER BY MARKAADI"));
}

QStringList stockNames(db::Transaction& tr)
{
    return firstColumn(tr, QStringLiteral("SELECT STOKADI FROM STOK ORDER BY STOKADI"));
}

// A card whose name is NULL also gives an empty string, so an empty result does not prove that the
// card is missing.
QString stockName(db::Transaction& tr, int stockRefNo)
{
    return db::Query::scalar(tr, QStringLiteral("SELECT STOKADI FROM STOK WHERE REFNO = :REFNO"),
                             {{QStringLiteral("REFNO"), stockRefNo}})
        .toString();
}

QList<stock::AlternateUnit> alternateUnits(db::Transaction& tr, int stockRefNo)
{
    QList<stock::AlternateUnit> out;
    // The outer join keeps an alternative unit whose base record is gone, with an empty name. The
    // factor goes straight into UnitFactor: cut to four decimals, 0.0283495 would be 0.0283, and
    // 10000 units would come to 283 instead of 283.495.
    for (const QVariantMap& u :
         db::Query::rows(tr,
                         QStringLiteral("SELECT A.CARPAN, B.BIRIM FROM STKALTBR A "
                                        "LEFT JOIN STKBIRIM B ON B.REFNO = A.BRREFNO "
                                        "WHERE A.STKREFNO = :REFNO ORDER BY A.REFNO"),
                         {{QStringLiteral("REFNO"), stockRefNo}}))
        out.append({stock::UnitFactor::fromVariant(u.value(QStringLiteral("CARPAN"))),
                    u.value(QStringLiteral("BIRIM")).toString()});
    return out;
}

// A serial counts as free while its CEVRREFNO is NULL, so one this transaction has already
// assigned is left out even before the commit.
QStringList freeSerials(db::Transaction& tr, int stockRefNo)
{
    return firstColumn(tr,
                       QStringLiteral("SELECT SERINO FROM SERI WHERE STOKREFNO = :REFNO AND "
                                      "CEVRREFNO IS NULL ORDER BY SERINO"),
                       {{QStringLiteral("REFNO"), stockRefNo}});
}

QStringList freeSerials(db::Database& db, int stockRefNo)
{
    // The names are copied into the returned list before this transaction ends. It does not see
    // uncommitted serial changes of another transaction, so a caller in the middle of a save needs
    // the overload above.
    db::Transaction tr(db);
    return freeSerials(tr, stockRefNo);
}

QList<QVariantMap> warehouseDocuments(db::Transaction& tr, const QString& tipi, const QDate& from,
                                      const QDate& to)
{
    // BETWEEN includes both end dates, and a start later than the end gives no rows. With every
    // column selected, the map keys follow the table's own columns.
    return db::Query::rows(tr,
                           QStringLiteral("SELECT * FROM DEPOHRK WHERE EVRAKTARIHI BETWEEN "
                                          ":BASTARIH AND :SONTARIH AND TIPI = :TIPI ORDER BY "
                                          "EVRAKTARIHI, EVRAKNO, EVRAKSERI"),
                           {{QStringLiteral("BASTARIH"), from},
                            {QStringLiteral("SONTARIH"), to},
                            {QStringLiteral("TIPI"), tipi}});
}

core::NamedKeys unitsByKey(db::Transaction& tr)
{
    return lookups::namedKeys(tr,
                              QStringLiteral("select REFNO, BIRIM from STKBIRIM order by REFNO"));
}

QList<stock::VatRateRow> vatRates(db::Transaction& tr)
{
    QList<stock::VatRateRow> out;
    // VERGIADI is text, so the order is by characters: a name ending in 10 comes before the same
    // name ending in 8.
    db::Query q(tr, QStringLiteral("select REFNO, VERGIADI, ORAN from KDVORAN order by VERGIADI"));
    q.exec();
    // The braces fill VatRateRow by position, so the selected columns and the struct's fields must
    // keep the same order.
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.decimal(2)});
    return out;
}

QVariantMap stockTracking(db::Transaction& tr, int stockRefNo)
{
    // value(0) returns an empty map when no row was found, where indexing the empty list would be
    // invalid.
    return db::Query::rows(
               tr,
               QStringLiteral("select STOKADI, RENKTAKIP, BEDENTAKIP from STOK where REFNO=:REFNO"),
               {{QStringLiteral("REFNO"), stockRefNo}})
        .value(0);
}

QList<QVariantMap> colourSizeBalances(db::Transaction& tr, int stockRefNo, int depotRefNo)
{
    // Colour and size names are looked up with outer joins so every balance row stays.
    const QString source = depotRefNo > 0 ? QStringLiteral("RBBAKIYEDEPO(:REFNO, :DREFNO)")
                                          : QStringLiteral("RBBAKIYE(:REFNO)");
    // RBBAKIYE takes the card alone, so DREFNO is added only when the chosen source has its
    // marker. A depotRefNo of 0 or below reads all warehouses.
    QVariantMap params{{QStringLiteral("REFNO"), stockRefNo}};
    if (depotRefNo > 0)
        params.insert(QStringLiteral("DREFNO"), depotRefNo);
    // Rows equal in all four selected values are folded into one. The order refers to columns 1
    // and 2 by position, so moving RENK or BEDEN in the select changes the sorting.
    return db::Query::rows(
        tr,
        QStringLiteral("select distinct R.RENK, B.BEDEN, P.TOPGMIK, P.TOPCMIK from %1 P "
                       "left join STKRENK R on R.REFNO = P.RENKREFNO "
                       "left join STKBEDEN B on B.REFNO = P.BEDENREFNO order by 1, 2")
            .arg(source),
        params);
}

QList<QVariantMap> details(db::Transaction& tr, int stockRefNo)
{
    // No order is given, so callers should not rely on the position of a row when a card has
    // several.
    return db::Query::rows(tr, QStringLiteral("select * from STOKDETAY where STOKREFNO=:REFNO"),
                           {{QStringLiteral("REFNO"), stockRefNo}});
}

} // namespace StockLookups
