#include "stock/ProductionLists.h"

#include "db/Query.h"

namespace ProductionLists {

namespace {

QVariantMap range(const QDate& from, const QDate& to)
{
    return {{QStringLiteral("BASTARIH"), from}, {QStringLiteral("SONTARIH"), to}};
}

} // namespace

QList<QVariantMap> recipeProducts(Transaction& tr)
{
    return Query::rows(tr,
                       QStringLiteral("SELECT URUN.REFNO, URUN.STOKREFNO, STOK.STOKADI, "
                                      "STKBIRIM.BIRIM FROM STOK INNER JOIN URUN ON "
                                      "URUN.STOKREFNO = STOK.REFNO LEFT JOIN STKBIRIM ON "
                                      "STKBIRIM.REFNO = STOK.BIRIMREFNO ORDER BY STOK.STOKADI"));
}

QList<QVariantMap> recipes(Transaction& tr)
{
    return Query::rows(tr, QStringLiteral("SELECT URUN.REFNO, STOK.STOKADI, STKGRP.GRUPADI, "
                                          "URUN.URETIMMIKTARI FROM STOK INNER JOIN URUN ON "
                                          "URUN.STOKREFNO = STOK.REFNO LEFT JOIN STKGRP ON "
                                          "STKGRP.REFNO = STOK.GRUPREFNO ORDER BY STOK.STOKADI"));
}

QList<QVariantMap> shipments(Transaction& tr, const QDate& from, const QDate& to)
{
    return Query::rows(tr,
                       QStringLiteral("SELECT S.REFNO, S.TARIH, S.EVRAKSERI, S.EVRAKNO, S.ACK, "
                                      "(SELECT FIRST 1 R.EVRTARIHI FROM URSONUC R WHERE "
                                      "R.SEVKREFNO = S.REFNO ORDER BY R.REFNO) AS DONUS FROM "
                                      "URSEVK S WHERE S.TARIH BETWEEN :BASTARIH AND :SONTARIH "
                                      "ORDER BY S.TARIH, S.EVRAKSERI, S.EVRAKNO"),
                       range(from, to));
}

QList<QVariantMap> shipmentChoices(Transaction& tr)
{
    return Query::rows(tr, QStringLiteral("SELECT REFNO, EVRAKSERI, EVRAKNO FROM URSEVK ORDER BY "
                                          "EVRAKSERI, EVRAKNO"));
}

QList<QVariantMap> results(Transaction& tr, const QDate& from, const QDate& to)
{
    return Query::rows(tr,
                       QStringLiteral("SELECT URSONUC.REFNO, URSONUC.EVRTARIHI, URSONUC.EVRSERI, "
                                      "URSONUC.EVRNO, URSONUC.ACIKLAMA, URSEVK.EVRAKSERI, "
                                      "URSEVK.EVRAKNO, URSEVK.TARIH FROM URSEVK RIGHT OUTER JOIN "
                                      "URSONUC ON URSEVK.REFNO = URSONUC.SEVKREFNO WHERE "
                                      "URSONUC.EVRTARIHI BETWEEN :BASTARIH AND :SONTARIH ORDER BY "
                                      "URSONUC.EVRTARIHI, URSONUC.EVRSERI, URSONUC.EVRNO"),
                       range(from, to));
}

QList<QVariantMap> nonStandardDocuments(Transaction& tr, const QDate& from, const QDate& to)
{
    return Query::rows(tr,
                       QStringLiteral("SELECT REFNO, TARIH, EVRSERI, EVRNO, ACK FROM DURETIM WHERE "
                                      "TARIH BETWEEN :BASTARIH AND :SONTARIH ORDER BY TARIH"),
                       range(from, to));
}

} // namespace ProductionLists
