/*
 * Keeps the closing rows of orders (SIPKAPAT) backed by document lines when a document is
 * rewritten or deleted. A LineName is the shared key: heldBy collects the names before the change,
 * and keepTrue afterwards compares, name by name, the quantity closed with the quantity held. A
 * name that still holds enough passes, one whose document was renamed takes its rows along, and
 * the rest end in a thrown refusal. The work runs in the caller's transaction, and rows may
 * already be updated when the throw comes, so the caller must roll back. The remaining functions
 * build message texts and the quantity still on offer.
 */
#include "trade/ClosingRefs.h"

#include "core/Refusal.h"
#include "core/TurkishText.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/DecimalText.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <optional>

namespace trade {

namespace ClosingRefs {

namespace {

// The keys must match the placeholders of kClosingsOf and of the other statements that take this
// map; a placeholder renamed there has to be renamed here too.
QVariantMap paramsOf(const LineName& n)
{
    return {{QStringLiteral("SERI"), n.series},     {QStringLiteral("NO"), n.number},
            {QStringLiteral("KIND"), n.storedKind}, {QStringLiteral("C"), n.account},
            {QStringLiteral("STK"), n.stock},       {QStringLiteral("DT"), n.date}};
}

// The closing rows of the customer's orders that name the line, as the candidate list counts
// them: series, number, stock, kind and the document's date.
constexpr const char* kClosingsOf =
    "FROM SIPKAPAT K JOIN SIPARIS S ON S.REFNO = K.SIPREFNO "
    "WHERE K.EVRSERI IS NOT DISTINCT FROM :SERI AND K.EVRNO = :NO AND K.STKREFNO = :STK "
    "AND K.ACK = :KIND AND S.CARIREFNO = :C AND K.EVRTARIH IS NOT DISTINCT FROM :DT";

// Adds the rows up here, so a name without closing rows gives zero. The date must match exactly: a
// name with a null date counts the undated rows alone, not those of every date.
db::Decimal closedUnder(db::Transaction& tr, const LineName& n)
{
    db::Decimal sum;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT K.MIKTAR ") + QLatin1String(kClosingsOf), paramsOf(n)))
        sum += db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
    return sum;
}

// What the customer's documents hold under the name: their lines of the stock of that date, a
// line below 0 counting as nothing, as the candidate list offers them.
db::Decimal heldUnder(db::Transaction& tr, const LineName& n)
{
    // Sums over every document of the account that carries the name, not one document. Lines of 5,
    // -2 and 3 give 8, not 6. A name without a date takes lines of any date, unlike closedUnder,
    // where null matches null.
    db::Decimal sum;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT H.MIKTAR FROM STKHAREKET H JOIN IRSFAT F ON F.REFNO = "
                            "H.EVRAKREFNO WHERE H.EVRAKSERI IS NOT DISTINCT FROM :SERI AND "
                            "H.EVRAKNO = :NO AND H.STOKREFNO = :STK AND H.EVRAKTIPI = :KIND AND "
                            "F.CARIREFNO = :C AND (H.EVRAKTARIHI = :DT OR CAST(:DT AS DATE) IS "
                            "NULL)"),
             paramsOf(n)))
        sum += std::max(db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR"))), db::Decimal());
    return sum;
}

// The document as its lines now name it; nullopt when it is gone or has no line.
struct DocumentName
{
    LineName name; // without a stock
    QVariant date;
};

// Takes series, number, kind and date from the line with the lowest REFNO whose kind equals the
// document's own, so the lines are taken to agree on them. A document that exists without such a
// line also gives nullopt, which is why documentExists asks separately.
std::optional<DocumentName> documentName(db::Transaction& tr, int documentRefNo)
{
    const auto rows = db::Query::rows(
        tr,
        QStringLiteral("SELECT FIRST 1 H.EVRAKSERI, H.EVRAKNO, H.EVRAKTIPI, H.EVRAKTARIHI, "
                       "F.CARIREFNO FROM IRSFAT F JOIN STKHAREKET H ON H.EVRAKREFNO = F.REFNO "
                       "AND H.EVRAKTIPI = F.TIPI WHERE F.REFNO = :R ORDER BY H.REFNO"),
        {{QStringLiteral("R"), documentRefNo}});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows.first();
    DocumentName d;
    d.name.series = r.value(QStringLiteral("EVRAKSERI"));
    d.name.number = r.value(QStringLiteral("EVRAKNO"));
    d.name.storedKind = r.value(QStringLiteral("EVRAKTIPI")).toString();
    d.name.account = r.value(QStringLiteral("CARIREFNO")).toInt();
    d.date = r.value(QStringLiteral("EVRAKTARIHI"));
    // The date goes into the name as well, because sameName compares it and keepTrue copies the
    // name to look up the moved rows.
    d.name.date = d.date;
    return d;
}

// A whole number is written without decimals and any other with one: 12 gives "12", 12.5 gives
// "12.5".
QString numberText(const QVariant& number)
{
    const double n = number.toDouble();
    return QString::number(n, 'f', n == std::floor(n) ? 0 : 1);
}

QString stockName(db::Transaction& tr, int stock)
{
    return db::Query::scalar(tr, QStringLiteral("SELECT STOKADI FROM STOK WHERE REFNO = :R"),
                             {{QStringLiteral("R"), stock}})
        .toString()
        .trimmed();
}

// The stock is left out, since documentName does not fill it. The order of arguments matters: a
// null date in b matches any date of a, while a null date in a does not match a dated b. Pass the
// document's present name first and the recorded name second.
bool sameName(const LineName& a, const LineName& b)
{
    return a.series.toString() == b.series.toString() &&
           a.number.toDouble() == b.number.toDouble() && a.storedKind == b.storedKind &&
           a.account == b.account && (b.date.isNull() || a.date.toDate() == b.date.toDate());
}

// Looks at the document's header alone, so a document emptied of its lines still counts as
// existing and is not reported as deleted.
bool documentExists(db::Transaction& tr, int documentRefNo)
{
    return !db::Query::scalar(tr, QStringLiteral("SELECT REFNO FROM IRSFAT WHERE REFNO = :R"),
                              {{QStringLiteral("R"), documentRefNo}})
                .isNull();
}

// The message names one order, that of the closing row with the lowest REFNO, even when several
// orders are closed under the name. The name given must be the one the closing rows carry at this
// moment, or no order is found for the text.
core::Refusal refusal(db::Transaction& tr, const LineName& n, const db::Decimal& closed,
                      const QString& ending)
{
    const QVariantMap order =
        db::Query::rows(tr,
                        QStringLiteral("SELECT FIRST 1 S.EVRAKSERI, S.EVRAKNO ") +
                            QLatin1String(kClosingsOf) + QStringLiteral(" ORDER BY K.REFNO"),
                        paramsOf(n))
            .value(0);
    const QString stock = stockName(tr, n.stock);
    const QString orderName = documentText(order.value(QStringLiteral("EVRAKSERI")),
                                           order.value(QStringLiteral("EVRAKNO")));
    // All texts go into one arg call, so a percent sign followed by a digit in a stock name is not
    // taken for a place marker.
    return core::Refusal{
        core::TrUpperCase(QStringLiteral("BU EVRAKTAKİ %1, %2 NOLU SİPARİŞİ KAPATIYOR (KAPATILAN "
                                         "MİKTAR %3). %4")
                              .arg(stock, orderName, platform::formatQuantity(closed), ending)),
        QStringLiteral("DİKKAT")};
}

} // namespace

// With lines of 10 and -2 and 4 already closed, the result is 10 - 4 = 6. It is not cut at zero:
// more closed than held gives a negative quantity.
db::Decimal stillOffered(db::Transaction& tr, const LineName& n)
{
    return heldUnder(tr, n) - closedUnder(tr, n);
}

QString documentText(const QVariant& series, const QVariant& number)
{
    const QString s = series.toString().trimmed();
    return (s.isEmpty() ? QString() : s + QLatin1Char('-')) + numberText(number);
}

// The counterpart of refusal seen from the order: the caller already knows the closing document
// and passes its series and number, so just the stock's name is read here.
core::Refusal closedOrderRefusal(db::Transaction& tr, int stock, const QVariant& series,
                                 const QVariant& number, const db::Decimal& closed,
                                 const QString& ending)
{
    return core::Refusal{
        core::TrUpperCase(QStringLiteral("BU SİPARİŞTEKİ %1, %2 NOLU EVRAKLA KAPATILMIŞ "
                                         "(KAPATILAN MİKTAR %3). %4")
                              .arg(stockName(tr, stock), documentText(series, number),
                                   platform::formatQuantity(closed), ending)),
        QStringLiteral("DİKKAT")};
}

QList<LineName> heldBy(db::Transaction& tr, int documentRefNo)
{
    QList<LineName> names;
    // A document without a valid REFNO yet holds no names, and keepTrue then has nothing to check.
    if (documentRefNo <= 0)
        return names;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral(
                 "SELECT DISTINCT H.EVRAKSERI, H.EVRAKNO, H.EVRAKTIPI, F.CARIREFNO, H.STOKREFNO, "
                 "K.EVRTARIH FROM IRSFAT F JOIN STKHAREKET H ON H.EVRAKREFNO = F.REFNO AND "
                 "H.EVRAKTIPI = F.TIPI JOIN SIPKAPAT K ON K.EVRSERI IS NOT DISTINCT FROM "
                 "H.EVRAKSERI AND K.EVRNO = H.EVRAKNO AND K.STKREFNO = H.STOKREFNO AND K.ACK = "
                 "H.EVRAKTIPI AND (K.EVRTARIH = H.EVRAKTARIHI OR K.EVRTARIH IS NULL) JOIN SIPARIS "
                 "S ON S.REFNO = K.SIPREFNO AND S.CARIREFNO = F.CARIREFNO WHERE F.REFNO = :R"),
             {{QStringLiteral("R"), documentRefNo}})) {
        LineName n;
        n.series = r.value(QStringLiteral("EVRAKSERI"));
        n.number = r.value(QStringLiteral("EVRAKNO"));
        n.storedKind = r.value(QStringLiteral("EVRAKTIPI")).toString();
        n.account = r.value(QStringLiteral("CARIREFNO")).toInt();
        n.stock = r.value(QStringLiteral("STOKREFNO")).toInt();
        // The date comes from the closing row, not from the line. A line closed by one dated and
        // one undated row therefore yields two names, each checked on its own in keepTrue.
        n.date = r.value(QStringLiteral("EVRTARIH"));
        names.append(n);
    }
    return names;
}

void keepTrue(db::Transaction& tr, const QList<LineName>& heldBefore, int documentRefNo,
              const QString& deletedText)
{
    for (const LineName& n : heldBefore) {
        // Read anew for each name, because a move made for an earlier name changes what the
        // closing rows say.
        const db::Decimal closed = closedUnder(tr, n);
        const db::Decimal left = heldUnder(tr, n);
        const std::optional<DocumentName> now = documentName(tr, documentRefNo);
        // Equality passes: 5 closed and 5 held is enough. The update below matters for names
        // without a date, whose rows receive the document's date; for a dated name sameName has
        // already required the same day.
        if (closed <= left) {
            // The document still carries the name: its closing rows show its date.
            if (now && sameName(now->name, n))
                db::Query::run(tr,
                               QStringLiteral("UPDATE SIPKAPAT K SET EVRTARIH = :D WHERE "
                                              "K.EVRSERI IS NOT DISTINCT FROM :SERI AND K.EVRNO = "
                                              ":NO AND K.STKREFNO = :STK AND K.ACK = :KIND AND "
                                              "K.EVRTARIH IS NOT DISTINCT FROM :DT AND "
                                              "EVRTARIH IS DISTINCT FROM :D AND EXISTS (SELECT 1 "
                                              "FROM SIPARIS S WHERE S.REFNO = K.SIPREFNO AND "
                                              "S.CARIREFNO = :C)"),
                               [&] {
                                   QVariantMap p = paramsOf(n);
                                   p.insert(QStringLiteral("D"), now->date);
                                   return p;
                               }());
            continue;
        }
        // Renumbered or of another kind, nothing left under the old name: the closing rows go
        // where the document went, and must be held there.
        if (now && left.isZero() && now->name.account == n.account && !sameName(now->name, n)) {
            // The map keeps the old name for the WHERE clause, while the added keys carry the new
            // values for SET.
            QVariantMap p = paramsOf(n);
            p.insert(QStringLiteral("NSERI"), now->name.series);
            p.insert(QStringLiteral("NNO"), now->name.number);
            p.insert(QStringLiteral("NKIND"), now->name.storedKind.left(30));
            p.insert(QStringLiteral("D"), now->date);
            db::Query::run(tr,
                           QStringLiteral("UPDATE SIPKAPAT K SET EVRSERI = :NSERI, EVRNO = :NNO, "
                                          "ACK = :NKIND, EVRTARIH = :D WHERE K.EVRSERI IS NOT "
                                          "DISTINCT FROM :SERI AND K.EVRNO = :NO AND K.STKREFNO = "
                                          ":STK AND K.ACK = :KIND AND K.EVRTARIH IS NOT "
                                          "DISTINCT FROM :DT AND EXISTS (SELECT 1 FROM SIPARIS S "
                                          "WHERE S.REFNO = K.SIPREFNO AND S.CARIREFNO = :C)"),
                           p);
            // The document's name has no stock, so the stock of the old name is put in before the
            // rows are looked up again.
            LineName moved = now->name;
            moved.stock = n.stock;
            // A document fulfils its order after the order was given: its closings go with it
            // only to a date not before the order's.
            const QVariantMap early =
                db::Query::rows(tr,
                                QStringLiteral("SELECT FIRST 1 S.EVRAKSERI, S.EVRAKNO, S.TARIH ") +
                                    QLatin1String(kClosingsOf) +
                                    QStringLiteral(" AND S.TARIH > :DT ORDER BY K.REFNO"),
                                paramsOf(moved))
                    .value(0);
            // An order of the same day passes: for an order of 10 March, a document moved to 9
            // March is refused and one moved to 10 March is not. A null document date makes the
            // comparison unknown, so no row is found.
            if (!early.isEmpty())
                throw core::RefusalError(core::Refusal{
                    core::TrUpperCase(
                        QStringLiteral("BU EVRAK %1 NOLU SİPARİŞİ KAPATIYOR. EVRAĞIN TARİHİ "
                                       "SİPARİŞİN TARİHİNDEN (%2) ÖNCEYE ALINAMAZ!")
                            .arg(documentText(early.value(QStringLiteral("EVRAKSERI")),
                                              early.value(QStringLiteral("EVRAKNO"))),
                                 early.value(QStringLiteral("TARIH"))
                                     .toDate()
                                     .toString(QStringLiteral("dd.MM.yyyy")))),
                    QStringLiteral("DİKKAT")});
            // Counts the moved rows together with those already naming the target. If 4 were
            // closed there and 5 arrive, the lines there must hold 9.
            const db::Decimal closedThere = closedUnder(tr, moved);
            if (closedThere <= heldUnder(tr, moved))
                continue;
            // Uses the moved name, since the rows have been updated by now and the old name would
            // no longer find the order.
            throw core::RefusalError(refusal(tr, moved, closedThere,
                                             QStringLiteral("MİKTARI KAPATILANIN ALTINA "
                                                            "İNDİRİLEMEZ!")));
        }
        // Reached when too little is held and the rows cannot follow, for example 5 closed and 3
        // left, a removed line or another account. The deletion is tested first because now is
        // also empty for a document that merely lost its lines, which falls to the quantity
        // message.
        QString ending;
        if (!documentExists(tr, documentRefNo))
            ending = deletedText;
        else if (now && now->name.account != n.account)
            ending = QStringLiteral("CARİSİ DEĞİŞTİRİLEMEZ!");
        else
            ending = QStringLiteral("MİKTARI KAPATILANIN ALTINA İNDİRİLEMEZ!");
        // The first failing name ends the loop, so later names stay unchecked and the message
        // speaks of this one alone.
        throw core::RefusalError(refusal(tr, n, closed, ending));
    }
}

} // namespace ClosingRefs

} // namespace trade
