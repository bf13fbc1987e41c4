#pragma once
// Balances and statements of current accounts, computed from CARIHAREKET without a window:
// the statement window, prints, analyses and the year-end transfer all call this.
// Amounts are held in hundredths; a balance is credit minus debit.
#include "db/Decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

// "[A]" for a balance of 0 or more (credit), "[B]" for a negative one (debit).
QString balanceMark(qint64 balanceCents);

// One ledger row of the statement, converted into the statement's currency.
struct StatementRow
{
    int REFNO = 0;
    int CARIREFNO = 0;
    QString TIPI;
    QString EVRAKTIPI;
    QDate EVRAKTARIHI;
    QString EVRAKSERI;
    double EVRAKNO = 0;
    QString ACK;
    int EVRAKREFNO = 0;
    qint64 BORC = 0;     // hundredths
    qint64 ALACAK = 0;   // hundredths (a row may carry both)
    qint64 BAKIYE = 0;   // running balance after the row, absolute, hundredths
    QString BAKIYETIP;   // "A" or "B"
    db::Rate CAPRAZ = 1; // the conversion factor used (six decimals)
};

struct StatementResult
{
    QList<StatementRow> rows;  // the rows from the start date to the end date
    qint64 carriedBalance = 0; // signed: rows before the start date
    qint64 debitTotal = 0;     // inside the range
    qint64 creditTotal = 0;    // inside the range
    qint64 closingBalance = 0; // signed: everything up to the end date
    bool stopped = false;      // a missing rate stopped the run; totals are left 0
    // A sum or a conversion beyond the range of an amount (rows each legal in their column):
    // the rows before it are listed, the rest and the totals cannot be shown (left 0).
    bool tooLarge = false;

    qint64 carriedAbs() const { return carriedBalance < 0 ? -carriedBalance : carriedBalance; }
    qint64 closingAbs() const { return closingBalance < 0 ? -closingBalance : closingBalance; }
    QString carriedMark() const { return balanceMark(carriedBalance); }
    QString closingMark() const { return balanceMark(closingBalance); }
};

class CariStatement
{
public:
    // Called for a row whose rate is missing, with the row's date; the row then counts with
    // factor 1. Returning false stops the run (the account analysis drops the account).
    using MissingRateHandler = std::function<bool(const QDate& rowDate)>;

    explicit CariStatement(db::Transaction& tr);

    // The statement calculation: the rows of the account dated up to `end` in the order
    // date, REFNO, series, number; those before `start` make the carried balance, the others
    // are listed. A row's debit and credit both count, wherever it lies, so the closing
    // balance depends on `end` alone. Plain code: it processes no window events while it runs.
    StatementResult CalcCariStatement(int cariRefNo, const QDate& start, const QDate& end,
                                      int targetCurrency,
                                      const MissingRateHandler& onMissingRate = {});

    // The closing balance (signed hundredths) of the account up to the date.
    qint64 balance(int cariRefNo, const QDate& upTo, int targetCurrency,
                   const MissingRateHandler& onMissingRate = {});

    // balance() of every account with ledger rows up to the date, in one pass over the
    // ledger: the same conversion row by row, the same missing-rate handler (a false answer
    // stops the run and gives nothing). Accounts without rows are not listed.
    std::optional<QHash<int, qint64>> closingBalances(const QDate& upTo, int targetCurrency,
                                                      const MissingRateHandler& onMissingRate = {});

private:
    // The calculation; `result` holds the rows listed so far when a sum does not fit.
    StatementResult calculate(int cariRefNo, const QDate& start, const QDate& end,
                              int targetCurrency, const MissingRateHandler& onMissingRate,
                              StatementResult& result);

    db::Transaction& tr_;
};

// The warning for a row without a rate: the date, then that the rate was taken as 1.
QString missingRateMessage(const QDate& rowDate);
// The notice for a statement whose sums or conversions do not fit (StatementResult::tooLarge).
QString statementTooLargeMessage();

} // namespace finance

// Rows move in memory as they are: a long statement grows its list without copying them.
Q_DECLARE_TYPEINFO(finance::StatementRow, Q_RELOCATABLE_TYPE);
