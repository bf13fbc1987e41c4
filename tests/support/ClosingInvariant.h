#pragma once
// What the order closing rows (SIPKAPAT) rest on, read with plain SQL over the stored rows and
// nothing of the program's own closing code: no order line is closed above its quantity, every
// closing names an order that is there, and the lines of the order's customer that the closing
// names by series, number, kind and stock are there and hold at least what their closings took.
#include "db/Query.h"
#include "db/Transaction.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace closing_invariant {

// Every place a closing does not rest on what is stored, as readable lines; empty when all do.
inline QStringList violations(db::Transaction& tr)
{
    QStringList out;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral(
                     "SELECT K.SIPREFNO, K.STKREFNO, SUM(K.MIKTAR) AS CLOSED, (SELECT "
                     "SUM(L.MIKTAR) FROM SIPKALEM L WHERE L.SIPREFNO = K.SIPREFNO AND "
                     "L.STOKREFNO = K.STKREFNO) AS ORDERED, (SELECT COUNT(*) FROM SIPARIS O "
                     "WHERE O.REFNO = K.SIPREFNO) AS ORDERS FROM SIPKAPAT K GROUP BY K.SIPREFNO, "
                     "K.STKREFNO"))) {
        const int order = r.value(QStringLiteral("SIPREFNO")).toInt();
        const int stock = r.value(QStringLiteral("STKREFNO")).toInt();
        const double closed = r.value(QStringLiteral("CLOSED")).toDouble();
        const double ordered = r.value(QStringLiteral("ORDERED")).toDouble();
        if (r.value(QStringLiteral("ORDERS")).toInt() != 1)
            out << QStringLiteral("order %1: closed %2 of stock %3 but the order is gone")
                       .arg(order)
                       .arg(closed)
                       .arg(stock);
        else if (closed > ordered + 1e-9)
            out << QStringLiteral("order %1 stock %2: closed %3 of %4")
                       .arg(order)
                       .arg(stock)
                       .arg(closed)
                       .arg(ordered);
    }
    // Per name of a document line (the order's customer, series, number, kind, stock).
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral(
                     "SELECT O.CARIREFNO, K.EVRSERI, K.EVRNO, K.ACK, K.STKREFNO, SUM(K.MIKTAR) AS "
                     "CLOSED FROM SIPKAPAT K JOIN SIPARIS O ON O.REFNO = K.SIPREFNO GROUP BY "
                     "O.CARIREFNO, K.EVRSERI, K.EVRNO, K.ACK, K.STKREFNO"))) {
        const double closed = r.value(QStringLiteral("CLOSED")).toDouble();
        const double held =
            db::Query::scalar(
                tr,
                QStringLiteral("SELECT COALESCE(SUM(H.MIKTAR), 0) FROM STKHAREKET H JOIN IRSFAT "
                               "D ON D.REFNO = H.EVRAKREFNO WHERE D.CARIREFNO = :C AND "
                               "H.EVRAKSERI IS NOT DISTINCT FROM :S AND H.EVRAKNO = :N AND "
                               "H.EVRAKTIPI = :K AND H.STOKREFNO = :T"),
                {{QStringLiteral("C"), r.value(QStringLiteral("CARIREFNO"))},
                 {QStringLiteral("S"), r.value(QStringLiteral("EVRSERI"))},
                 {QStringLiteral("N"), r.value(QStringLiteral("EVRNO"))},
                 {QStringLiteral("K"), r.value(QStringLiteral("ACK"))},
                 {QStringLiteral("T"), r.value(QStringLiteral("STKREFNO"))}})
                .toDouble();
        if (closed > held + 1e-9)
            out << QStringLiteral("%1-%2 %3 stock %4: closes %5, its lines hold %6")
                       .arg(r.value(QStringLiteral("EVRSERI")).toString())
                       .arg(r.value(QStringLiteral("EVRNO")).toDouble())
                       .arg(r.value(QStringLiteral("ACK")).toString())
                       .arg(r.value(QStringLiteral("STKREFNO")).toInt())
                       .arg(closed)
                       .arg(held);
    }
    return out;
}

} // namespace closing_invariant
