#pragma once
// The agreement of the quantity record and the serial record, read with plain SQL over the
// stored rows and nothing of the program's own serial code: for every serial-tracked stock
// and warehouse the quantity on hand (rows in through KABULDEPO as "G" or "S", out through
// VERENDEPO as "Ç" or "S") equals the units in stock there, and every unit's entry and exit
// document is there and counts at least as many units of the stock in its rows as it holds. A
// unit carried out on consignment from the period before (no entry document) needs only its
// slip. Meant for histories whose every document has all its numbers typed.
//
// awaitingViolations is the same check for histories whose documents may wait for their
// numbers: on hand = units in stock + units awaited by the entries there - units awaited by the
// exits from there, a document awaiting its line quantity (whole units) less the units it
// holds, counted where the transfers carried it (SEVKSERI); no number is in stock twice, and no
// transfer carried on more of a receipt's waiting units than were at its source.
#include "db/Query.h"
#include "db/Transaction.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace serial_invariant {

// The row kinds (EVRAKTIPI) a SERI kind text stands for, with the movement code they count.
struct Side
{
    QStringList kinds;
    QString code;
};

inline QMap<QString, Side> sides()
{
    return {
        {QStringLiteral("Alış İrs./Fat."),
         {{QStringLiteral("Alış İrsaliyesi"), QStringLiteral("Alış Faturası"),
           QStringLiteral("Faturalaşmış Alış İrsaliyesi")},
          QStringLiteral("G")}},
        {QStringLiteral("Satış İrs./Fat."),
         {{QStringLiteral("Satış İrsaliyesi"), QStringLiteral("Satış Faturası"),
           QStringLiteral("Faturalaşmış Satış İrsaliyesi")},
          QStringLiteral("Ç")}},
        {QStringLiteral("Depo Giriş Fişi"),
         {{QStringLiteral("Depo Giriş Fişi")}, QStringLiteral("G")}},
        {QStringLiteral("Depo Çıkış Fişi"),
         {{QStringLiteral("Depo Çıkış Fişi")}, QStringLiteral("Ç")}},
        {QStringLiteral("Konsinye Stok Çıkış Fişi"),
         {{QStringLiteral("Konsinye Stok Çıkış Fişi")}, QStringLiteral("Ç")}},
        {QStringLiteral("Konsinye Stok Giriş Fişi"),
         {{QStringLiteral("Konsinye Stok Giriş Fişi")}, QStringLiteral("G")}},
        // A production's materials, issued by its rows of what it uses.
        {QStringLiteral("Üretim Sonuç Fişi"),
         {{QStringLiteral("Üretim Sonuç Fişi")}, QStringLiteral("Ç")}},
        {QStringLiteral("Standart Dışı Üretim"),
         {{QStringLiteral("Standart Dışı Üretim(HM)")}, QStringLiteral("Ç")}},
    };
}

// Units a quantity counts: 2.5 counts three.
inline int units(double quantity)
{
    return quantity <= 0 ? 0 : static_cast<int>(std::ceil(quantity - 1e-9));
}

inline QStringList documentViolations(db::Transaction& tr);
inline QStringList transferViolations(db::Transaction& tr);

// Every place the records part, as readable lines; empty when they agree.
inline QStringList violations(db::Transaction& tr)
{
    QStringList out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral(
                 "SELECT S.REFNO AS STOK, D.REFNO AS DEPO, "
                 "(SELECT COALESCE(SUM(H.MIKTAR), 0) FROM STKHAREKET H WHERE H.STOKREFNO = "
                 "S.REFNO AND H.KABULDEPO = D.REFNO AND H.TIPI IN ('G', 'S')) - "
                 "(SELECT COALESCE(SUM(H.MIKTAR), 0) FROM STKHAREKET H WHERE H.STOKREFNO = "
                 "S.REFNO AND H.VERENDEPO = D.REFNO AND H.TIPI IN ('Ç', 'S')) AS ONHAND, "
                 "(SELECT COUNT(*) FROM SERI U WHERE U.STOKREFNO = S.REFNO AND U.DEPO = D.REFNO "
                 "AND U.CEVRREFNO IS NULL) AS INSTOCK FROM STOK S CROSS JOIN DEPO D WHERE "
                 "S.SERITAKIP = 1 ORDER BY S.REFNO, D.REFNO"))) {
        const double onHand = r.value(QStringLiteral("ONHAND")).toDouble();
        const int inStock = r.value(QStringLiteral("INSTOCK")).toInt();
        if (std::fabs(onHand - inStock) > 1e-9)
            out << QStringLiteral("stock %1 warehouse %2: %3 on hand, %4 in stock")
                       .arg(r.value(QStringLiteral("STOK")).toInt())
                       .arg(r.value(QStringLiteral("DEPO")).toInt())
                       .arg(onHand)
                       .arg(inStock);
    }
    return out + documentViolations(tr) + transferViolations(tr);
}

// Every unit's entry and exit document is there and counts at least as many units of the
// stock as it holds.
inline QStringList documentViolations(db::Transaction& tr)
{
    QStringList out;
    const QMap<QString, Side> known = sides();
    for (const char* side : {"G", "C"}) {
        const bool entry = side[0] == 'G';
        const QString k = entry ? QStringLiteral("GEVRTIPI") : QStringLiteral("CEVRTIPI");
        const QString ref = entry ? QStringLiteral("GEVRREFNO") : QStringLiteral("CEVRREFNO");
        for (const QVariantMap& h : db::Query::rows(
                 tr, QStringLiteral("SELECT STOKREFNO, %1 AS K, %2 AS R, COUNT(*) AS N, "
                                    "MAX(CASE WHEN GEVRREFNO IS NULL THEN 1 ELSE 0 END) AS "
                                    "CARRIED FROM SERI WHERE %2 IS NOT NULL GROUP BY STOKREFNO, "
                                    "%1, %2")
                         .arg(k, ref))) {
            const QString kind = h.value(QStringLiteral("K")).toString();
            const int doc = h.value(QStringLiteral("R")).toInt();
            const int stock = h.value(QStringLiteral("STOKREFNO")).toInt();
            const int held = h.value(QStringLiteral("N")).toInt();
            if (!known.contains(kind)) {
                out << QStringLiteral("stock %1: %2 units held by an unknown kind %3")
                           .arg(stock)
                           .arg(held)
                           .arg(kind);
                continue;
            }
            const Side s = known.value(kind);
            if (!entry && h.value(QStringLiteral("CARRIED")).toInt() == 1 &&
                kind == QStringLiteral("Konsinye Stok Çıkış Fişi")) {
                // Carried out on consignment: its slip is there.
                if (db::Query::scalar(tr,
                                      QStringLiteral("SELECT COUNT(*) FROM KONSINYE WHERE REFNO "
                                                     "= :R AND TIPI = 'Ç'"),
                                      {{QStringLiteral("R"), doc}})
                        .toInt() != 1)
                    out << QStringLiteral("stock %1: units carried out on consignment by a "
                                          "missing slip %2")
                               .arg(stock)
                               .arg(doc);
                continue;
            }
            QVariantMap params{{QStringLiteral("R"), doc},
                               {QStringLiteral("S"), stock},
                               {QStringLiteral("T"), s.code}};
            QStringList markers;
            for (int i = 0; i < s.kinds.size(); ++i) {
                markers << QStringLiteral(":K%1").arg(i);
                params.insert(QStringLiteral("K%1").arg(i), s.kinds[i]);
            }
            const double quantity =
                db::Query::scalar(tr,
                                  QStringLiteral("SELECT COALESCE(SUM(MIKTAR), 0) FROM STKHAREKET "
                                                 "WHERE EVRAKREFNO = :R AND STOKREFNO = :S AND "
                                                 "TIPI = :T AND EVRAKTIPI IN (%1)")
                                      .arg(markers.join(QLatin1Char(','))),
                                  params)
                    .toDouble();
            if (held > units(quantity))
                out << QStringLiteral("stock %1: %2 %3 %4 holds %5 units, its rows count %6")
                           .arg(stock)
                           .arg(entry ? QStringLiteral("entry") : QStringLiteral("exit"))
                           .arg(kind)
                           .arg(doc)
                           .arg(held)
                           .arg(quantity);
        }
    }
    return out;
}

inline QStringList awaitingViolations(db::Transaction& tr)
{
    // The SERI kind text each row kind and movement code count under.
    QMap<QPair<QString, QString>, QString> kindOfRow;
    const QMap<QString, Side> known = sides();
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        for (const QString& rowKind : it.value().kinds)
            kindOfRow.insert({rowKind, it.value().code}, it.key());
    // (stock, SERI kind, document) -> units held, by the entry side and by the exit side.
    using Holder = QPair<int, QPair<QString, int>>;
    QMap<Holder, int> heldIn, heldOut;
    for (const char* side : {"G", "C"}) {
        const bool entry = side[0] == 'G';
        for (const QVariantMap& h : db::Query::rows(
                 tr, QStringLiteral("SELECT STOKREFNO, %1EVRTIPI AS K, %1EVRREFNO AS R, COUNT(*) "
                                    "AS N FROM SERI WHERE %1EVRREFNO IS NOT NULL GROUP BY "
                                    "STOKREFNO, %1EVRTIPI, %1EVRREFNO")
                         .arg(QLatin1String(side))))
            (entry ? heldIn : heldOut)
                .insert({h.value(QStringLiteral("STOKREFNO")).toInt(),
                         {h.value(QStringLiteral("K")).toString(),
                          h.value(QStringLiteral("R")).toInt()}},
                        h.value(QStringLiteral("N")).toInt());
    }
    // (stock, warehouse) -> on hand, units awaited in and out.
    using Place = QPair<int, int>;
    QMap<Place, double> onHand;
    QMap<Place, int> awaited;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral(
                     "SELECT H.STOKREFNO, H.EVRAKTIPI, H.EVRAKREFNO, H.TIPI, H.KABULDEPO, "
                     "H.VERENDEPO, SUM(H.MIKTAR) AS Q FROM STKHAREKET H JOIN STOK S ON S.REFNO = "
                     "H.STOKREFNO WHERE S.SERITAKIP = 1 GROUP BY H.STOKREFNO, H.EVRAKTIPI, "
                     "H.EVRAKREFNO, H.TIPI, H.KABULDEPO, H.VERENDEPO"))) {
        const int stock = r.value(QStringLiteral("STOKREFNO")).toInt();
        const QString code = r.value(QStringLiteral("TIPI")).toString();
        const double q = r.value(QStringLiteral("Q")).toDouble();
        const int into = r.value(QStringLiteral("KABULDEPO")).toInt();
        const int from = r.value(QStringLiteral("VERENDEPO")).toInt();
        const bool in = code == QStringLiteral("G") || code == QStringLiteral("S");
        const bool out = code == QStringLiteral("Ç") || code == QStringLiteral("S");
        if (in && into > 0)
            onHand[{stock, into}] += q;
        if (out && from > 0)
            onHand[{stock, from}] -= q;
        if (code == QStringLiteral("S") || (!in && !out))
            continue; // a transfer awaits nothing: it moves units
        const QString kind =
            kindOfRow.value({r.value(QStringLiteral("EVRAKTIPI")).toString(), code});
        const Holder holder{stock, {kind, r.value(QStringLiteral("EVRAKREFNO")).toInt()}};
        // A row kind that records no units (what a production makes) holds none.
        const int held = kind.isEmpty() ? 0 : (in ? heldIn : heldOut).value(holder);
        const int waits = std::max(0, units(q) - held);
        if (in && into > 0)
            awaited[{stock, into}] += waits;
        if (out && from > 0)
            awaited[{stock, from}] -= waits;
    }
    // A receipt's units still waiting for numbers count where its transfers carried them
    // (SEVKSERI); at no warehouse can more of them have left than were there.
    QMap<QPair<int, QPair<QString, int>>, QMap<int, int>> receiptAt; // (stock, receipt) -> at
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral(
                     "SELECT H.STOKREFNO, H.EVRAKTIPI, H.EVRAKREFNO, H.KABULDEPO, SUM(H.MIKTAR) AS "
                     "Q FROM STKHAREKET H JOIN STOK S ON S.REFNO = H.STOKREFNO WHERE S.SERITAKIP = "
                     "1 AND H.TIPI = 'G' GROUP BY H.STOKREFNO, H.EVRAKTIPI, H.EVRAKREFNO, "
                     "H.KABULDEPO"))) {
        const int stock = r.value(QStringLiteral("STOKREFNO")).toInt();
        const QString rowKind = r.value(QStringLiteral("EVRAKTIPI")).toString();
        const int doc = r.value(QStringLiteral("EVRAKREFNO")).toInt();
        const QString kind = kindOfRow.value({rowKind, QStringLiteral("G")});
        const int held = kind.isEmpty() ? 0 : heldIn.value({stock, {kind, doc}});
        // The record names a receipt by its SERI kind; a production's by its rows' kind.
        receiptAt[{stock, {kind.isEmpty() ? rowKind : kind, doc}}]
                 [r.value(QStringLiteral("KABULDEPO")).toInt()] +=
            std::max(0, units(r.value(QStringLiteral("Q")).toDouble()) - held);
    }
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT C.STOKREFNO, C.EVRAKTIPI, C.EVRAKREFNO, C.ADET, "
                                "H.KAYNAKDEPO, H.HEDEFDEPO FROM SEVKSERI C LEFT JOIN DEPOHRK H ON "
                                "H.REFNO = C.SEVKREFNO"))) {
        const int stock = r.value(QStringLiteral("STOKREFNO")).toInt();
        const int n = r.value(QStringLiteral("ADET")).toInt();
        const int from = r.value(QStringLiteral("KAYNAKDEPO")).toInt();
        const int to = r.value(QStringLiteral("HEDEFDEPO")).toInt();
        QMap<int, int>& at = receiptAt[{stock,
                                        {r.value(QStringLiteral("EVRAKTIPI")).toString(),
                                         r.value(QStringLiteral("EVRAKREFNO")).toInt()}}];
        at[from] -= n;
        at[to] += n;
        awaited[{stock, from}] -= n;
        awaited[{stock, to}] += n;
    }
    QStringList carriedOut;
    for (auto it = receiptAt.cbegin(); it != receiptAt.cend(); ++it)
        for (auto at = it->cbegin(); at != it->cend(); ++at)
            if (at.value() < 0)
                carriedOut << QStringLiteral("stock %1: %2 %3 has %4 units at warehouse %5")
                                  .arg(it.key().first)
                                  .arg(it.key().second.first)
                                  .arg(it.key().second.second)
                                  .arg(at.value())
                                  .arg(at.key());
    QMap<Place, int> inStock;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT STOKREFNO, DEPO, COUNT(*) AS N FROM SERI WHERE CEVRREFNO "
                                "IS NULL GROUP BY STOKREFNO, DEPO")))
        inStock.insert(
            {r.value(QStringLiteral("STOKREFNO")).toInt(), r.value(QStringLiteral("DEPO")).toInt()},
            r.value(QStringLiteral("N")).toInt());
    QList<Place> places = onHand.keys();
    for (const Place& p : inStock.keys())
        if (!places.contains(p))
            places.append(p);
    std::sort(places.begin(), places.end());
    QStringList out;
    for (const Place& p : places) {
        const double expected = inStock.value(p) + awaited.value(p);
        if (std::fabs(onHand.value(p) - expected) > 1e-9)
            out << QStringLiteral("stock %1 warehouse %2: %3 on hand, %4 units in stock, %5 "
                                  "awaited")
                       .arg(p.first)
                       .arg(p.second)
                       .arg(onHand.value(p))
                       .arg(inStock.value(p))
                       .arg(awaited.value(p));
    }
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT STOKREFNO, SERINO, COUNT(*) AS N FROM SERI WHERE "
                                "CEVRREFNO IS NULL GROUP BY STOKREFNO, SERINO HAVING COUNT(*) > "
                                "1")))
        out << QStringLiteral("stock %1: %2 is in stock %3 times")
                   .arg(r.value(QStringLiteral("STOKREFNO")).toInt())
                   .arg(r.value(QStringLiteral("SERINO")).toString())
                   .arg(r.value(QStringLiteral("N")).toInt());
    return out + carriedOut + documentViolations(tr) + transferViolations(tr);
}

// Every transfer between two warehouses records (SEVKSERINO) as many numbered units of each
// serial-tracked stock as its rows count less what it carried un-numbered (SEVKSERI), and each
// recorded unit is at its target, in stock or issued from there, or was moved on from there by
// the transfer recording it next.
inline QStringList transferViolations(db::Transaction& tr)
{
    QStringList out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral(
                 "SELECT H.EVRAKREFNO, H.STOKREFNO, SUM(H.MIKTAR) AS Q, (SELECT COALESCE(SUM("
                 "C.ADET), 0) FROM SEVKSERI C WHERE C.SEVKREFNO = H.EVRAKREFNO AND C.STOKREFNO = "
                 "H.STOKREFNO) AS CARRIED, (SELECT COUNT(*) FROM SEVKSERINO M WHERE M.SEVKREFNO = "
                 "H.EVRAKREFNO AND M.STOKREFNO = H.STOKREFNO) AS RECORDED FROM STKHAREKET H JOIN "
                 "STOK S ON S.REFNO = H.STOKREFNO WHERE S.SERITAKIP = 1 AND H.TIPI = 'S' AND "
                 "H.VERENDEPO IS NOT NULL AND H.KABULDEPO IS NOT NULL AND H.VERENDEPO <> "
                 "H.KABULDEPO GROUP BY H.EVRAKREFNO, H.STOKREFNO ORDER BY H.EVRAKREFNO, "
                 "H.STOKREFNO"))) {
        const int wanted = units(r.value(QStringLiteral("Q")).toDouble()) -
                           r.value(QStringLiteral("CARRIED")).toInt();
        const int recorded = r.value(QStringLiteral("RECORDED")).toInt();
        if (wanted != recorded)
            out << QStringLiteral("transfer %1 stock %2: %3 numbered units moved, %4 recorded")
                       .arg(r.value(QStringLiteral("EVRAKREFNO")).toInt())
                       .arg(r.value(QStringLiteral("STOKREFNO")).toInt())
                       .arg(wanted)
                       .arg(recorded);
    }
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral(
                     "SELECT M.SEVKREFNO, M.SERIREFNO, H.HEDEFDEPO, U.REFNO AS UNIT, U.DEPO, "
                     "(SELECT FIRST 1 N.KAYNAKDEPO FROM SEVKSERINO L JOIN DEPOHRK N ON N.REFNO = "
                     "L.SEVKREFNO WHERE L.SERIREFNO = M.SERIREFNO AND L.REFNO > M.REFNO ORDER BY "
                     "L.REFNO) AS NEXTFROM, (SELECT COUNT(*) FROM SEVKSERINO L WHERE L.SERIREFNO = "
                     "M.SERIREFNO AND L.REFNO > M.REFNO) AS LATER FROM SEVKSERINO M LEFT JOIN "
                     "DEPOHRK H ON H.REFNO = M.SEVKREFNO LEFT JOIN SERI U ON U.REFNO = M.SERIREFNO "
                     "ORDER BY M.REFNO"))) {
        const QString unit = QStringLiteral("transfer %1 unit %2")
                                 .arg(r.value(QStringLiteral("SEVKREFNO")).toInt())
                                 .arg(r.value(QStringLiteral("SERIREFNO")).toInt());
        const QVariant to = r.value(QStringLiteral("HEDEFDEPO"));
        if (to.isNull())
            out << unit + QStringLiteral(": the transfer is gone");
        else if (r.value(QStringLiteral("UNIT")).isNull())
            out << unit + QStringLiteral(": the unit is gone");
        else if (r.value(QStringLiteral("LATER")).toInt() > 0) {
            if (r.value(QStringLiteral("NEXTFROM")).toInt() != to.toInt())
                out << unit + QStringLiteral(": moved on from warehouse %1, not from its target %2")
                                  .arg(r.value(QStringLiteral("NEXTFROM")).toInt())
                                  .arg(to.toInt());
        } else if (r.value(QStringLiteral("DEPO")).toInt() != to.toInt())
            out << unit + QStringLiteral(": at warehouse %1, not at its target %2")
                              .arg(r.value(QStringLiteral("DEPO")).toInt())
                              .arg(to.toInt());
    }
    return out;
}

} // namespace serial_invariant
