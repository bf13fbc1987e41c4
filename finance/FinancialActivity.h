#pragma once
// The financial activity of a date range: every ledger row (but the bank rows of cheque and
// note collections) sorted into purchases, sales, collections and payments and within them
// into kinds of settlement, and the expense payments of the range by group and item.
// Nothing is written.
#include "db/Decimal.h"
#include "finance/LedgerDocKind.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace finance {

// GRUP (15 characters) and ALTGRP (25 characters) of a ledger row.
struct ActivityClass
{
    QString GRUP;
    QString ALTGRP;
};

// The row's group by its kind and side, and its kind of settlement (empty for the kinds that
// have none, an opening slip among them, and for a stored kind that is no ledger kind: none).
// account: CARIREFNO, -1 for the cash box.
ActivityClass classifyActivity(std::optional<LedgerDocKind> kind, const db::Decimal& debit,
                               int account);

struct ActivityRow
{
    QString EVRAKTIPI;
    QDate EVRAKTARIHI;
    QString EVRAKSERI;
    double EVRAKNO = 0; // the document number (NUMERIC(18,1)), shown only
    db::Decimal BORC;
    db::Decimal ALACAK;
    QString ACK;
    int EVRAKREFNO = 0;
    int SANOKREFNO = 0; // 0: none
    int CARIREFNO = 0;
    QString UNVANI; // empty for the cash box
    QString GRUP;
    QString ALTGRP;
};

struct ActivityExpensePayment
{
    int REFNO = 0;
    QString GRUPADI;
    QString KALEMADI;
    QString ACK;
    db::Decimal ODTUTAR;
    QDate ODTARIHI;
};

class FinancialActivity
{
public:
    explicit FinancialActivity(db::Transaction& tr);

    // Both dates included, in date order; empty unless both dates are valid.
    QList<ActivityRow> ledgerRows(const QDate& from, const QDate& to);
    // Payments whose group and item still exist, by date and key.
    QList<ActivityExpensePayment> expensePayments(const QDate& from, const QDate& to);

private:
    db::Transaction& tr_;
};

} // namespace finance
