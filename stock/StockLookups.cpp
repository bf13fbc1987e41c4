#include "stock/StockLookups.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace StockLookups {

namespace {

QStringList firstColumn(Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    QStringList out;
    Query q(tr, sql);
    q.bind(params);
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

NamedKeys groups(Transaction& tr)
{
    return lookups::namedKeys(tr,
                              QStringLiteral("SELECT REFNO, GRUPADI FROM STKGRP ORDER BY GRUPADI"));
}

NamedKeys brands(Transaction& tr)
{
    return lookups::namedKeys(
        tr, QStringLiteral("SELECT REFNO, MARKAADI FROM STKMRK ORDER BY MARKAADI"));
}

NamedKeys units(Transaction& tr)
{
    return lookups::namedKeys(tr,
                              QStringLiteral("SELECT REFNO, BIRIM FROM STKBIRIM ORDER BY BIRIM"));
}

NamedKeys stocks(Transaction& tr)
{
    return lookups::namedKeys(tr,
                              QStringLiteral("SELECT REFNO, STOKADI FROM STOK ORDER BY STOKADI"));
}

NamedKeys stockList(Transaction& tr)
{
    return lookups::namedKeys(
        tr, QStringLiteral("SELECT REFNO, STOKADI FROM STKLIST ORDER BY STOKADI"));
}

NamedKeys colours(Transaction& tr)
{
    return lookups::namedKeys(tr, QStringLiteral("SELECT REFNO, RENK FROM STKRENK ORDER BY RENK"));
}

NamedKeys sizes(Transaction& tr)
{
    return lookups::namedKeys(tr,
                              QStringLiteral("SELECT REFNO, BEDEN FROM STKBEDEN ORDER BY BEDEN"));
}

QStringList groupNames(Transaction& tr)
{
    return firstColumn(tr, QStringLiteral("SELECT GRUPADI FROM STKGRP ORDER BY GRUPADI"));
}

QStringList brandNames(Transaction& tr)
{
    return firstColumn(tr, QStringLiteral("SELECT MARKAADI FROM STKMRK ORDER BY MARKAADI"));
}

QStringList stockNames(Transaction& tr)
{
    return firstColumn(tr, QStringLiteral("SELECT STOKADI FROM STOK ORDER BY STOKADI"));
}

QString stockName(Transaction& tr, int stockRefNo)
{
    return Query::scalar(tr, QStringLiteral("SELECT STOKADI FROM STOK WHERE REFNO = :REFNO"),
                         {{QStringLiteral("REFNO"), stockRefNo}})
        .toString();
}

QList<AlternateUnit> alternateUnits(Transaction& tr, int stockRefNo)
{
    QList<AlternateUnit> out;
    for (const QVariantMap& u :
         Query::rows(tr,
                     QStringLiteral("SELECT A.CARPAN, B.BIRIM FROM STKALTBR A "
                                    "LEFT JOIN STKBIRIM B ON B.REFNO = A.BRREFNO "
                                    "WHERE A.STKREFNO = :REFNO ORDER BY A.REFNO"),
                     {{QStringLiteral("REFNO"), stockRefNo}}))
        out.append({UnitFactor::fromVariant(u.value(QStringLiteral("CARPAN"))),
                    u.value(QStringLiteral("BIRIM")).toString()});
    return out;
}

QStringList freeSerials(Transaction& tr, int stockRefNo)
{
    return firstColumn(tr,
                       QStringLiteral("SELECT SERINO FROM SERI WHERE STOKREFNO = :REFNO AND "
                                      "CEVRREFNO IS NULL ORDER BY SERINO"),
                       {{QStringLiteral("REFNO"), stockRefNo}});
}

QStringList freeSerials(Database& db, int stockRefNo)
{
    Transaction tr(db);
    return freeSerials(tr, stockRefNo);
}

QList<QVariantMap> warehouseDocuments(Transaction& tr, const QString& tipi, const QDate& from,
                                      const QDate& to)
{
    return Query::rows(tr,
                       QStringLiteral("SELECT * FROM DEPOHRK WHERE EVRAKTARIHI BETWEEN "
                                      ":BASTARIH AND :SONTARIH AND TIPI = :TIPI ORDER BY "
                                      "EVRAKTARIHI, EVRAKNO, EVRAKSERI"),
                       {{QStringLiteral("BASTARIH"), from},
                        {QStringLiteral("SONTARIH"), to},
                        {QStringLiteral("TIPI"), tipi}});
}

NamedKeys unitsByKey(Transaction& tr)
{
    return lookups::namedKeys(tr,
                              QStringLiteral("select REFNO, BIRIM from STKBIRIM order by REFNO"));
}

QList<VatRateRow> vatRates(Transaction& tr)
{
    QList<VatRateRow> out;
    Query q(tr, QStringLiteral("select REFNO, VERGIADI, ORAN from KDVORAN order by VERGIADI"));
    q.exec();
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.decimal(2)});
    return out;
}

QVariantMap stockTracking(Transaction& tr, int stockRefNo)
{
    return Query::rows(
               tr,
               QStringLiteral("select STOKADI, RENKTAKIP, BEDENTAKIP from STOK where REFNO=:REFNO"),
               {{QStringLiteral("REFNO"), stockRefNo}})
        .value(0);
}

QList<QVariantMap> colourSizeBalances(Transaction& tr, int stockRefNo, int depotRefNo)
{
    // Colour and size names are looked up with outer joins so every balance row stays.
    const QString source = depotRefNo > 0 ? QStringLiteral("RBBAKIYEDEPO(:REFNO, :DREFNO)")
                                          : QStringLiteral("RBBAKIYE(:REFNO)");
    QVariantMap params{{QStringLiteral("REFNO"), stockRefNo}};
    if (depotRefNo > 0)
        params.insert(QStringLiteral("DREFNO"), depotRefNo);
    return Query::rows(
        tr,
        QStringLiteral("select distinct R.RENK, B.BEDEN, P.TOPGMIK, P.TOPCMIK from %1 P "
                       "left join STKRENK R on R.REFNO = P.RENKREFNO "
                       "left join STKBEDEN B on B.REFNO = P.BEDENREFNO order by 1, 2")
            .arg(source),
        params);
}

QList<QVariantMap> details(Transaction& tr, int stockRefNo)
{
    return Query::rows(tr, QStringLiteral("select * from STOKDETAY where STOKREFNO=:REFNO"),
                       {{QStringLiteral("REFNO"), stockRefNo}});
}

} // namespace StockLookups
