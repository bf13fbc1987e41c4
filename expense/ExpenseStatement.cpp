/*
 * Builds the statement of an expense group or item: an opening balance, the dated rows of the
 * period, their totals and the closing balance. compute() reads accruals, payments and debits up
 * to the end date, each list in date order, and passes them with the item names to
 * computeExpenseStatement, which needs no database. There payments and debits are merged into one
 * debit side, which is then walked together with the accruals as the credit side. Movements before
 * the start date survive only in the opening balance.
 */
#include "expense/ExpenseStatement.h"

#include "core/Rounding.h"
#include "db/Query.h"
#include "platform/NumberFormat.h"

#include <QHash>

namespace expense {

// Drops the sign, which mark() expresses instead: a balance of -12.5 shows as 12.5 with [B].
db::Decimal MarkedBalance::shown() const
{
    return signedValue.sign() < 0 ? -signedValue : signedValue;
}

// Balances are credit less debit, so [A] marks a credit balance and [B] a debit one. Zero counts
// as [A].
QString MarkedBalance::mark() const
{
    return signedValue.sign() >= 0 ? QStringLiteral("[A]") : QStringLiteral("[B]");
}

QString MarkedBalance::text() const
{
    return platform::formatNumber(shown(), ",0.00") + QLatin1Char(' ') + mark();
}

// Merges two lists that must each be in date order already; on the same day payments come first.
// Payments of the 3rd and 5th with debits of the 3rd and 4th give payment 3rd, debit 3rd, debit
// 4th, payment 5th.
QList<ExpenseMovement> mergeDebitSide(const QList<ExpenseMovement>& payments,
                                      const QList<ExpenseMovement>& debits)
{
    QList<ExpenseMovement> out;
    int p = 0, d = 0;
    while (p < payments.size() || d < debits.size()) {
        // Once the debits are used up, the loop condition guarantees a payment is left, so the
        // index stays in range.
        const bool takePayment =
            d >= debits.size() || (p < payments.size() && payments[p].TARIH <= debits[d].TARIH);
        out << (takePayment ? payments[p++] : debits[d++]);
    }
    return out;
}

ExpenseStatementResult computeExpenseStatement(const ExpenseStatementInput& in, const QDate& from,
                                               const QHash<int, QString>& itemNames)
{
    const QList<ExpenseMovement> debitSide = mergeDebitSide(in.payments, in.debits);
    ExpenseStatementResult res;
    // Sums in hundredths, so the balances are exact whatever the number of rows.
    qint64 credit = 0, debit = 0;
    bool carried = false;
    // Turns everything summed so far into the opening balance and drops its rows. With an accrual
    // of 100 and a payment of 30 before the period, the opening is 70; a payment of 50 inside it
    // then closes at 70 + 0 - 50 = 20.
    const auto carry = [&] {
        res.opening.signedValue = db::Decimal::fromHundredths(credit - debit);
        res.rows.clear();
        carried = true;
    };
    int a = 0, d = 0;
    while (a < in.accruals.size() || d < debitSide.size()) {
        // On the same day the accrual goes before the debit side, so an expense stands above its
        // payment.
        const bool takeAccrual =
            d >= debitSide.size() ||
            (a < in.accruals.size() && in.accruals[a].TARIH <= debitSide[d].TARIH);
        const ExpenseMovement& m = takeAccrual ? in.accruals[a++] : debitSide[d++];
        // Must run before this movement is added to the sums, or the first row of the period would
        // count in the opening and again in the totals.
        if (!carried && m.TARIH >= from)
            carry();
        ExpenseStatementRow row;
        row.TARIH = m.TARIH;
        row.KALEMREFNO = m.GIDREFNO;
        row.KALEM = itemNames.value(m.GIDREFNO);
        row.ACK = m.ACK;
        // Rounded per row before adding, so the totals agree with the amounts the rows show.
        const qint64 amount = core::RoundToHundredths(m.TUTAR);
        if (takeAccrual) {
            row.ALACAK = db::Decimal::fromHundredths(amount);
            credit += amount;
        } else {
            row.BORC = db::Decimal::fromHundredths(amount);
            debit += amount;
        }
        res.rows << row;
    }
    // Nothing fell on or after the start date: all movements go into the opening, no rows remain
    // and the closing equals the opening.
    if (!carried)
        carry();

    // Summed again from the rows that remain, because credit and debit also contain the movements
    // before the period.
    qint64 shownDebit = 0, shownCredit = 0;
    for (const ExpenseStatementRow& r : res.rows) {
        shownDebit += core::RoundToHundredths(r.BORC);
        shownCredit += core::RoundToHundredths(r.ALACAK);
    }
    res.debitTotal = db::Decimal::fromHundredths(shownDebit);
    res.creditTotal = db::Decimal::fromHundredths(shownCredit);
    res.closing.signedValue = db::Decimal::fromHundredths(
        core::RoundToHundredths(res.opening.signedValue) + shownCredit - shownDebit);
    return res;
}

ExpenseStatement::ExpenseStatement(db::Transaction& tr) : tr_(tr)
{
}

namespace {

// Reads one table under common column names. There is no lower date limit, since the earlier
// movements make up the opening balance.
QList<ExpenseMovement> readMoves(db::Transaction& tr, const QString& table,
                                 const QString& dateColumn, const QString& groupColumn,
                                 const QString& itemColumn, const QString& amountColumn, int group,
                                 int item, const QDate& to)
{
    QString sql =
        QStringLiteral("select %1 as TARIH, %2 as GRUPREFNO, %3 as GIDREFNO, %4 as TUTAR, "
                       "ACK from %5 where %1 <= :SONTARIH")
            .arg(dateColumn, groupColumn, itemColumn, amountColumn, table);
    QVariantMap params{{QStringLiteral("SONTARIH"), to}};
    // A group or item of 0 or less adds no condition, and its parameter is bound only together
    // with the condition that uses it.
    if (group > 0) {
        sql += QStringLiteral(" and %1 = :GRUP").arg(groupColumn);
        params.insert(QStringLiteral("GRUP"), group);
    }
    if (item > 0) {
        sql += QStringLiteral(" and %1 = :KALEM").arg(itemColumn);
        params.insert(QStringLiteral("KALEM"), item);
    }
    // The merges depend on this date order; REFNO gives rows of the same day a fixed order.
    sql += QStringLiteral(" order by %1, REFNO").arg(dateColumn);
    QList<ExpenseMovement> out;
    for (const QVariantMap& r : db::Query::rows(tr, sql, params))
        out << ExpenseMovement{r.value(QStringLiteral("TARIH")).toDate(),
                               r.value(QStringLiteral("GRUPREFNO")).toInt(),
                               r.value(QStringLiteral("GIDREFNO")).toInt(),
                               db::Decimal::fromVariant(r.value(QStringLiteral("TUTAR"))),
                               r.value(QStringLiteral("ACK")).toString()};
    return out;
}

} // namespace

ExpenseStatementInput ExpenseStatement::read(int group, int item, const QDate& to)
{
    ExpenseStatementInput in;
    in.accruals = readMoves(tr_, QStringLiteral("GIDERHRK"), QStringLiteral("TARIH"),
                            QStringLiteral("GIDERGRPREFNO"), QStringLiteral("GIDERREFNO"),
                            QStringLiteral("TUTAR"), group, item, to);
    in.payments = readMoves(tr_, QStringLiteral("GIDODEME"), QStringLiteral("ODTARIHI"),
                            QStringLiteral("GRUPREFNO"), QStringLiteral("GIDREFNO"),
                            QStringLiteral("ODTUTAR"), group, item, to);
    // Debits written by transfer vouchers are included here, unlike in ExpenseSlips::debits, so
    // the statement can show more debits than the slip does.
    in.debits = readMoves(tr_, QStringLiteral("GIDBORC"), QStringLiteral("TARIH"),
                          QStringLiteral("GRUPREFNO"), QStringLiteral("GIDREFNO"),
                          QStringLiteral("ODTUTAR"), group, item, to);
    return in;
}

QHash<int, QString> ExpenseStatement::itemNames()
{
    QHash<int, QString> names;
    for (const QVariantMap& r :
         db::Query::rows(tr_, QStringLiteral("select REFNO, KALEMADI from GIDERKALEM")))
        names.insert(r.value(QStringLiteral("REFNO")).toInt(),
                     r.value(QStringLiteral("KALEMADI")).toString());
    return names;
}

ExpenseStatementResult ExpenseStatement::compute(int group, int item, const QDate& from,
                                                 const QDate& to)
{
    // Needs both dates and at least a group or an item; otherwise the result is empty and no query
    // is run.
    if (!from.isValid() || !to.isValid() || (group <= 0 && item <= 0))
        return {};
    return computeExpenseStatement(read(group, item, to), from, itemNames());
}

} // namespace expense
