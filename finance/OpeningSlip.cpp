/*
 * Loads and saves the "Açılış Fişi" rows of CARIHAREKET for one date. load keeps beside each row
 * the state it was read in. save checks the rows first, then writes them through LedgerWriter in
 * one transaction and compares a changed row with its loaded state before writing over it. The
 * caller's rows are touched only after the commit, so a save that throws leaves their keys and
 * changed marks as they were.
 */
#include "finance/OpeningSlip.h"

#include "core/PostingRights.h"
#include "core/Rounding.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerDocKindRights.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"

namespace finance {

namespace openingslip {

namespace {

// The columns of a slip row its save writes over, read the same way when the slip is loaded
// and when a save compares.
const QString kRowColumns =
    QStringLiteral("REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, ACK, BORC, ALACAK");

core::StoredShape rowShape()
{
    return {QStringLiteral("CARIHAREKET"),
            QStringLiteral("REFNO"),
            {{QStringLiteral("select %1 from CARIHAREKET where REFNO = :R").arg(kRowColumns), {}}}};
}

// The index counts from 0 and the text from 1: index 0 is "AÇILIŞ FİŞİNİN 1. SATIRI", the
// numbering the refusals in save use too.
QString rowName(int index)
{
    return QStringLiteral("AÇILIŞ FİŞİNİN %1. SATIRI").arg(index + 1);
}

} // namespace

// The REFNO test matters: a stored row the clerk has emptied is not skipped as blank but reaches
// the account check in save and is refused there.
bool isUntouchedNewRow(const OpeningSlipRow& r)
{
    return r.REFNO == 0 && r.CARIREFNO == 0 && r.BORC.isZero() && r.ALACAK.isZero() &&
           r.ACK.isEmpty();
}

QString tipiFor(const db::Decimal& borc, const db::Decimal& alacak)
{
    QString tipi;
    if (!borc.isZero())
        tipi = QStringLiteral("B");
    // Tested second so that it overwrites "B": BORC 100 with ALACAK 50 gives "A".
    if (!alacak.isZero())
        tipi = QStringLiteral("A");
    return tipi;
}

QVector<OpeningSlipRow> load(db::Transaction& tr, const QDate& date)
{
    const auto found = db::Query::rows(
        tr,
        QStringLiteral("select %1 from CARIHAREKET where EVRAKTIPI = :KIND and "
                       "EVRAKTARIHI = :TARIH order by REFNO")
            .arg(kRowColumns),
        {{QStringLiteral("KIND"), LedgerKind::AcilisFisi}, {QStringLiteral("TARIH"), date}});
    QVector<OpeningSlipRow> rows;
    for (const QVariantMap& row : found) {
        OpeningSlipRow r;
        r.REFNO = row.value(QStringLiteral("REFNO")).toInt();
        r.CARIREFNO = row.value(QStringLiteral("CARIREFNO")).toInt();
        r.ACK = row.value(QStringLiteral("ACK")).toString();
        r.BORC = db::Decimal::fromVariant(row.value(QStringLiteral("BORC")));
        r.ALACAK = db::Decimal::fromVariant(row.value(QStringLiteral("ALACAK")));
        // The size is read before the append, so it is this row's own index.
        r.loaded = core::StoredState::ofRows({{row}}, rowName(static_cast<int>(rows.size())));
        rows.append(r);
    }
    return rows;
}

void save(db::Transaction& tr, const QDate& date, QVector<OpeningSlipRow>& rows)
{
    core::requireRight(ledgerDocKindCommand(LedgerDocKind::AcilisFisi));
    // Thrown from inside the save, told as every refusal is: its words under its caption.
    const QString caption = QStringLiteral("Dikkat");
    for (int i = 0; i < rows.size(); ++i) {
        const OpeningSlipRow& r = rows.at(i);
        // Passes over stored rows nobody typed in and the grid's blank row. The writing loop
        // repeats this test and the two must stay alike, or a row could be written unchecked.
        if ((!r.changed && r.REFNO != 0) || isUntouchedNewRow(r))
            continue;
        if (r.CARIREFNO == 0)
            throw core::RefusalError(QStringLiteral("%1. satırda cari seçilmemiş").arg(i + 1),
                                     caption);
        if (r.BORC.sign() < 0 || r.ALACAK.sign() < 0)
            throw core::RefusalError(QStringLiteral("%1. satırda eksi tutar var; açılış "
                                                    "tutarları artı olmalıdır")
                                         .arg(i + 1),
                                     caption);
    }
    db::TransactionScope scope(tr);
    LedgerWriter writer(tr);
    // Keys and states are gathered apart from the rows: a new row given its key before a rollback
    // would be taken for a stored one at the next save.
    QVector<int> keys(rows.size());
    QVector<core::StoredState> written(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const OpeningSlipRow& r = rows.at(i);
        keys[i] = r.REFNO;
        if ((!r.changed && r.REFNO != 0) || isUntouchedNewRow(r))
            continue;
        LedgerRow row;
        row.CARIREFNO = r.CARIREFNO;
        row.TIPI = tipiFor(r.BORC, r.ALACAK);
        row.EVRAKTIPI = LedgerKind::AcilisFisi;
        row.EVRAKTARIHI = date;
        row.BORC = core::RoundedMoney(r.BORC);
        row.ALACAK = core::RoundedMoney(r.ALACAK);
        row.ACK = r.ACK;
        row.EVRAKREFNO = -2;
        if (r.REFNO == 0) {
            keys[i] = writer.insert(row);
        } else {
            // Written only over the row as this window read it.
            core::requireUnchanged(tr, rowShape(), r.REFNO, r.loaded, rowName(i));
            writer.update(r.REFNO, row);
        }
        // Read back instead of copied from the typed row, because the writer cuts texts and rounds
        // amounts: an ACK of 40 characters is stored as 30, and the typed text would no longer
        // match at the next save.
        written[i] = core::StoredState::read(tr, rowShape(), keys.at(i), rowName(i));
    }
    scope.commit();
    // Only once the commit went through do the rows count as stored.
    for (int i = 0; i < rows.size(); ++i) {
        // Skipped rows get their own REFNO back, since keys was filled before the skip; the blank
        // row stays at 0.
        rows[i].REFNO = keys.at(i);
        rows[i].changed = false;
        // Empty for skipped rows, which keep the state they were loaded with.
        if (!written.at(i).isEmpty())
            rows[i].loaded = written.at(i);
    }
}

} // namespace openingslip

} // namespace finance
