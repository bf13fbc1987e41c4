/*
 * Settles the period and currency an account's statement runs with, and runs the calculation for
 * callers that need just the closing balance. That balance is an absolute amount plus a mark, so
 * its side can be told only from the mark.
 */
#include "finance/StatementCalc.h"

#include "core/CurrencyRates.h"
#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "db/Query.h"

using core::baseCurrency;
using core::GetDefaultDateRange;
using core::ShowMsgBox;
using db::Query;
using db::Transaction;

namespace finance {

StatementPeriod defaultStatementPeriod()
{
    StatementPeriod p;
    GetDefaultDateRange(QStringLiteral("CariHrk"), 0, p.start, p.end);
    return p;
}

int statementCurrency(Transaction& tr, int cariRefNo, int usageMode)
{
    const int base = baseCurrency(tr);
    // Account 0 stands for no account, so there is no preferred currency to look up.
    if (usageMode == StatementUnregistered || cariRefNo == 0)
        return base;
    const QVariant preferred =
        Query::scalar(tr, QStringLiteral("select CPARABR from CARI where REFNO = :R"),
                      {{QStringLiteral("R"), cariRefNo}});
    if (preferred.isNull() || preferred.toInt() <= 0)
        return base;
    // A preferred currency counts only while its own row is active: with CPARABR 3 the result is 3
    // if DOVIZTIP row 3 has AKTIF 'E', else the base currency.
    const QVariant active = Query::scalar(
        tr, QStringLiteral("select REFNO from DOVIZTIP where REFNO = :R and AKTIF = 'E'"),
        {{QStringLiteral("R"), preferred.toInt()}});
    return active.isNull() ? base : preferred.toInt();
}

CariStatement::MissingRateHandler warnMissingRate()
{
    return [](const QDate& rowDate) {
        ShowMsgBox(missingRateMessage(rowDate), QStringLiteral("DİKKAT"));
        return true;
    };
}

ClosingBalance statementClosingBalance(Transaction& tr, int cariRefNo, int usageMode)
{
    const StatementPeriod p = defaultStatementPeriod();
    const StatementResult r = CariStatement(tr).CalcCariStatement(
        cariRefNo, p.start, p.end, statementCurrency(tr, cariRefNo, usageMode), warnMissingRate());
    return {r.closingAbs(), r.closingMark()};
}

} // namespace finance
