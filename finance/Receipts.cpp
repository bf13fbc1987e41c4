/*
 * Numbers, finds, saves, deletes and lists receipts that live as single rows of CARIHAREKET.
 * Numbering and finding share one kind condition and one series condition, so both look at the
 * same set of rows. Saving and deleting follow one path: the right is asked first, then inside a
 * transaction scope an existing row is checked against the state the caller loaded, the
 * LedgerWriter changes it, and the document numbers are synchronised before the commit. A caller
 * keeps the result of storedState and passes it back to save or remove.
 */
#include "finance/Receipts.h"

#include "core/DocumentNumberClaims.h"
#include "core/PostingRights.h"
#include "core/StoredState.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/DateRefusal.h"
#include "finance/LedgerDocKind.h"
#include "finance/LedgerDocKindRights.h"
#include "finance/LedgerKinds.h"

namespace finance {

namespace Receipts {

namespace {

// The right deleting a stored receipt needs: that of its kind, a collection's or a payment's.
QString storedKindCommand(db::Transaction& tr, int refNo)
{
    // The kind comes from the stored row because remove is given only a key. Text that maps to no
    // kind falls back to the collection's right, so there is a right to ask for in every case.
    const QVariant text =
        db::Query::scalar(tr, QStringLiteral("select EVRAKTIPI from CARIHAREKET where REFNO = :R"),
                          {{QStringLiteral("R"), refNo}});
    return ledgerDocKindCommand(
        ledgerDocKindOf(text.toString()).value_or(LedgerDocKind::TahsilatMakbuzu));
}

// Collections match their kind exactly, payments by pattern (older rows carry other
// spellings of the first letter).
QString kindCondition(LedgerDocKind kind)
{
    return isCollection(kind) ? QStringLiteral("EVRAKTIPI = 'Tahsilat Makbuzu'")
                              : QStringLiteral("EVRAKTIPI like '%deme Makbuzu'");
}

QString seriesCondition(const QString& series)
{
    // Null and '' both count as no series. That branch has no :SERI placeholder, so seriesParam
    // must leave the parameter out under the same test.
    return series.isEmpty() ? QStringLiteral("(EVRAKSERI is null or EVRAKSERI = '')")
                            : QStringLiteral("EVRAKSERI = :SERI");
}

QVariantMap seriesParam(const QString& series)
{
    QVariantMap p;
    if (!series.isEmpty())
        p.insert(QStringLiteral("SERI"), series);
    return p;
}

} // namespace

QString noReceiptAmountMessage()
{
    return QStringLiteral("MAKBUZ TUTARI GİRİLMEDEN KAYIT YAPILAMAZ");
}

bool isCollection(LedgerDocKind kind)
{
    return kind == LedgerDocKind::TahsilatMakbuzu;
}

double nextNumber(db::Transaction& tr, LedgerDocKind kind, const QString& series)
{
    const QVariant highest = db::Query::scalar(
        tr,
        QStringLiteral("select max(EVRAKNO) from CARIHAREKET where ") + kindCondition(kind) +
            QStringLiteral(" and ") + seriesCondition(series),
        seriesParam(series));
    // With 41 as the highest number the result is 42; gaps below the highest are not refilled.
    return highest.isNull() ? 1 : highest.toDouble() + 1;
}

std::optional<int> find(db::Transaction& tr, LedgerDocKind kind, const QString& series,
                        double number)
{
    QVariantMap p = seriesParam(series);
    p.insert(QStringLiteral("NO"), number);
    // If several rows share kind, series and number, the order makes the lowest REFNO win, so
    // repeated lookups agree.
    const QVariant key = db::Query::scalar(
        tr,
        QStringLiteral("select first 1 REFNO from CARIHAREKET where ") + kindCondition(kind) +
            QStringLiteral(" and ") + seriesCondition(series) +
            QStringLiteral(" and EVRAKNO = :NO order by REFNO"),
        p);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

namespace {

const core::StoredShape& receiptShape()
{
    // Reading a state and checking it both use this one shape, so they cover the same columns. A
    // column not named here, such as SANOKREFNO, is not part of the state.
    static const core::StoredShape shape{
        QStringLiteral("CARIHAREKET"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select EVRAKTIPI, TIPI, EVRAKTARIHI, EVRAKSERI, EVRAKNO, CARIREFNO, "
                         "BORC, ALACAK, DVZREFNO, ACK, EVRAKREFNO from CARIHAREKET where REFNO = "
                         ":R"),
          {}}}};
    return shape;
}

QString receiptName(db::Transaction& tr, int refNo)
{
    const QVariantMap r =
        db::Query::rows(tr,
                        QStringLiteral("select EVRAKSERI, EVRAKNO from CARIHAREKET where REFNO = "
                                       ":R"),
                        {{QStringLiteral("R"), refNo}})
            .value(0);
    // The list's value(0) gives an empty map when the row is gone, so a deleted receipt gets an
    // empty name here.
    if (r.isEmpty())
        return QString();
    const QString series = r.value(QStringLiteral("EVRAKSERI")).toString().trimmed();
    // The whole-number conversion keeps decimals and exponents out of the name: series AB with
    // number 12 gives "AB-12 NOLU MAKBUZ", and without a series "12 NOLU MAKBUZ".
    const QString number = QString::number(r.value(QStringLiteral("EVRAKNO")).toLongLong());
    return (series.isEmpty() ? number : series + QLatin1Char('-') + number) +
           QStringLiteral(" NOLU MAKBUZ");
}

} // namespace

core::StoredState storedState(db::Transaction& tr, int refNo)
{
    return core::StoredState::read(tr, receiptShape(), refNo, receiptName(tr, refNo));
}

LedgerRow load(db::Transaction& tr, int refNo)
{
    return LedgerWriter(tr).load(refNo);
}

void save(db::Transaction& tr, LedgerDocKind kind, LedgerRow& receipt,
          const core::StoredState& loaded, core::StoredState* written)
{
    core::requireRight(ledgerDocKindCommand(kind));
    // A minus in either column is refused, even in the one cleared below. The zero test that
    // follows looks only at the column the kind keeps.
    if (receipt.BORC.sign() < 0 || receipt.ALACAK.sign() < 0)
        throw core::RefusalError(QStringLiteral("MAKBUZ TUTARI EKSİ OLAMAZ"),
                                 QStringLiteral("DİKKAT"));
    // A receipt without its amount is no receipt of 0,00.
    if ((isCollection(kind) ? receipt.ALACAK : receipt.BORC).isZero())
        throw core::RefusalError(noReceiptAmountMessage(), QStringLiteral("DİKKAT"));
    if (!receipt.EVRAKTARIHI.isValid())
        throw core::RefusalError(noDateMessage(), QStringLiteral("DİKKAT"));
    // The account is required: a receipt without one is refused before it is written.
    if (receipt.CARIREFNO == 0)
        throw core::RefusalError(QStringLiteral("CARİ SEÇİLMEDEN MAKBUZ KAYDEDİLEMEZ"),
                                 QStringLiteral("DİKKAT"));
    // The work is done on a copy, so a refusal or a failed write leaves the caller's receipt as it
    // was; it is replaced by the stored row only after the commit.
    LedgerRow row = receipt;
    row.EVRAKTIPI = ledgerDocKindText(kind);
    row.EVRAKREFNO = 0;
    // The side the kind does not use is cleared: a collection entered with ALACAK 100 and BORC 20
    // is stored with ALACAK 100 and BORC 0.
    if (isCollection(kind)) {
        row.TIPI = QStringLiteral("A");
        row.BORC = db::Decimal();
    } else {
        row.TIPI = QStringLiteral("B");
        row.ALACAK = db::Decimal();
    }
    db::TransactionScope scope(tr);
    // A key above 0 means an update. The check runs inside the scope, ahead of the write, so a
    // refusal leaves the row untouched; a new receipt has nothing to compare.
    if (row.REFNO > 0)
        core::requireUnchanged(tr, receiptShape(), row.REFNO, loaded, receiptName(tr, row.REFNO));
    LedgerWriter writer(tr);
    if (row.REFNO > 0)
        writer.update(row.REFNO, row);
    else
        row.REFNO = writer.insert(row);
    core::syncDocumentNumbers(tr, QStringLiteral("CARIHAREKET"), row.REFNO);
    // Read before the commit, so the state handed back is this save's own and not a change another
    // clerk makes right after it.
    if (written)
        *written = storedState(tr, row.REFNO);
    scope.commit();
    receipt = writer.load(row.REFNO);
}

void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded)
{
    core::requireRight(storedKindCommand(tr, refNo));
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, receiptShape(), refNo, loaded, receiptName(tr, refNo));
    LedgerWriter(tr).remove(refNo);
    // By now the row is deleted; the synchronisation works from the key it had.
    core::syncDocumentNumbers(tr, QStringLiteral("CARIHAREKET"), refNo);
    scope.commit();
}

QList<ListRow> list(db::Transaction& tr, bool payments, const QDate& from, const QDate& to,
                    int salesPoint)
{
    QString sql = QStringLiteral(
        "select H.REFNO, C.UNVANI, H.EVRAKTARIHI, H.EVRAKSERI, H.EVRAKNO, H.BORC, H.ALACAK, "
        "D.KISALTMA, H.SANOKREFNO from CARIHAREKET H left join CARI C on C.REFNO = H.CARIREFNO "
        "left join DOVIZTIP D on D.REFNO = H.DVZREFNO "
        "where H.EVRAKTARIHI between :BASTARIH and :SONTARIH and H.EVRAKTIPI like :ETIPI");
    // Both dates are included in the range. The collection text has no wildcard, so `like` matches
    // it as a whole, while the payment pattern accepts any beginning before "deme Makbuzu".
    QVariantMap p{{QStringLiteral("BASTARIH"), from},
                  {QStringLiteral("SONTARIH"), to},
                  {QStringLiteral("ETIPI"), payments ? QStringLiteral("%deme Makbuzu")
                                                     : QStringLiteral("Tahsilat Makbuzu")}};
    // A sales point of 0 or less adds no condition, which lists the receipts of all points.
    if (salesPoint > 0) {
        sql += QStringLiteral(" and H.SANOKREFNO = :SANOK");
        p.insert(QStringLiteral("SANOK"), salesPoint);
    }
    sql += QStringLiteral(" order by H.EVRAKTARIHI, H.EVRAKSERI, H.EVRAKNO");
    QList<ListRow> rows;
    for (const QVariantMap& r : db::Query::rows(tr, sql, p)) {
        ListRow l;
        l.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        l.UNVAN = r.value(QStringLiteral("UNVANI")).toString();
        l.EVRAKTARIHI = r.value(QStringLiteral("EVRAKTARIHI")).toDate();
        l.EVRAKSERI = r.value(QStringLiteral("EVRAKSERI")).toString();
        l.EVRAKNO = r.value(QStringLiteral("EVRAKNO")).toDouble();
        l.BORC = db::Decimal::fromVariant(r.value(QStringLiteral("BORC")));
        l.ALACAK = db::Decimal::fromVariant(r.value(QStringLiteral("ALACAK")));
        l.KISALTMA = r.value(QStringLiteral("KISALTMA")).toString();
        l.SANOKREFNO = r.value(QStringLiteral("SANOKREFNO")).toInt();
        rows.append(l);
    }
    return rows;
}

} // namespace Receipts

} // namespace finance
