#pragma once
// The opening slip of one date: the "Açılış Fişi" ledger rows of that date, whoever wrote
// them (the slip window, the account import, the year-end transfer). The window keeps the
// rows it edits here and writes them with "&Kaydet" as one unit of work, so nothing typed
// waits in a transaction that another window could commit or roll back.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace db {
class Transaction;
}

namespace finance {

struct OpeningSlipRow
{
    int REFNO = 0; // 0 for a row not saved yet
    int CARIREFNO = 0;
    QString ACK;
    db::Decimal BORC;
    db::Decimal ALACAK;
    bool changed = false; // typed since it was read
    // The stored row as it was read (or last saved from this window): a save writes a changed
    // row only over that, so another clerk's correction made meanwhile is never lost unseen.
    core::StoredState loaded{};
};

namespace openingslip {

// "B" when there is a debit, "A" when there is a credit (a row with both is a credit row),
// empty when both are 0.
QString tipiFor(const db::Decimal& borc, const db::Decimal& alacak);

// The rows of the date in key order.
QVector<OpeningSlipRow> load(db::Transaction& tr, const QDate& date);

// A new row with nothing typed in it: the grid's empty last row, never stored.
bool isUntouchedNewRow(const OpeningSlipRow& row);

// Inserts the new rows and rewrites the changed ones, dated `date`, in one unit of work.
// Throws core::RefusalError (a row without an account, a negative
// amount: opening amounts are positive) before anything is written, DbError from the
// database; either way nothing of the save stays. A changed row another clerk changed or
// deleted since it was read is refused (core::changedMeanwhileMessage naming the slip's row).
// New rows get their keys, and every written row the state it was saved with.
void save(db::Transaction& tr, const QDate& date, QVector<OpeningSlipRow>& rows);

} // namespace openingslip

} // namespace finance
