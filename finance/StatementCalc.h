#pragma once
// What the statement window (TCariHrk) decides besides the calculation itself, as plain code:
// its default dates, the currency it shows for an account, and the run other windows make for
// an account's closing balance (the receipt, invoice and order prints) without creating a
// window.
#include "core/Refusal.h"
#include "finance/CariStatement.h"

#include <QList>

#include <QDate>
#include <QString>

namespace db {
class Transaction;
}

namespace finance {

// How the statement is used: the module window, or an unregistered instance (the account list's
// modal view, or the calculation behind a print: the currency stays the base currency).
enum StatementUsage { StatementModule = 0, StatementUnregistered = 2 };

struct StatementPeriod
{
    QDate start;
    QDate end;
};

// The window's default dates: the rule of the key "CariHrk", else the working month.
StatementPeriod defaultStatementPeriod();

// The currency the statement shows when the account is chosen: the base currency, or the
// account's preferred currency (CARI.CPARABR) when it is among the active ones; always the
// base currency for an unregistered instance.
int statementCurrency(db::Transaction& tr, int cariRefNo, int usageMode);

// The warning of a row without a rate (missingRateMessage under "DİKKAT"); the row then counts
// with rate 1.
core::Refusal missingRateWarning(const QDate& rowDate);

// The closing balance and its mark of a hidden statement on the account: default dates,
// the currency the usage gives; a row without a rate counts with rate 1 and its warning is
// kept for the window that prints to tell.
struct ClosingBalance
{
    qint64 amount = 0;                 // absolute, hundredths
    QString mark;                      // "[A]" or "[B]"
    QList<core::Refusal> missingRates; // one warning per row without a rate, in row order
    db::Decimal value() const { return db::Decimal::fromHundredths(amount); }
};
ClosingBalance statementClosingBalance(db::Transaction& tr, int cariRefNo, int usageMode);

} // namespace finance
