/*
 * Reads the lists that the production windows show. One group of functions runs a query and
 * returns its raw rows as maps keyed by column name; the functions ending in Rows turn those maps
 * into a key with text cells, nearly all through shownRows. The link between the two is the column
 * name alone, so renaming a selected column or alias means changing the matching column list too.
 * The functions keep no state and work in the caller's transaction.
 */
#include "stock/ProductionLists.h"

#include "db/Query.h"

namespace ProductionLists {

namespace {

// The names must match the :BASTARIH and :SONTARIH placeholders of the three dated queries:
// shipments, results and nonStandardDocuments.
QVariantMap range(const QDate& from, const QDate& to)
{
    return {{QStringLiteral("BASTARIH"), from}, {QStringLiteral("SONTARIH"), to}};
}

// The row's key and these columns, each shown by its kind.
enum class Shown { Text, Date, DocumentNumber, Quantity };

// The cells follow the order of columns, not that of the SELECT. A name the query did not select
// raises no error: value() returns an invalid QVariant, which a Text column shows as an empty
// cell.
QList<ListRow> shownRows(const QList<QVariantMap>& rows,
                         const QList<std::pair<const char*, Shown>>& columns)
{
    QList<ListRow> out;
    for (const QVariantMap& r : rows) {
        // The key travels beside the cells rather than as one of them, so a query passed in must
        // select REFNO.
        ListRow row{r.value(QStringLiteral("REFNO")).toInt(), {}};
        for (const auto& [name, shown] : columns) {
            const QVariant v = r.value(QLatin1String(name));
            switch (shown) {
            case Shown::Text:
                row.cells << v.toString();
                break;
            case Shown::Date:
                // A null date becomes an invalid QDate, whose text is empty, so a missing date
                // shows as a blank cell.
                row.cells << v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
                break;
            case Shown::DocumentNumber:
                row.cells << production::documentNumberText(v);
                break;
            case Shown::Quantity:
                row.cells << production::numberText(db::Decimal::fromVariant(v));
                break;
            }
        }
        out.append(row);
    }
    return out;
}

} // namespace

// The LEFT JOIN keeps stocks that have no unit; their BIRIM is then empty. Sorting by key after
// the name gives stocks of the same name a fixed order.
QList<production::StockChoice> stocks(db::Transaction& tr)
{
    QList<production::StockChoice> out;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT STOK.REFNO, STOK.STOKADI, STKBIRIM.BIRIM, STOK.BARKOD FROM "
                                "STOK LEFT JOIN STKBIRIM ON STKBIRIM.REFNO = STOK.BIRIMREFNO "
                                "ORDER BY STOK.STOKADI, STOK.REFNO")))
        out.append({r.value(QStringLiteral("REFNO")).toInt(),
                    r.value(QStringLiteral("STOKADI")).toString(),
                    r.value(QStringLiteral("BIRIM")).toString(),
                    r.value(QStringLiteral("BARKOD")).toString()});
    return out;
}

QList<std::pair<int, QString>> depots(db::Transaction& tr)
{
    QList<std::pair<int, QString>> out;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT REFNO, DEPOADI FROM DEPO ORDER BY DEPOADI, REFNO")))
        out.append({r.value(QStringLiteral("REFNO")).toInt(),
                    r.value(QStringLiteral("DEPOADI")).toString()});
    return out;
}

// The inner join leaves out stocks without a URUN row. REFNO here is the key of the URUN row and
// STOKREFNO that of the stock, so the two must not be exchanged.
QList<QVariantMap> recipeProducts(db::Transaction& tr)
{
    return db::Query::rows(
        tr, QStringLiteral("SELECT URUN.REFNO, URUN.STOKREFNO, STOK.STOKADI, "
                           "STKBIRIM.BIRIM FROM STOK INNER JOIN URUN ON "
                           "URUN.STOKREFNO = STOK.REFNO LEFT JOIN STKBIRIM ON "
                           "STKBIRIM.REFNO = STOK.BIRIMREFNO ORDER BY STOK.STOKADI"));
}

// REFNO is the key of the URUN row, not of the stock. A stock without a group stays in the list,
// with GRUPADI null.
QList<QVariantMap> recipes(db::Transaction& tr)
{
    return db::Query::rows(tr,
                           QStringLiteral("SELECT URUN.REFNO, STOK.STOKADI, STKGRP.GRUPADI, "
                                          "URUN.URETIMMIKTARI FROM STOK INNER JOIN URUN ON "
                                          "URUN.STOKREFNO = STOK.REFNO LEFT JOIN STKGRP ON "
                                          "STKGRP.REFNO = STOK.GRUPREFNO ORDER BY STOK.STOKADI"));
}

// DONUS is the date of the shipment's result with the lowest key, which need not be the earliest
// date; it is null when there is no result. Taking it by subquery keeps one row per shipment,
// where a join would repeat a shipment that has several results.
QList<QVariantMap> shipments(db::Transaction& tr, const QDate& from, const QDate& to)
{
    return db::Query::rows(tr,
                           QStringLiteral("SELECT S.REFNO, S.TARIH, S.EVRAKSERI, S.EVRAKNO, S.ACK, "
                                          "(SELECT FIRST 1 R.EVRTARIHI FROM URSONUC R WHERE "
                                          "R.SEVKREFNO = S.REFNO ORDER BY R.REFNO) AS DONUS FROM "
                                          "URSEVK S WHERE S.TARIH BETWEEN :BASTARIH AND :SONTARIH "
                                          "ORDER BY S.TARIH, S.EVRAKSERI, S.EVRAKNO"),
                           range(from, to));
}

QList<QVariantMap> shipmentChoices(db::Transaction& tr)
{
    return db::Query::rows(tr,
                           QStringLiteral("SELECT REFNO, EVRAKSERI, EVRAKNO FROM URSEVK ORDER BY "
                                          "EVRAKSERI, EVRAKNO"));
}

// The RIGHT OUTER JOIN keeps each result of the period even when it belongs to no shipment; the
// URSEVK columns are then null. EVRTARIHI, EVRSERI and EVRNO are the result's own, while TARIH,
// EVRAKSERI and EVRAKNO are the shipment's. The period applies to the result's date only.
QList<QVariantMap> results(db::Transaction& tr, const QDate& from, const QDate& to)
{
    return db::Query::rows(
        tr,
        QStringLiteral("SELECT URSONUC.REFNO, URSONUC.EVRTARIHI, URSONUC.EVRSERI, "
                       "URSONUC.EVRNO, URSONUC.ACIKLAMA, URSEVK.EVRAKSERI, "
                       "URSEVK.EVRAKNO, URSEVK.TARIH FROM URSEVK RIGHT OUTER JOIN "
                       "URSONUC ON URSEVK.REFNO = URSONUC.SEVKREFNO WHERE "
                       "URSONUC.EVRTARIHI BETWEEN :BASTARIH AND :SONTARIH ORDER BY "
                       "URSONUC.EVRTARIHI, URSONUC.EVRSERI, URSONUC.EVRNO"),
        range(from, to));
}

// Reads only the DURETIM headers; both end dates belong to the range.
QList<QVariantMap> nonStandardDocuments(db::Transaction& tr, const QDate& from, const QDate& to)
{
    return db::Query::rows(
        tr,
        QStringLiteral("SELECT REFNO, TARIH, EVRSERI, EVRNO, ACK FROM DURETIM WHERE "
                       "TARIH BETWEEN :BASTARIH AND :SONTARIH ORDER BY TARIH"),
        range(from, to));
}

QList<ListRow> recipeRows(db::Transaction& tr)
{
    return shownRows(
        recipes(tr),
        {{"GRUPADI", Shown::Text}, {"STOKADI", Shown::Text}, {"URETIMMIKTARI", Shown::Quantity}});
}

// The last cell is blank for a shipment without a result, as DONUS is then null.
QList<ListRow> shipmentRows(db::Transaction& tr, const QDate& from, const QDate& to)
{
    return shownRows(shipments(tr, from, to), {{"TARIH", Shown::Date},
                                               {"EVRAKSERI", Shown::Text},
                                               {"EVRAKNO", Shown::DocumentNumber},
                                               {"ACK", Shown::Text},
                                               {"DONUS", Shown::Date}});
}

// Built here because shownRows makes one cell per column, while this list joins two columns in
// one: series A and number 15 give "A 15".
QList<ListRow> shipmentChoiceRows(db::Transaction& tr)
{
    QList<ListRow> out;
    for (const QVariantMap& r : shipmentChoices(tr))
        out.append({r.value(QStringLiteral("REFNO")).toInt(),
                    {r.value(QStringLiteral("EVRAKSERI")).toString() + QLatin1Char(' ') +
                     production::documentNumberText(r.value(QStringLiteral("EVRAKNO")))}});
    return out;
}

// The first four cells describe the result and the last three its shipment; those three are blank
// for a result without one.
QList<ListRow> resultRows(db::Transaction& tr, const QDate& from, const QDate& to)
{
    return shownRows(results(tr, from, to), {{"EVRTARIHI", Shown::Date},
                                             {"EVRSERI", Shown::Text},
                                             {"EVRNO", Shown::DocumentNumber},
                                             {"ACIKLAMA", Shown::Text},
                                             {"TARIH", Shown::Date},
                                             {"EVRAKSERI", Shown::Text},
                                             {"EVRAKNO", Shown::DocumentNumber}});
}

QList<ListRow> nonStandardRows(db::Transaction& tr, const QDate& from, const QDate& to)
{
    return shownRows(nonStandardDocuments(tr, from, to), {{"TARIH", Shown::Date},
                                                          {"EVRSERI", Shown::Text},
                                                          {"EVRNO", Shown::DocumentNumber},
                                                          {"ACK", Shown::Text}});
}

} // namespace ProductionLists
