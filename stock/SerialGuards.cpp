#include "stock/SerialGuards.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/DocumentNames.h"
#include "stock/SerialAgreement.h"
#include "stock/SerialNumbers.h"
#include "stock/StockDocKind.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"

#include <algorithm>

namespace serial {

namespace {

// The issuer of a SERI row read with its kind and key columns. A row keeps one of the kinds;
// a text that is none names a warehouse exit, as the warehouse documents are the rest.
QString storedIssuerName(db::Transaction& tr, const QVariantMap& row, const QString& kindColumn,
                         const QString& refColumn)
{
    return issuerName(tr, kindOf(row.value(kindColumn).toString()).value_or(Kind::Exit),
                      row.value(refColumn).toInt());
}

} // namespace

QString issuerName(db::Transaction& tr, Kind kind, int docRefNo)
{
    const QVariantMap key{{QStringLiteral("R"), docRefNo}};
    QString series, title;
    QVariant number;
    if (kind == Kind::Sales || kind == Kind::Purchase) {
        const QVariantMap f = db::Query::rows(tr,
                                              QStringLiteral("SELECT IRSERI, IRNO, FATSERI, FATNO "
                                                             "FROM IRSFAT WHERE REFNO = :R"),
                                              key)
                                  .value(0);
        const bool invoiced = !f.value(QStringLiteral("FATNO")).isNull();
        series =
            f.value(invoiced ? QStringLiteral("FATSERI") : QStringLiteral("IRSERI")).toString();
        number = f.value(invoiced ? QStringLiteral("FATNO") : QStringLiteral("IRNO"));
        const bool sale = kind == Kind::Sales;
        title =
            invoiced
                ? (sale ? QStringLiteral("SATIŞ FATURASI") : QStringLiteral("ALIŞ FATURASI"))
                : (sale ? QStringLiteral("SATIŞ İRSALİYESİ") : QStringLiteral("ALIŞ İRSALİYESİ"));
    } else if (kind == Kind::ConsignmentExit || kind == Kind::ConsignmentEntry) {
        const QVariantMap k = db::Query::rows(tr,
                                              QStringLiteral("SELECT EVRSERI, EVRNO FROM KONSINYE "
                                                             "WHERE REFNO = :R"),
                                              key)
                                  .value(0);
        series = k.value(QStringLiteral("EVRSERI")).toString();
        number = k.value(QStringLiteral("EVRNO"));
        title = kind == Kind::ConsignmentExit ? QStringLiteral("KONSİNYE ÇIKIŞ FİŞİ")
                                              : QStringLiteral("KONSİNYE GİRİŞ FİŞİ");
    } else if (kind == Kind::ProductionResult || kind == Kind::NonStandardProduction) {
        const bool result = kind == Kind::ProductionResult;
        const QVariantMap p =
            db::Query::rows(tr,
                            result ? QStringLiteral("SELECT EVRSERI, EVRNO FROM URSONUC WHERE "
                                                    "REFNO = :R")
                                   : QStringLiteral("SELECT EVRSERI, EVRNO FROM DURETIM WHERE "
                                                    "REFNO = :R"),
                            key)
                .value(0);
        series = p.value(QStringLiteral("EVRSERI")).toString();
        number = p.value(QStringLiteral("EVRNO"));
        title = result ? QStringLiteral("SONUÇ FİŞİ") : QStringLiteral("ÜRETİM");
    } else {
        const QVariantMap h = db::Query::rows(tr,
                                              QStringLiteral("SELECT EVRAKSERI, EVRAKNO FROM "
                                                             "DEPOHRK WHERE REFNO = :R"),
                                              key)
                                  .value(0);
        series = h.value(QStringLiteral("EVRAKSERI")).toString();
        number = h.value(QStringLiteral("EVRAKNO"));
        title = kind == Kind::Entry ? QStringLiteral("DEPO GİRİŞ FİŞİ")
                                    : QStringLiteral("DEPO ÇIKIŞ FİŞİ");
    }
    return (stock::documentName(series, number) + QStringLiteral(" NOLU ") + title).trimmed();
}

QString cutBelowIssuedMessage(const QString& serialNo, const QString& issuer,
                              const QString& stockName, int issued)
{
    return QStringLiteral("BU EVRAKLA GİREN %1 SERİ NUMARALI ÜRÜN %2 İLE ÇIKMIŞ, \"%3\" MİKTARI "
                          "ÇIKAN ÜRÜN SAYISININ (%4) ALTINA İNDİRİLEMEZ")
        .arg(serialNo, issuer, stockName)
        .arg(issued);
}

std::optional<core::Refusal> cutBelowIssuedRefusal(db::Transaction& tr, Kind entryKind,
                                                   int docRefNo,
                                                   const QVector<stock::DocKind>& rowKinds)
{
    QStringList markers;
    QVariantMap params{{QStringLiteral("K"), kindText(entryKind)}, {QStringLiteral("R"), docRefNo}};
    for (int i = 0; i < rowKinds.size(); ++i) {
        markers << QStringLiteral(":E%1").arg(i);
        params.insert(QStringLiteral("E%1").arg(i), stock::docKindText(rowKinds[i]));
    }
    // Each stock's units of the document that have left, with what its rows now bring in.
    const QList<QVariantMap> stocks = db::Query::rows(
        tr,
        QStringLiteral("SELECT S.STOKREFNO, COUNT(*) AS ISSUED, MIN(S.REFNO) AS FIRSTUNIT, "
                       "(SELECT SUM(H.MIKTAR) FROM STKHAREKET H WHERE H.EVRAKREFNO = :R AND "
                       "H.EVRAKTIPI IN (%1) AND H.STOKREFNO = S.STOKREFNO AND H.TIPI = 'G') AS "
                       "BROUGHT FROM SERI S WHERE S.GEVRTIPI = :K AND S.GEVRREFNO = :R AND "
                       "S.CEVRREFNO IS NOT NULL GROUP BY S.STOKREFNO ORDER BY S.STOKREFNO")
            .arg(markers.join(QLatin1Char(','))),
        params);
    for (const QVariantMap& s : stocks) {
        const int issued = s.value(QStringLiteral("ISSUED")).toInt();
        if (unitCount(db::Decimal::fromVariant(s.value(QStringLiteral("BROUGHT")))) >= issued)
            continue;
        const QVariantMap unit =
            db::Query::rows(tr,
                            QStringLiteral("SELECT U.SERINO, U.CEVRTIPI, U.CEVRREFNO, K.STOKADI "
                                           "FROM SERI U LEFT JOIN STOK K ON K.REFNO = "
                                           "U.STOKREFNO WHERE U.REFNO = :U"),
                            {{QStringLiteral("U"), s.value(QStringLiteral("FIRSTUNIT"))}})
                .value(0);
        return core::Refusal{
            cutBelowIssuedMessage(
                unit.value(QStringLiteral("SERINO")).toString(),
                storedIssuerName(tr, unit, QStringLiteral("CEVRTIPI"), QStringLiteral("CEVRREFNO")),
                unit.value(QStringLiteral("STOKADI")).toString(), issued),
            QStringLiteral("DİKKAT")};
    }
    return std::nullopt;
}

QString cameBackMessage(const QString& serialNo, const QString& entry, bool deleting)
{
    return QStringLiteral("BU FİŞLE ÇIKAN %1 SERİ NUMARALI ÜRÜN %2 İLE STOĞA GERİ DÖNMÜŞ, FİŞ %3")
        .arg(serialNo, entry,
             deleting ? QStringLiteral("SİLİNEMEZ") : QStringLiteral("DEĞİŞTİRİLEMEZ"));
}

std::optional<core::Refusal> cameBackRefusal(db::Transaction& tr, Kind exitKind, int docRefNo,
                                             int depot, const QMap<int, db::Decimal>& quantities,
                                             bool deleting)
{
    const QList<QVariantMap> units = db::Query::rows(
        tr,
        QStringLiteral("SELECT U.STOKREFNO, U.SERINO, U.DEPO, (SELECT COUNT(*) FROM SERI O WHERE "
                       "O.CEVRTIPI = :K AND O.CEVRREFNO = :R AND O.STOKREFNO = U.STOKREFNO) AS "
                       "ISSUED, (SELECT FIRST 1 L.REFNO FROM SERI L WHERE L.STOKREFNO = "
                       "U.STOKREFNO AND L.SERINO = U.SERINO AND L.REFNO > U.REFNO ORDER BY "
                       "L.REFNO DESC) AS LATER FROM SERI U WHERE U.CEVRTIPI = :K AND U.CEVRREFNO "
                       "= :R ORDER BY U.REFNO"),
        {{QStringLiteral("K"), kindText(exitKind)}, {QStringLiteral("R"), docRefNo}});
    for (const QVariantMap& u : units) {
        if (u.value(QStringLiteral("LATER")).isNull())
            continue;
        const int stock = u.value(QStringLiteral("STOKREFNO")).toInt();
        const bool givesBack =
            deleting || u.value(QStringLiteral("DEPO")).toInt() != depot ||
            unitCount(quantities.value(stock)) < u.value(QStringLiteral("ISSUED")).toInt();
        if (!givesBack)
            continue;
        const QVariantMap later =
            db::Query::rows(tr,
                            QStringLiteral("SELECT GEVRTIPI, GEVRREFNO FROM SERI WHERE REFNO = :L"),
                            {{QStringLiteral("L"), u.value(QStringLiteral("LATER"))}})
                .value(0);
        return core::Refusal{cameBackMessage(u.value(QStringLiteral("SERINO")).toString(),
                                             storedIssuerName(tr, later, QStringLiteral("GEVRTIPI"),
                                                              QStringLiteral("GEVRREFNO")),
                                             deleting),
                             QStringLiteral("DİKKAT")};
    }
    return std::nullopt;
}

QMap<int, int> unitsShort(db::Transaction& tr, Kind exitKind, int docRefNo,
                          const QMap<int, db::Decimal>& quantities)
{
    QMap<int, int> shortOf;
    const QVector<int> tracked = TrackedStocks(tr).among(quantities.keys().toVector());
    for (int stock : tracked) {
        const int issued =
            docRefNo > 0
                ? db::Query::scalar(tr,
                                    QStringLiteral("SELECT COUNT(*) FROM SERI WHERE STOKREFNO = "
                                                   ":S AND CEVRTIPI = :K AND CEVRREFNO = :R"),
                                    {{QStringLiteral("S"), stock},
                                     {QStringLiteral("K"), kindText(exitKind)},
                                     {QStringLiteral("R"), docRefNo}})
                      .toInt()
                : 0;
        shortOf.insert(stock, std::max(0, unitCount(quantities.value(stock)) - issued));
    }
    return shortOf;
}

QString unitsShortMessage(const QString& depotName, const QString& stockName,
                          const QString& documentOf, int units)
{
    return QStringLiteral("%1 DEPOSUNDA %2 STOĞUNUN SERİ NUMARALI ÜRÜNLERİ YETMİYOR: %3 %4 "
                          "ÜRÜNÜ SERİ NUMARASIZ KALIR !!")
        .arg(depotName, stockName, documentOf)
        .arg(units);
}

std::optional<core::Refusal> unitsShortRefusal(db::Transaction& tr, Kind exitKind, int docRefNo,
                                               int depot, const QMap<int, db::Decimal>& quantities,
                                               const QMap<int, int>& before,
                                               const QString& documentOf)
{
    const QMap<int, int> now = unitsShort(tr, exitKind, docRefNo, quantities);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (it.value() == 0 || it.value() <= before.value(it.key()))
            continue;
        const QString stock =
            db::Query::scalar(tr, QStringLiteral("SELECT STOKADI FROM STOK WHERE REFNO = :S"),
                              {{QStringLiteral("S"), it.key()}})
                .toString()
                .trimmed();
        const QString depotName =
            db::Query::scalar(tr, QStringLiteral("SELECT DEPOADI FROM DEPO WHERE REFNO = :D"),
                              {{QStringLiteral("D"), depot > 0 ? QVariant(depot) : QVariant()}})
                .toString()
                .trimmed();
        return core::Refusal{unitsShortMessage(depotName, stock, documentOf, it.value()),
                             QStringLiteral("DİKKAT")};
    }
    return std::nullopt;
}

QMap<int, int> storedUnitsShort(db::Transaction& tr, Kind exitKind, int docRefNo)
{
    if (docRefNo <= 0)
        return {};
    return unitsShort(tr, exitKind, docRefNo, documentQuantities(tr, exitKind, docRefNo));
}

void issueStoredByQuantity(db::Transaction& tr, Kind exitKind, int docRefNo, int depot,
                           const QMap<int, int>& before, const QString& documentOf)
{
    const QMap<int, db::Decimal> quantities = documentQuantities(tr, exitKind, docRefNo);
    // A unit whose number came back in stock since stays issued by the document.
    if (const auto refused = cameBackRefusal(tr, exitKind, docRefNo, depot, quantities, false))
        throw core::RefusalError(*refused);
    issueByQuantity(tr, exitKind, docRefNo, depot, quantities);
    if (const auto refused =
            unitsShortRefusal(tr, exitKind, docRefNo, depot, quantities, before, documentOf))
        throw core::RefusalError(*refused);
}

void returnStoredToStock(db::Transaction& tr, Kind exitKind, int docRefNo)
{
    if (const auto refused = cameBackRefusal(tr, exitKind, docRefNo, 0, {}, true))
        throw core::RefusalError(*refused);
    returnToStock(tr, exitKind, docRefNo);
}

QString unitsElsewhereMessage(const QString& document, const QString& serialNo,
                              const QString& heldDepot, const QString& newDepot)
{
    return QStringLiteral("%1 KAYDEDİLEMEZ: ÇIKARDIĞI %2 SERİ NUMARALI ÜRÜN %3 DEPOSUNDAN ÇIKMIŞ, "
                          "%4 DEPOSUNDA DEĞİL. DEPOYU DEĞİŞTİRMEDEN ÖNCE SERİ NUMARALARINI "
                          "SİLİN")
        .arg(document, serialNo, heldDepot, newDepot);
}

std::optional<core::Refusal> unitsElsewhereRefusal(db::Transaction& tr, Kind exitKind, int docRefNo,
                                                   int depot)
{
    const QVariantMap stray =
        db::Query::rows(tr,
                        QStringLiteral("SELECT FIRST 1 S.SERINO, D.DEPOADI FROM SERI S LEFT JOIN "
                                       "DEPO D ON D.REFNO = S.DEPO WHERE S.CEVRTIPI = :K AND "
                                       "S.CEVRREFNO = :R AND S.DEPO IS DISTINCT FROM :D ORDER BY "
                                       "S.REFNO"),
                        {{QStringLiteral("K"), kindText(exitKind)},
                         {QStringLiteral("R"), docRefNo},
                         {QStringLiteral("D"), depot > 0 ? QVariant(depot) : QVariant()}})
            .value(0);
    if (stray.isEmpty())
        return std::nullopt;
    const QString newDepot =
        db::Query::scalar(tr, QStringLiteral("SELECT DEPOADI FROM DEPO WHERE REFNO = :D"),
                          {{QStringLiteral("D"), depot}})
            .toString();
    return core::Refusal{unitsElsewhereMessage(issuerName(tr, exitKind, docRefNo),
                                               stray.value(QStringLiteral("SERINO")).toString(),
                                               stray.value(QStringLiteral("DEPOADI")).toString(),
                                               newDepot),
                         QStringLiteral("DİKKAT")};
}

IssuedExcess issuedBeyondReceipts(db::Transaction& tr, const QVector<int>& stocks,
                                  const QVector<int>& depots)
{
    IssuedExcess excess;
    const QDate always(9999, 12, 31);
    for (int stock : stocks) {
        if (stock <= 0)
            continue;
        for (int depot : depots) {
            if (depot <= 0 || excess.contains({stock, depot}))
                continue;
            const int issued =
                db::Query::scalar(tr,
                                  QStringLiteral("SELECT COUNT(*) FROM SERI WHERE STOKREFNO = :S "
                                                 "AND DEPO = :D AND CEVRREFNO IS NOT NULL"),
                                  {{QStringLiteral("S"), stock}, {QStringLiteral("D"), depot}})
                    .toInt();
            if (issued == 0)
                continue;
            const db::Decimal beyond =
                db::Decimal(issued) - stock::stockSums(tr, stock, depot, always).GIRMIKTAR;
            if (beyond > db::Decimal())
                excess.insert({stock, depot}, beyond);
        }
    }
    return excess;
}

QString transferIssuedMessage(const QString& serialNo, const QString& depotName,
                              const QString& issuer, bool deleting)
{
    return QStringLiteral("BU SEVKLE %1 DEPOSUNA GELEN ÜRÜNLERDEN %2 SERİ NUMARALI ÜRÜN %3 İLE "
                          "ÇIKMIŞ, SEVK %4")
        .arg(depotName, serialNo, issuer,
             deleting ? QStringLiteral("SİLİNEMEZ") : QStringLiteral("DEĞİŞTİRİLEMEZ"));
}

std::optional<core::Refusal> transferIssuedRefusal(db::Transaction& tr, const IssuedExcess& before,
                                                   const IssuedExcess& after, bool deleting)
{
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.value() <= before.value(it.key()))
            continue;
        // A unit issued from the warehouse names the fault.
        const QVariantMap unit =
            db::Query::rows(
                tr,
                QStringLiteral("SELECT FIRST 1 U.SERINO, U.CEVRTIPI, U.CEVRREFNO, "
                               "D.DEPOADI FROM SERI U LEFT JOIN DEPO D ON D.REFNO = "
                               "U.DEPO WHERE U.STOKREFNO = :S AND U.DEPO = :D AND "
                               "U.CEVRREFNO IS NOT NULL ORDER BY U.REFNO DESC"),
                {{QStringLiteral("S"), it.key().first}, {QStringLiteral("D"), it.key().second}})
                .value(0);
        return core::Refusal{
            transferIssuedMessage(
                unit.value(QStringLiteral("SERINO")).toString(),
                unit.value(QStringLiteral("DEPOADI")).toString(),
                storedIssuerName(tr, unit, QStringLiteral("CEVRTIPI"), QStringLiteral("CEVRREFNO")),
                deleting),
            QStringLiteral("DİKKAT")};
    }
    return std::nullopt;
}

} // namespace serial
