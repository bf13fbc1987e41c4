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
    if (!alacak.isZero())
        tipi = QStringLiteral("A");
    return tipi;
}

QVector<OpeningSlipRow> load(db::Transaction& tr, const QDate& date)
{
    db::Query q(tr,
                QStringLiteral("select REFNO, CARIREFNO, ACK, BORC, ALACAK from CARIHAREKET "
                               "where EVRAKTIPI = :KIND and EVRAKTARIHI = :TARIH order by REFNO"));
    q.bind("KIND", LedgerKind::AcilisFisi);
    q.bind("TARIH", date);
    q.exec();
    QVector<OpeningSlipRow> rows;
    while (q.next()) {
        OpeningSlipRow r;
        r.REFNO = q.value("REFNO").toInt();
        r.CARIREFNO = q.value("CARIREFNO").toInt();
        r.ACK = q.value("ACK").toString();
        r.BORC = db::Decimal::fromVariant(q.value("BORC"));
        r.ALACAK = db::Decimal::fromVariant(q.value("ALACAK"));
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
    QVector<int> keys(rows.size());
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
        if (r.REFNO == 0)
            keys[i] = writer.insert(row);
        else
            writer.update(r.REFNO, row);
    }
    scope.commit();
    // Only once the commit went through do the rows count as stored.
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].REFNO = keys.at(i);
        rows[i].changed = false;
    }
}

} // namespace openingslip

} // namespace finance
