#pragma once
// The two repairs of stored data that every update runs on a period database, on the
// caller's transaction (no commit).
#include <QList>

namespace db {
class Transaction;
}

namespace updater {

struct ExpenseDebitFix
{
    int corrected = 0;
    // Debits whose expense item no longer exists: left as they are, for the log.
    QList<int> orphanRefNos;
};

// A debit (GIDBORC) takes the group of its expense item (GIDERKALEM.GREFNO) where they differ.
ExpenseDebitFix correctExpenseDebits(db::Transaction& tr);

// Orders without a type (SIPARIS.TIP NULL) become sales orders (0); a typed order keeps its
// type. Returns the number of orders set.
int correctOrderTypes(db::Transaction& tr);

} // namespace updater
