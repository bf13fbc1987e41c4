#pragma once
// The running account of one expense group or item over a date range: accruals are the credit
// side, cash payments and debits the debit side. The merge and the balances are plain code
// over the three date-ordered lists; read() fetches them. Nothing is written.
#include "db/Decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace expense {

// One movement as read: an accrual, a payment or a debit.
struct ExpenseMovement
{
    QDate TARIH;
    int GRUPREFNO = 0;
    int GIDREFNO = 0;
    db::Decimal TUTAR;
    QString ACK;
};

// A row of the statement (GiderHrkTmp).
struct ExpenseStatementRow
{
    QDate TARIH;
    int KALEMREFNO = 0;
    QString KALEM;
    QString ACK;
    db::Decimal BORC;
    db::Decimal ALACAK;
};

// A balance as shown: the absolute value and its mark "[A]" (0 or more) or "[B]".
struct MarkedBalance
{
    db::Decimal signedValue;
    db::Decimal shown() const;
    QString mark() const;
    QString text() const; // as the statements show it: "1.234,50 [B]"
    int printType() const { return signedValue.sign() < 0 ? 1 : 0; } // "DevirTipi"/"BakiyeTipi"
};

struct ExpenseStatementResult
{
    QList<ExpenseStatementRow> rows;
    MarkedBalance opening;
    db::Decimal debitTotal;
    db::Decimal creditTotal;
    MarkedBalance closing;
};

struct ExpenseStatementInput
{
    QList<ExpenseMovement> accruals; // by date
    QList<ExpenseMovement> payments; // by date
    QList<ExpenseMovement> debits;   // by date
};

// Payments and debits merged by date, a payment before a debit of the same day (GiderBorcTmp).
QList<ExpenseMovement> mergeDebitSide(const QList<ExpenseMovement>& payments,
                                      const QList<ExpenseMovement>& debits);

// The statement from the first date on: rows before it are carried into the opening balance;
// an accrual comes before a debit movement of the same day. Item names come from itemNames.
ExpenseStatementResult computeExpenseStatement(const ExpenseStatementInput& in, const QDate& from,
                                               const QHash<int, QString>& itemNames = {});

class ExpenseStatement
{
public:
    explicit ExpenseStatement(db::Transaction& tr);

    // Every movement of the group (and of the item when item > 0) up to the last date.
    ExpenseStatementInput read(int group, int item, const QDate& to);
    QHash<int, QString> itemNames();
    // Stops (an empty result) unless both dates are valid and a group or item is chosen.
    ExpenseStatementResult compute(int group, int item, const QDate& from, const QDate& to);

private:
    db::Transaction& tr_;
};

} // namespace expense
