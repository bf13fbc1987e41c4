/*
 * Lists sold quantities still to be delivered and records deliveries against them. Each TESLIMAT
 * row points through EVRAKREFNO at its source row: a DEVIREKSIKTESLIM row when TIP is 1, otherwise
 * a STKHAREKET line. Delivering lowers the missing quantity there and cancelling raises it again,
 * each in one transaction scope with the change to the TESLIMAT row, so the two stay in step. When
 * a sales document is rewritten, the delivered lines must be read before its old lines go, and
 * carryAlong() then moves their deliveries to the new keys.
 */
#include "trade/Deliveries.h"

#include "core/PostingRights.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/DecimalText.h"
#include "stock/StockOnHand.h"

namespace trade {

namespace {

// The one way by which quantities from binary columns enter this code. Comparisons elsewhere rely
// on it: 0.30000000000000004 has to count as 0.3.
db::Decimal exactQuantity(const QVariant& value)
{
    return db::Decimal::fromVariant(value);
}

// Serves two queries, so both must deliver their columns under these names; a name that is not
// there reads as an empty value without an error. `carried` records which table REFNO belongs to,
// and deliver() chooses the table to update by it.
MissingDelivery missingFrom(const QVariantMap& r, bool carried)
{
    MissingDelivery m;
    m.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    m.carriedOver = carried;
    m.ETARIHI = r.value(QStringLiteral("ETARIHI")).toDate();
    m.ESERI = r.value(QStringLiteral("ESERI")).toString();
    m.EVRAKNO = r.value(QStringLiteral("EVRAKNO"));
    m.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
    m.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
    m.STKREFNO = r.value(QStringLiteral("STKREFNO")).toInt();
    m.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
    // Quantities enter at the decimal they stand for, so a residue of binary arithmetic
    // (0.19999999999999998) reads as the 0.2 that was meant.
    m.SATMIK = exactQuantity(r.value(QStringLiteral("SATMIK")));
    m.EKSIK = exactQuantity(r.value(QStringLiteral("EKSIK")));
    return m;
}

} // namespace

namespace Deliveries {

QList<MissingDelivery> missing(db::Transaction& tr)
{
    QList<MissingDelivery> rows;
    // The join compares TIPI as well as the key, because a movement of another kind of document
    // can carry the same number in EVRAKREFNO. It also drops movements that have no IRSFAT
    // document, while the LEFT JOINs only add names and drop nothing.
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral(
                     "SELECT H.REFNO, H.EVRAKTARIHI AS ETARIHI, H.EVRAKSERI AS ESERI, H.EVRAKNO, "
                     "F.CARIREFNO, C.UNVANI, H.STOKREFNO AS STKREFNO, S.STOKADI, "
                     "H.MIKTAR AS SATMIK, H.EMIKTAR AS EKSIK FROM STKHAREKET H "
                     "JOIN IRSFAT F ON F.REFNO = H.EVRAKREFNO AND F.TIPI = H.EVRAKTIPI "
                     "LEFT JOIN CARI C ON C.REFNO = F.CARIREFNO "
                     "LEFT JOIN STOK S ON S.REFNO = H.STOKREFNO "
                     "WHERE H.EMIKTAR > 0 ORDER BY H.EVRAKTARIHI DESC, H.REFNO"))) {
        const MissingDelivery m = missingFrom(r, false);
        if (m.EKSIK > db::Decimal()) // not a residue of binary arithmetic stored earlier
            rows.append(m);
    }
    return rows;
}

QList<MissingDelivery> carriedOver(db::Transaction& tr)
{
    QList<MissingDelivery> rows;
    // These rows hold their own date, series, number and account, so no document is joined.
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT D.REFNO, D.ETARIHI, D.ESERI, D.EVRAKNO, "
                                "D.CARIREFNO, C.UNVANI, D.STKREFNO, S.STOKADI, D.SATMIK, "
                                "D.EKSIK FROM DEVIREKSIKTESLIM D "
                                "LEFT JOIN CARI C ON C.REFNO = D.CARIREFNO "
                                "LEFT JOIN STOK S ON S.REFNO = D.STKREFNO "
                                "WHERE D.EKSIK > 0 ORDER BY D.ETARIHI DESC, D.REFNO"))) {
        const MissingDelivery m = missingFrom(r, true);
        // SQL compares the binary value, so a stored 0.00000000000000003 passes "> 0" there; as a
        // decimal it is 0 and the row is dropped here.
        if (m.EKSIK > db::Decimal())
            rows.append(m);
    }
    return rows;
}

namespace {

// A delivery's own row: what its cancellation and its note change write over.
const core::StoredShape& deliveryShape()
{
    // SELECT * makes each column of the row count as part of the state, so a change to any of them
    // is noticed. delivered() builds the same row from its own query and has to stay in line with
    // this one.
    static const core::StoredShape shape{
        QStringLiteral("TESLIMAT"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT * FROM TESLIMAT WHERE REFNO = :R"), {}}}};
    return shape;
}

QString deliveryName(const QString& stockName)
{
    // Callers that know only the key pass an empty text and get the general wording.
    return stockName.trimmed().isEmpty() ? QStringLiteral("TESLİMAT KAYDI")
                                         : QStringLiteral("%1 TESLİMATI").arg(stockName.trimmed());
}

} // namespace

QList<Delivery> delivered(db::Transaction& tr)
{
    QList<Delivery> rows;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT T.*, C.UNVANI, S.STOKADI FROM TESLIMAT T "
                                "LEFT JOIN CARI C ON C.REFNO = T.CARIREFNO "
                                "LEFT JOIN STOK S ON S.REFNO = T.STKREFNO "
                                "ORDER BY T.TARIH DESC, T.STKREFNO, T.CARIREFNO, T.REFNO"))) {
        Delivery d;
        d.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        d.TARIH = r.value(QStringLiteral("TARIH")).toDate();
        d.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
        d.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        d.STKREFNO = r.value(QStringLiteral("STKREFNO")).toInt();
        d.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
        d.TESMIKTAR = exactQuantity(r.value(QStringLiteral("TESMIKTAR")));
        d.ACK = r.value(QStringLiteral("ACK")).toString();
        d.EVRAKREFNO = r.value(QStringLiteral("EVRAKREFNO")).toInt();
        // A NULL in TIP reads as 0, so only rows marked 1 count as carried over.
        d.carriedOver = r.value(QStringLiteral("TIP")).toInt() == 1;
        // The row without the names the list joins: the shape's reading of it.
        QVariantMap own = r;
        // What remains must be exactly the columns of TESLIMAT. A further joined column added to
        // the query has to be removed here too, or cancel() and setNote() would compare it with a
        // row that lacks it.
        own.remove(QStringLiteral("UNVANI"));
        own.remove(QStringLiteral("STOKADI"));
        // One query with one row, as in deliveryShape(). Building the state from the row at hand
        // saves a second query per delivery and ties it to the values the list shows.
        d.loaded = core::StoredState::ofRows({{own}}, deliveryName(d.STOKADI));
        rows.append(d);
    }
    return rows;
}

QHash<int, db::Decimal> onHand(db::Transaction& tr, int depotRefNo, const QDate& date)
{
    QHash<int, db::Decimal> result;
    // Subtracts after both sums have become decimals: 12.5 in and 4.25 out give 8.25. The result
    // is not held at zero, so more out than in shows as a negative quantity. A stock the procedure
    // does not return has no entry.
    for (const QVariantMap& r :
         db::Query::rows(tr,
                         QStringLiteral("SELECT REFNO, GIRMIKTAR, CIKMIKTAR FROM "
                                        "STKLISTPRCP(:D, :T)"),
                         {{QStringLiteral("D"), stock::depotArgument(depotRefNo)},
                          {QStringLiteral("T"), date}}))
        result.insert(r.value(QStringLiteral("REFNO")).toInt(),
                      (exactQuantity(r.value(QStringLiteral("GIRMIKTAR"))) -
                       exactQuantity(r.value(QStringLiteral("CIKMIKTAR")))));
    return result;
}

int daysSince(const QDate& documentDate, const QDate& workDate)
{
    // Two weeks from document to work date give 14, and a document dated after the work date gives
    // a negative number. An invalid date on either side gives 0.
    return documentDate.isValid() && workDate.isValid()
               ? static_cast<int>(documentDate.daysTo(workDate))
               : 0;
}

std::optional<core::Refusal> quantityRefusal(const MissingDelivery& line,
                                             const db::Decimal& quantity)
{
    // Compared as the decimals typed and shown: 0,2 of a missing 0,2 is exact.
    if (quantity > line.EKSIK)
        return core::Refusal{
            QStringLiteral("TESLİM EDİLMESİ GEREKENDEN FAZLA TESLİMAT YAPAMAZSINIZ."),
            QStringLiteral("DİKKAT")};
    if (quantity < db::Decimal())
        return core::Refusal{QStringLiteral("TESLİMAT MİKTARI SIFIRDAN KÜÇÜK OLAMAZ."),
                             QStringLiteral("DİKKAT")};
    return std::nullopt;
}

int deliver(db::Transaction& tr, const MissingDelivery& line, const QDate& date,
            const db::Decimal& quantity, const QString& note)
{
    core::requireRight(QStringLiteral("TeslimatFrm"));
    // Runs before the scope opens, so a plainly wrong quantity is refused without touching the
    // database.
    if (const auto refusal = quantityRefusal(line, quantity))
        throw core::RefusalError(*refusal);
    db::TransactionScope scope(tr);
    // The missing quantity as stored now: another clerk's delivery may have lowered it, and
    // it never goes below zero. The column holds binary values: the stored value and the
    // difference are taken at four decimals, so 0.3 - 0.1 leaves 0.2, not 0.19999999999999998.
    const QVariant q = quantity.toVariant();
    db::Query lower(tr);
    // Test and subtraction sit in one statement, so no other delivery can come between them. With
    // 5 missing and 5 delivered, 0 is left. If another delivery has brought the 5 down to 2,
    // asking for 3 matches no row and changes nothing.
    lower.prepare(line.carriedOver
                      ? QStringLiteral("UPDATE DEVIREKSIKTESLIM SET EKSIK = ROUND(EKSIK - :Q, 4) "
                                       "WHERE REFNO = :R AND ROUND(EKSIK, 4) >= :Q")
                      : QStringLiteral("UPDATE STKHAREKET SET EMIKTAR = ROUND(EMIKTAR - :Q, 4) "
                                       "WHERE REFNO = :R AND ROUND(EMIKTAR, 4) >= :Q"));
    lower.bind(QStringLiteral("Q"), q).bind(QStringLiteral("R"), line.REFNO);
    lower.exec();
    // No row changed means that less is missing than asked for, or that the row itself is gone;
    // both end in the same refusal.
    if (lower.rowsAffected() != 1)
        throw core::RefusalError(
            QStringLiteral("TESLİM EDİLMESİ GEREKENDEN FAZLA TESLİMAT YAPAMAZSINIZ."),
            QStringLiteral("DİKKAT"));
    db::Query insert(tr);
    insert.prepare(QStringLiteral(
        "INSERT INTO TESLIMAT (REFNO, STKREFNO, TARIH, CARIREFNO, TESMIKTAR, ACK, EVRAKREFNO, "
        "TIP) VALUES (GEN_ID(TESLIMAT_REFGEN, 1), :S, :T, :C, :Q, :A, :E, :TIP) RETURNING REFNO"));
    // EVRAKREFNO receives the key of the source row, not of the sales document, and TIP tells
    // which table that key belongs to: 1 or NULL. cancel() depends on the pair to find its way
    // back.
    insert.bind(QStringLiteral("S"), line.STKREFNO)
        .bind(QStringLiteral("T"), date)
        .bind(QStringLiteral("C"), line.CARIREFNO > 0 ? QVariant(line.CARIREFNO) : QVariant())
        .bind(QStringLiteral("Q"), q)
        .bind(QStringLiteral("A"), note.left(100))
        .bind(QStringLiteral("E"), line.REFNO)
        .bind(QStringLiteral("TIP"), line.carriedOver ? QVariant(1) : QVariant());
    insert.exec();
    const int key = insert.value(QStringLiteral("REFNO")).toInt();
    // Committed only after both writes; a lowered quantity without its delivery row would leave
    // nothing to cancel.
    scope.commit();
    return key;
}

void cancel(db::Transaction& tr, int deliveryRefNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("TeslimatFrm"));
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, deliveryShape(), deliveryRefNo, loaded, deliveryName(QString()));
    // The quantity and the source row are taken from the stored delivery, not from the caller, so
    // what is given back is what was delivered.
    const QVariantMap d =
        db::Query::rows(tr, QStringLiteral("SELECT * FROM TESLIMAT WHERE REFNO = :R"),
                        {{QStringLiteral("R"), deliveryRefNo}})
            .value(0);
    if (d.isEmpty())
        throw core::RefusalError(QStringLiteral("Teslimat kaydı bulunamadı"),
                                 QStringLiteral("DİKKAT"));
    const bool carried = d.value(QStringLiteral("TIP")).toInt() == 1;
    db::Query raise(tr);
    // COALESCE is needed because NULL plus a quantity stays NULL in SQL. Rounding to four decimals
    // keeps 0.1 + 0.2 at 0.3.
    raise.prepare(carried ? QStringLiteral("UPDATE DEVIREKSIKTESLIM SET EKSIK = "
                                           "ROUND(COALESCE(EKSIK, 0) + :Q, 4) WHERE REFNO = :R")
                          : QStringLiteral("UPDATE STKHAREKET SET EMIKTAR = "
                                           "ROUND(COALESCE(EMIKTAR, 0) + :Q, 4) WHERE REFNO = :R"));
    raise.bind(QStringLiteral("Q"), exactQuantity(d.value(QStringLiteral("TESMIKTAR"))).toVariant())
        .bind(QStringLiteral("R"), d.value(QStringLiteral("EVRAKREFNO")));
    raise.exec();
    // A later save of the sales document rewrote its lines: the line is gone and the delivery
    // has nothing left to give back to.
    if (raise.rowsAffected() != 1)
        throw core::RefusalError(
            QStringLiteral("Teslimatın yapıldığı evrak satırı artık bulunmuyor"),
            QStringLiteral("DİKKAT"));
    // Deleted only after the quantity has found its row again; the refusal above therefore leaves
    // the delivery in place.
    db::Query::run(tr, QStringLiteral("DELETE FROM TESLIMAT WHERE REFNO = :R"),
                   {{QStringLiteral("R"), deliveryRefNo}});
    scope.commit();
}

// Returns the new state because the one passed in no longer matches once the note has changed. The
// caller must keep the returned one for its next note change or cancellation of this delivery.
core::StoredState setNote(db::Transaction& tr, int deliveryRefNo, const QString& note,
                          const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("TeslimatFrm"));
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, deliveryShape(), deliveryRefNo, loaded, deliveryName(QString()));
    db::Query::run(tr, QStringLiteral("UPDATE TESLIMAT SET ACK = :A WHERE REFNO = :R"),
                   {{QStringLiteral("A"), note.left(100)}, {QStringLiteral("R"), deliveryRefNo}});
    // Read after the UPDATE and ahead of the commit, so it holds this note and no later change.
    // The document name of `loaded` is kept where there is one, since the key alone would give
    // only the general wording.
    const core::StoredState written =
        core::StoredState::read(tr, deliveryShape(), deliveryRefNo,
                                loaded.isEmpty() ? deliveryName(QString()) : loaded.document());
    scope.commit();
    return written;
}

QList<DeliveredLine> deliveredLines(db::Transaction& tr, int docRefNo,
                                    const QVector<stock::DocKind>& kinds)
{
    // Without kinds the list below would read "IN ()", which is not valid SQL.
    if (kinds.isEmpty())
        return {};
    QStringList markers;
    QVariantMap params{{QStringLiteral("R"), docRefNo}};
    // Two kinds give ":K0,:K1". Only these markers enter the SQL text, while the kinds' texts are
    // bound under the same names.
    for (int i = 0; i < kinds.size(); ++i) {
        markers << QStringLiteral(":K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), stock::docKindText(kinds[i]));
    }
    // Carried-over deliveries (TIP 1) point at DEVIREKSIKTESLIM, never at a line.
    QList<DeliveredLine> lines;
    // One row per sales line: deliveries of 1.5 and 2 add up to 3.5. MIN on the stock columns only
    // satisfies GROUP BY, as a group shares one line, but MIN on TARIH picks the earliest
    // delivery. The inner join needs the line to exist, so this must run before the document's
    // lines are rewritten.
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT T.EVRAKREFNO, MIN(H.STOKREFNO) AS STKREFNO, MIN(S.STOKADI) AS "
                            "STOKADI, MIN(T.TARIH) AS TARIH, ROUND(SUM(T.TESMIKTAR), 4) AS "
                            "DELIVERED FROM TESLIMAT T JOIN STKHAREKET H ON H.REFNO = "
                            "T.EVRAKREFNO LEFT JOIN STOK S ON S.REFNO = H.STOKREFNO WHERE "
                            "T.TIP IS DISTINCT FROM 1 AND H.EVRAKREFNO = :R AND H.EVRAKTIPI IN "
                            "(%1) GROUP BY T.EVRAKREFNO ORDER BY T.EVRAKREFNO")
                 .arg(markers.join(QLatin1Char(','))),
             params)) {
        DeliveredLine l;
        l.line = r.value(QStringLiteral("EVRAKREFNO")).toInt();
        l.STKREFNO = r.value(QStringLiteral("STKREFNO")).toInt();
        l.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
        l.TARIH = r.value(QStringLiteral("TARIH")).toDate();
        l.delivered = exactQuantity(r.value(QStringLiteral("DELIVERED")));
        lines.append(l);
    }
    return lines;
}

QString linesInUseMessage(const QDate& date, const QString& refused)
{
    return QStringLiteral("BU EVRAĞIN SATIRLARI %1 TARİHLİ TESLİMATTA KULLANILIYOR, %2!")
        .arg(date.toString(QStringLiteral("dd.MM.yyyy")), refused);
}

QString deletedMessage(const QDate& date)
{
    return linesInUseMessage(date, QStringLiteral("EVRAK SİLİNEMEZ"));
}

std::optional<core::Refusal> linesInUseRefusal(db::Transaction& tr, int docRefNo,
                                               const QVector<stock::DocKind>& kinds,
                                               const QString& refused)
{
    const QList<DeliveredLine> lines = deliveredLines(tr, docRefNo, kinds);
    if (lines.isEmpty())
        return std::nullopt;
    // The date named is the earliest delivery of the line with the lowest key, which need not be
    // the earliest of the whole document.
    return core::Refusal{linesInUseMessage(lines.first().TARIH, refused), QStringLiteral("DİKKAT")};
}

// Judges lines already read by deliveredLines(), so a caller that holds them needs no second
// query.
std::optional<core::Refusal> deleteRefusal(const QList<DeliveredLine>& lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    return core::Refusal{deletedMessage(lines.first().TARIH), QStringLiteral("DİKKAT")};
}

QString lineGoneMessage(const QString& stockName, const QDate& date)
{
    return QStringLiteral("\"%1\" SATIRI %2 TARİHLİ TESLİMATTA KULLANILIYOR, SATIR SİLİNEMEZ VE "
                          "STOĞU DEĞİŞTİRİLEMEZ!")
        .arg(stockName, date.toString(QStringLiteral("dd.MM.yyyy")));
}

QString belowDeliveredMessage(const QString& stockName, const db::Decimal& delivered)
{
    // Both values go through one arg() call, which replaces the markers in a single pass; with
    // chained calls, a stock name containing "%2" would be filled with the quantity.
    return QStringLiteral("\"%1\" SATIRININ MİKTARI TESLİM EDİLEN MİKTARIN (%2) ALTINA "
                          "İNDİRİLEMEZ!")
        .arg(stockName, platform::formatQuantity(delivered));
}

// `rewritten` maps each old line key to the line that replaces it. The function opens no scope of
// its own, so its updates stand or fall with the caller's transaction.
void carryAlong(db::Transaction& tr, const QList<DeliveredLine>& lines,
                const QHash<int, RewrittenLine>& rewritten)
{
    // Every line is checked before any delivery moves, so a refusal changes nothing.
    for (const DeliveredLine& l : lines) {
        // A line fails when its old key has no successor, or when the successor names another
        // stock, since the delivery was made of the old one.
        const auto found = rewritten.constFind(l.line);
        if (found == rewritten.cend() || found->STKREFNO != l.STKREFNO)
            throw core::RefusalError(lineGoneMessage(l.STOKADI, l.TARIH), QStringLiteral("DİKKAT"));
        // With 3 delivered, a new quantity of 3 passes and 2 is refused.
        if (found->MIKTAR < l.delivered)
            throw core::RefusalError(belowDeliveredMessage(l.STOKADI, l.delivered),
                                     QStringLiteral("DİKKAT"));
    }
    // The updates run one after another by old key, so a new key must not equal the old key of a
    // line still to come, or those deliveries would move twice. The test on TIP leaves out
    // carried-over rows, whose EVRAKREFNO can hold the same number for a different table; IS
    // DISTINCT FROM also accepts the NULL that ordinary deliveries have.
    for (const DeliveredLine& l : lines)
        db::Query::run(
            tr,
            QStringLiteral("UPDATE TESLIMAT SET EVRAKREFNO = :N WHERE EVRAKREFNO = :O "
                           "AND TIP IS DISTINCT FROM 1"),
            {{QStringLiteral("N"), rewritten.value(l.line).line}, {QStringLiteral("O"), l.line}});
}

} // namespace Deliveries

} // namespace trade
