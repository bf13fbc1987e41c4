#pragma once
// Collection and payment receipts: one CARIHAREKET row each, with no header table. Numbering
// within a series and kind, finding a receipt by series and number, saving (insert or in-place
// update) and deleting, each write one unit of work through the LedgerWriter, and the receipt
// list of a date range.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "finance/LedgerDocKind.h"
#include "finance/LedgerWriter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace finance {

namespace Receipts {

// The receipt kind of a window: a collection ("Tahsilat Makbuzu") or else a payment receipt
// ("Ödeme Makbuzu").
bool isCollection(LedgerDocKind kind);

// The highest number of the receipts of the kind in the series, plus 1 (1 when there is none).
// An empty series selects the receipts without a series.
double nextNumber(db::Transaction& tr, LedgerDocKind kind, const QString& series);

// The receipt of the kind with that series (or none) and number.
std::optional<int> find(db::Transaction& tr, LedgerDocKind kind, const QString& series,
                        double number);

// The receipt as stored; REFNO 0 when there is none.
LedgerRow load(db::Transaction& tr, int refNo);

// A negative amount is refused (core::RefusalError) before anything is written; so is an
// amount of 0 (noReceiptAmountMessage()).
QString noReceiptAmountMessage();

// Saves the receipt of the kind: TIPI "A" for a collection (amount in ALACAK), "B" for a
// payment (BORC); EVRAKREFNO 0; the clerk's point of sale stamped. A new receipt gets its
// REFNO. One unit of work committed retaining; on failure rolled back and rethrown.
// A stored receipt is saved only over what `loaded` read (core::requireUnchanged): changed or
// deleted by another clerk since, it is refused, nothing written. `written` receives the state
// the save wrote, read inside its unit of work.
void save(db::Transaction& tr, LedgerDocKind kind, LedgerRow& receipt,
          const core::StoredState& loaded = {}, core::StoredState* written = nullptr);
// Refused like save() when the receipt is no longer what `loaded` read.
void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded = {});
// The receipt's row as a save writes it, read now; a window reads it before it loads the
// receipt. Named "<series>-<number> NOLU MAKBUZ".
core::StoredState storedState(db::Transaction& tr, int refNo);

struct ListRow
{
    int REFNO = 0;
    QString UNVAN;
    QDate EVRAKTARIHI;
    QString EVRAKSERI;
    double EVRAKNO = 0; // the document number
    db::Decimal BORC;
    db::Decimal ALACAK;
    QString KISALTMA;
    int SANOKREFNO = 0;
};

// The receipts of a kind between two dates, ordered by date, series, number. With a point of
// sale (salesPoint > 0) only that point's receipts: a condition of the query itself.
QList<ListRow> list(db::Transaction& tr, bool payments, const QDate& from, const QDate& to,
                    int salesPoint);

} // namespace Receipts

} // namespace finance
