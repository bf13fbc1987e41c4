#include "stock/SerialAgreement.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/SerialGuards.h"
#include "stock/SerialNumbers.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"

#include <QDate>
#include <QPair>
#include <algorithm>

namespace serial {

namespace {

const QDate kAlways(9999, 12, 31);

// The movement code a serial kind's rows count: what comes in, or what goes out.
QString countedCode(Kind kind)
{
    return isEntryKind(kind) ? stockkind::in() : stockkind::out();
}

// The serial kind whose units a stored row counts; none for a row that records no units (a
// transfer's, a production's).
std::optional<Kind> kindOfRow(const QString& evrakTipi, const QString& tipi)
{
    const std::optional<stock::DocKind> docKind = stock::docKindOf(evrakTipi);
    if (!docKind)
        return std::nullopt;
    for (const Kind kind : {Kind::Purchase, Kind::Sales, Kind::Entry, Kind::Exit,
                            Kind::ConsignmentExit, Kind::ConsignmentEntry})
        if (movementKinds(kind).contains(*docKind) && countedCode(kind) == tipi)
            return kind;
    return std::nullopt;
}

// The serial-tracked ones among the stocks, in key order: one query for a document's stocks,
// so that a posting of stocks that track no serials pays for nothing more.
QVector<int> trackedAmong(db::Transaction& tr, const QVector<int>& stocks)
{
    QVector<int> keys;
    for (int s : stocks)
        if (s > 0 && !keys.contains(s))
            keys.append(s);
    std::sort(keys.begin(), keys.end());
    QVector<int> tracked;
    constexpr int kChunk = 200; // well within the engine's limit on a list of values
    const qsizetype count = keys.size();
    for (qsizetype from = 0; from < count; from += kChunk) {
        QStringList markers;
        QVariantMap params;
        for (qsizetype i = from; i < std::min<qsizetype>(from + kChunk, count); ++i) {
            markers << QStringLiteral(":S%1").arg(i - from);
            params.insert(QStringLiteral("S%1").arg(i - from), keys[i]);
        }
        for (const QVariantMap& r : db::Query::rows(
                 tr,
                 QStringLiteral("SELECT REFNO FROM STOK WHERE SERITAKIP = 1 AND REFNO IN (%1)")
                     .arg(markers.join(QLatin1Char(','))),
                 params))
            tracked.append(r.value(QStringLiteral("REFNO")).toInt());
    }
    std::sort(tracked.begin(), tracked.end());
    return tracked;
}

using DocumentKey = QPair<int, int>; // (serial kind, document key)

void faultsOfStock(db::Transaction& tr, int stock, QVector<Fault>& out)
{
    // Every document's quantity of the stock in the units it may hold, and whether any
    // document moves it without recording units (a production) or still waits for numbers.
    QMap<DocumentKey, db::Decimal> quantities;
    bool waiting = false;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT EVRAKTIPI, EVRAKREFNO, TIPI, SUM(MIKTAR) AS Q FROM STKHAREKET "
                            "WHERE STOKREFNO = :S GROUP BY EVRAKTIPI, EVRAKREFNO, TIPI"),
             {{QStringLiteral("S"), stock}})) {
        const QString tipi = r.value(QStringLiteral("TIPI")).toString();
        const db::Decimal q = db::Decimal::fromVariant(r.value(QStringLiteral("Q")));
        if (tipi == stockkind::transfer())
            continue;
        const std::optional<Kind> kind =
            kindOfRow(r.value(QStringLiteral("EVRAKTIPI")).toString(), tipi);
        if (!kind) {
            waiting = waiting || q != db::Decimal();
            continue;
        }
        quantities[{static_cast<int>(*kind), r.value(QStringLiteral("EVRAKREFNO")).toInt()}] += q;
    }
    QMap<DocumentKey, int> held;
    const QVariantMap stockKey{{QStringLiteral("S"), stock}};
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT GEVRTIPI AS K, GEVRREFNO AS R, COUNT(*) AS N FROM SERI WHERE "
                            "STOKREFNO = :S AND GEVRREFNO IS NOT NULL GROUP BY GEVRTIPI, "
                            "GEVRREFNO"),
             stockKey)) {
        const std::optional<Kind> kind = kindOf(r.value(QStringLiteral("K")).toString());
        held[{static_cast<int>(kind.value_or(Kind::Entry)),
              r.value(QStringLiteral("R")).toInt()}] += r.value(QStringLiteral("N")).toInt();
    }
    // A unit carried out on consignment into the period is its slip's alone.
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT CEVRTIPI AS K, CEVRREFNO AS R, COUNT(*) AS N FROM SERI WHERE "
                            "STOKREFNO = :S AND CEVRREFNO IS NOT NULL AND NOT (GEVRREFNO IS NULL "
                            "AND CEVRTIPI = :C) GROUP BY CEVRTIPI, CEVRREFNO"),
             {{QStringLiteral("S"), stock},
              {QStringLiteral("C"), kindText(Kind::ConsignmentExit)}})) {
        const std::optional<Kind> kind = kindOf(r.value(QStringLiteral("K")).toString());
        held[{static_cast<int>(kind.value_or(Kind::Exit)), r.value(QStringLiteral("R")).toInt()}] +=
            r.value(QStringLiteral("N")).toInt();
    }
    QVector<DocumentKey> documents = quantities.keys().toVector();
    for (const DocumentKey& k : held.keys())
        if (!documents.contains(k))
            documents.append(k);
    std::sort(documents.begin(), documents.end());
    for (const DocumentKey& k : documents) {
        const int units = unitCount(quantities.value(k));
        const int holds = held.value(k);
        if (holds < units)
            waiting = true;
        else if (holds > units) {
            Fault f;
            f.stock = stock;
            f.kind = static_cast<Kind>(k.first);
            f.docRefNo = k.second;
            f.quantity = db::Decimal(units);
            f.units = holds;
            out.append(f);
        }
    }
    if (waiting)
        return;
    QVector<int> depots;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT KABULDEPO AS D FROM STKHAREKET WHERE STOKREFNO = :S UNION "
                            "SELECT VERENDEPO FROM STKHAREKET WHERE STOKREFNO = :S UNION SELECT "
                            "DEPO FROM SERI WHERE STOKREFNO = :S AND CEVRREFNO IS NULL"),
             stockKey))
        if (r.value(QStringLiteral("D")).toInt() > 0)
            depots.append(r.value(QStringLiteral("D")).toInt());
    std::sort(depots.begin(), depots.end());
    for (int depot : depots) {
        const db::Decimal onHand = stock::stockSums(tr, stock, depot, kAlways).onHand();
        const int inStock =
            db::Query::scalar(tr,
                              QStringLiteral("SELECT COUNT(*) FROM SERI WHERE STOKREFNO = :S AND "
                                             "DEPO = :D AND CEVRREFNO IS NULL"),
                              {{QStringLiteral("S"), stock}, {QStringLiteral("D"), depot}})
                .toInt();
        if (onHand >= db::Decimal() && unitCount(onHand) == inStock)
            continue;
        Fault f;
        f.stock = stock;
        f.depot = depot;
        f.quantity = onHand;
        f.units = inStock;
        out.append(f);
    }
}

QString stockName(db::Transaction& tr, int stock)
{
    return db::Query::scalar(tr, QStringLiteral("SELECT STOKADI FROM STOK WHERE REFNO = :S"),
                             {{QStringLiteral("S"), stock}})
        .toString();
}

QString depotName(db::Transaction& tr, int depot)
{
    return db::Query::scalar(tr, QStringLiteral("SELECT DEPOADI FROM DEPO WHERE REFNO = :D"),
                             {{QStringLiteral("D"), depot}})
        .toString();
}

QString quantityText(const db::Decimal& q)
{
    return q.toCText();
}

} // namespace

QString Fault::key() const
{
    if (kind)
        return QStringLiteral("%1/%2/%3").arg(stock).arg(static_cast<int>(*kind)).arg(docRefNo);
    return QStringLiteral("%1@%2").arg(stock).arg(depot);
}

db::Decimal Fault::gap() const
{
    if (kind)
        return db::Decimal(units) - quantity;
    if (quantity < db::Decimal())
        return db::Decimal(units) - quantity;
    const int expected = unitCount(quantity);
    return db::Decimal(expected > units ? expected - units : units - expected);
}

QVector<stock::DocKind> movementKinds(Kind kind)
{
    switch (kind) {
    case Kind::Purchase:
        return {stock::DocKind::AlisIrsaliyesi, stock::DocKind::AlisFaturasi,
                stock::DocKind::FaturalasmisAlisIrsaliyesi};
    case Kind::Sales:
        return {stock::DocKind::SatisIrsaliyesi, stock::DocKind::SatisFaturasi,
                stock::DocKind::FaturalasmisSatisIrsaliyesi};
    case Kind::Entry:
        return {stock::DocKind::DepoGiris};
    case Kind::Exit:
        return {stock::DocKind::DepoCikis};
    case Kind::ConsignmentExit:
        return {stock::DocKind::KonsinyeCikis};
    case Kind::ConsignmentEntry:
        return {stock::DocKind::KonsinyeGiris};
    }
    return {};
}

namespace {

QVector<Fault> faultsOfTracked(db::Transaction& tr, const QVector<int>& tracked)
{
    QVector<Fault> out;
    for (int stock : tracked)
        faultsOfStock(tr, stock, out);
    return out;
}

} // namespace

QVector<Fault> agreementFaults(db::Transaction& tr, const QVector<int>& stocks)
{
    return faultsOfTracked(tr, trackedAmong(tr, stocks));
}

QMap<int, db::Decimal> documentQuantities(db::Transaction& tr, Kind kind, int docRefNo)
{
    QStringList markers;
    QVariantMap params{{QStringLiteral("R"), docRefNo}, {QStringLiteral("T"), countedCode(kind)}};
    const QVector<stock::DocKind> kinds = movementKinds(kind);
    for (int i = 0; i < kinds.size(); ++i) {
        markers << QStringLiteral(":K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), stock::docKindText(kinds[i]));
    }
    QMap<int, db::Decimal> out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT STOKREFNO, MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = :R AND "
                            "TIPI = :T AND EVRAKTIPI IN (%1)")
                 .arg(markers.join(QLatin1Char(','))),
             params))
        out[r.value(QStringLiteral("STOKREFNO")).toInt()] +=
            db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
    return out;
}

QVector<int> documentStocks(db::Transaction& tr, int docRefNo, const QVector<stock::DocKind>& kinds)
{
    QVector<int> out;
    if (docRefNo <= 0 || kinds.isEmpty())
        return out;
    QStringList markers;
    QVariantMap params{{QStringLiteral("R"), docRefNo}};
    for (int i = 0; i < kinds.size(); ++i) {
        markers << QStringLiteral(":K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), stock::docKindText(kinds[i]));
    }
    for (const QVariantMap& r :
         db::Query::rows(tr,
                         QStringLiteral("SELECT DISTINCT STOKREFNO FROM STKHAREKET WHERE "
                                        "EVRAKREFNO = :R AND EVRAKTIPI IN (%1)")
                             .arg(markers.join(QLatin1Char(','))),
                         params))
        out.append(r.value(QStringLiteral("STOKREFNO")).toInt());
    return out;
}

void fitToQuantities(db::Transaction& tr, Kind kind, int docRefNo, int depot)
{
    const QMap<int, db::Decimal> quantities = documentQuantities(tr, kind, docRefNo);
    const bool entry = isEntryKind(kind);
    QVariantMap key{{QStringLiteral("K"), kindText(kind)}, {QStringLiteral("R"), docRefNo}};
    if (entry)
        key.insert(QStringLiteral("D"), depot > 0 ? QVariant(depot) : QVariant());
    // Per stock the document's units, those in its warehouse first, newest first: an entry's
    // unit a transfer took elsewhere goes last, as that warehouse still has it on hand.
    QMap<int, QVector<QPair<int, bool>>> units; // stock -> (unit, still in stock)
    for (const QVariantMap& u : db::Query::rows(
             tr,
             entry ? QStringLiteral("SELECT REFNO, STOKREFNO, CEVRREFNO FROM SERI WHERE "
                                    "GEVRTIPI = :K AND GEVRREFNO = :R ORDER BY CASE WHEN DEPO "
                                    "IS NOT DISTINCT FROM :D THEN 0 ELSE 1 END, REFNO DESC")
                   : QStringLiteral("SELECT REFNO, STOKREFNO, CEVRREFNO FROM SERI WHERE "
                                    "CEVRTIPI = :K AND CEVRREFNO = :R ORDER BY REFNO DESC"),
             key))
        units[u.value(QStringLiteral("STOKREFNO")).toInt()].append(
            {u.value(QStringLiteral("REFNO")).toInt(),
             u.value(QStringLiteral("CEVRREFNO")).isNull()});
    for (auto it = units.cbegin(); it != units.cend(); ++it) {
        int extra = static_cast<int>(it.value().size()) - unitCount(quantities.value(it.key()));
        for (const auto& [unit, inStock] : it.value()) {
            if (extra <= 0)
                break;
            if (entry && !inStock)
                continue;
            db::Query::run(tr,
                           entry ? QStringLiteral("DELETE FROM SERI WHERE REFNO = :U")
                                 : QStringLiteral("UPDATE SERI SET CEVRTIPI = NULL, CEVRREFNO = "
                                                  "NULL WHERE REFNO = :U"),
                           {{QStringLiteral("U"), unit}});
            --extra;
        }
    }
}

QString agreementMessage(const QString& document, bool deleting, const QString& stockName,
                         const QString& depotName, const db::Decimal& onHand, int inStock)
{
    return QStringLiteral("%1 %2: \"%3\" STOĞUNUN %4 DEPOSUNDAKİ MİKTARI (%5) ORADA STOKTA OLAN "
                          "SERİ NUMARALI ÜRÜN SAYISINDAN (%6) FARKLI OLURDU")
        .arg(document, deleting ? QStringLiteral("SİLİNEMEZ") : QStringLiteral("KAYDEDİLEMEZ"),
             stockName, depotName, quantityText(onHand))
        .arg(inStock);
}

QString heldMessage(const QString& document, bool deleting, const QString& holder,
                    const QString& stockName, int held, int units)
{
    return QStringLiteral("%1 %2: %3 \"%4\" STOĞUNDAN %5 SERİ NUMARALI ÜRÜN TUTAR, SATIRLARI "
                          "İSE %6 ÜRÜN SAYAR OLURDU")
        .arg(document, deleting ? QStringLiteral("SİLİNEMEZ") : QStringLiteral("KAYDEDİLEMEZ"),
             holder, stockName)
        .arg(held)
        .arg(units);
}

AgreementWatch::AgreementWatch(db::Transaction& tr, const QVector<int>& stocks)
    : tr_(tr), tracked_(trackedAmong(tr, stocks))
{
    for (const Fault& f : faultsOfTracked(tr_, tracked_))
        before_.insert(f.key(), f.gap());
}

std::optional<core::Refusal> AgreementWatch::refusal(const QString& document, bool deleting) const
{
    if (tracked_.isEmpty())
        return std::nullopt;
    for (const Fault& f : faultsOfTracked(tr_, tracked_)) {
        const auto was = before_.constFind(f.key());
        if (was != before_.constEnd() && f.gap() <= *was)
            continue;
        const QString stock = stockName(tr_, f.stock);
        const QString text =
            f.kind ? heldMessage(document, deleting, issuerName(tr_, *f.kind, f.docRefNo), stock,
                                 f.units, unitCount(f.quantity))
                   : agreementMessage(document, deleting, stock, depotName(tr_, f.depot),
                                      f.quantity, f.units);
        return core::Refusal{text, QStringLiteral("DİKKAT")};
    }
    return std::nullopt;
}

void AgreementWatch::require(const QString& document, bool deleting) const
{
    if (const auto refused = refusal(document, deleting))
        throw core::RefusalError(*refused);
}

} // namespace serial
