/*
 * Computes statements and closing balances of current accounts from CARIHAREKET, converting each
 * amount into one target currency and adding in whole hundredths. A statement first totals the
 * rows before the start date, then walks the listed rows and gives each a running balance on top
 * of that carried amount. When the target is the base currency, rows already in it are summed by
 * the database for the carried part, and only the others are converted one at a time.
 * closingBalances() uses the same split for all accounts at once. A missing rate counts as factor
 * 1 unless the caller's handler stops the run, and a sum that does not fit ends a statement early
 * with the rows reached so far.
 */
#include "finance/CariStatement.h"

#include "core/CurrencyRates.h"
#include "db/DbError.h"
#include "db/Query.h"

#include "finance/LedgerRates.h"
#include <stdexcept>

namespace finance {

// Zero counts as credit, so a settled account is marked "[A]".
QString balanceMark(qint64 balanceCents)
{
    return balanceCents < 0 ? QStringLiteral("[B]") : QStringLiteral("[A]");
}

QString missingRateMessage(const QDate& rowDate)
{
    return rowDate.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(
               " tarihli kur bilgileri girilmemiş !\n            Kur 1,00 olarak alındı ..");
}

QString statementTooLargeMessage()
{
    return QStringLiteral("HESABIN TUTARLARI GÖSTERİLEBİLECEK SINIRI AŞIYOR.\r"
                          "Listede hesaplanabilen hareketler var; kalan hareketler ve toplamlar "
                          "gösterilemiyor.");
}

CariStatement::CariStatement(db::Transaction& tr) : tr_(tr)
{
}

namespace {

// sum + value, refused (std::overflow_error) when it leaves the range instead of wrapping.
void addChecked(qint64& sum, qint64 value)
{
    // The builtin stores the wrapped value in `sum` even when it reports an overflow, so the sum
    // must not be used after the throw.
    if (__builtin_add_overflow(sum, value, &sum))
        throw std::overflow_error("Decimal value out of range");
}

// The database's sum overflowed its exact type: a sum too large, not a failed database.
bool isArithmeticOverflow(const db::DbError& e)
{
    return e.hasCode(335544779) || e.hasCode(335544321);
}

} // namespace

// Runs calculate() and turns an overflow into a normal result flagged tooLarge. `result` lives
// here and is passed by reference, so the rows appended before the exception are still at hand in
// the catch block.
StatementResult CariStatement::CalcCariStatement(int cariRefNo, const QDate& start,
                                                 const QDate& end, int targetCurrency,
                                                 const MissingRateHandler& onMissingRate)
{
    StatementResult result;
    try {
        return calculate(cariRefNo, start, end, targetCurrency, onMissingRate, result);
    } catch (const std::overflow_error&) {
        // Only the rows are taken over. calculate() may already have filled some totals when a
        // later addition overflowed, and a fresh result keeps all of them at 0.
        StatementResult partial;
        partial.rows = result.rows;
        partial.tooLarge = true;
        return partial;
    }
}

// Fills `result` as it goes and appends a row only after its sums have fitted. An overflow while
// the carried balance is being built therefore leaves the list empty.
StatementResult CariStatement::calculate(int cariRefNo, const QDate& start, const QDate& end,
                                         int targetCurrency,
                                         const MissingRateHandler& onMissingRate,
                                         StatementResult& result)
{
    core::CurrencyRates rates(tr_);
    const bool baseTarget = rates.isBase(targetCurrency);
    const int base = rates.baseCurrency();

    // A row's factor: the first row that needs rates brings every document rate in one read.
    // A missing rate counts as 1 after the handler was told; false stops the run.
    auto factorOf = [&](std::optional<LedgerDocKind> kind, const QDate& date, int sourceKey,
                        int refNo, int rowCurrency, LedgerConversion& conversion) {
        // A row in the base currency needs no rates in a base-currency statement, so an account
        // with only such rows never triggers the load.
        if (!(rates.isBase(rowCurrency) && baseTarget))
            rates.loadAllDocumentRates();
        const std::optional<LedgerConversion> found =
            ledgerConversion(rates, kind, date, sourceKey, refNo, rowCurrency, targetCurrency);
        // Set even when nothing was found: the default conversion stands for factor 1, so the
        // caller can use it as soon as this returns true.
        conversion = found.value_or(LedgerConversion{});
        if (found)
            return true;
        // Without a handler the run goes on with factor 1; with one, its answer decides.
        return !onMissingRate || onMissingRate(date);
    };
    // Copies the rows only, so the totals of a stopped run stay 0. A stop among the carried rows
    // gives an empty list, as nothing has been listed by then.
    auto stoppedWith = [](const QList<StatementRow>& rows) {
        StatementResult stopped;
        stopped.rows = rows;
        stopped.stopped = true;
        return stopped;
    };

    // The carried balance: rows dated before the start (and not after the end). In a
    // statement in the base currency the base-currency rows need no conversion and are summed
    // by the database; the others are converted row by row, in the statement's order.
    qint64 carriedDebit = 0, carriedCredit = 0, periodDebit = 0, periodCredit = 0;
    // Both limits are needed. With a start date after the end date, the second keeps rows later
    // than the end out of the carried balance, and the listing below finds nothing, so the closing
    // balance still depends on the end date alone.
    const QString carriedRows =
        QStringLiteral("from CARIHAREKET where CARIREFNO = :REFNO and EVRAKTARIHI < :BASTARIH "
                       "and EVRAKTARIHI <= :SONTARIH");
    // A null or 0 currency key counts as base currency. The explicit null test also makes the
    // negated form below work: for a null key the whole condition is true and its negation false,
    // so each row falls into exactly one of the two queries.
    const QString baseRows =
        QStringLiteral("(DVZREFNO is null or DVZREFNO = 0 or DVZREFNO = :BASE)");
    const QVariantMap carriedParams{{QStringLiteral("REFNO"), cariRefNo},
                                    {QStringLiteral("BASTARIH"), start},
                                    {QStringLiteral("SONTARIH"), end},
                                    {QStringLiteral("BASE"), base}};
    if (baseTarget) {
        // A sum without grouping gives one row even when nothing matches, with null in both
        // columns.
        db::Query sums(tr_, QStringLiteral("select sum(BORC), sum(ALACAK) ") + carriedRows +
                                QStringLiteral(" and ") + baseRows);
        sums.bind(carriedParams);
        try {
            sums.exec();
            if (sums.next()) {
                // Amounts become whole hundredths here, so 12.34 is added as 1234.
                carriedDebit += db::Decimal::fromVariant(sums.value(0)).scaled(2);
                carriedCredit += db::Decimal::fromVariant(sums.value(1)).scaled(2);
            }
        } catch (const db::DbError& e) {
            // Errors other than an arithmetic overflow go on to the caller as DbError.
            if (!isArithmeticOverflow(e))
                throw;
            // Thrown as the same type addChecked() uses, so the one catch in CalcCariStatement()
            // handles a sum that overflows in the database and one that overflows here.
            throw std::overflow_error("Decimal value out of range");
        }
    }
    {
        // For a base-currency target this reads only the rows the database sum left out; for
        // another target it reads every carried row. The date order also fixes the order in which
        // the handler hears of missing rates.
        db::Query q(tr_, QStringLiteral("select EVRAKTIPI, EVRAKTARIHI, BORC, ALACAK, REFNO, "
                                        "EVRAKREFNO, DVZREFNO ") +
                             carriedRows +
                             (baseTarget ? QStringLiteral(" and not ") + baseRows : QString()) +
                             QStringLiteral(" order by EVRAKTARIHI, REFNO, EVRAKSERI, EVRAKNO"));
        QVariantMap params = carriedParams;
        // The text contains :BASE only for a base-currency target, so the value is taken out when
        // there is no placeholder for it.
        if (!baseTarget)
            params.remove(QStringLiteral("BASE"));
        q.bind(params);
        q.exec();
        while (q.next()) {
            LedgerConversion conversion;
            if (!factorOf(ledgerDocKindOf(q.value(0).toString()), q.value(1).toDate(),
                          q.value(5).toInt(), q.value(4).toInt(), q.value(6).toInt(), conversion))
                return stoppedWith(result.rows);
            addChecked(carriedDebit,
                       conversion.convertToHundredths(db::Decimal::fromVariant(q.value(2))));
            addChecked(carriedCredit,
                       conversion.convertToHundredths(db::Decimal::fromVariant(q.value(3))));
        }
    }

    // The listed rows, from the start to the end date.
    db::Query q(tr_,
                QStringLiteral("select REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, EVRAKSERI, "
                               "EVRAKNO, BORC, ALACAK, ACK, EVRAKREFNO, DVZREFNO "
                               "from CARIHAREKET where CARIREFNO = :REFNO and "
                               "EVRAKTARIHI >= :BASTARIH and EVRAKTARIHI <= :SONTARIH "
                               "order by EVRAKTARIHI, REFNO, EVRAKSERI, EVRAKNO"));
    q.bind("REFNO", cariRefNo).bind("BASTARIH", start).bind("SONTARIH", end);
    q.exec();
    // Positions follow the select list above. A column added or moved there must be added or moved
    // here in the same place.
    enum {
        cREFNO,
        cCARIREFNO,
        cTIPI,
        cEVRAKTIPI,
        cEVRAKTARIHI,
        cEVRAKSERI,
        cEVRAKNO,
        cBORC,
        cALACAK,
        cACK,
        cEVRAKREFNO,
        cDVZREFNO
    };
    while (q.next()) {
        StatementRow row;
        row.REFNO = q.value(cREFNO).toInt();
        row.EVRAKTIPI = q.value(cEVRAKTIPI).toString();
        row.EVRAKTARIHI = q.value(cEVRAKTARIHI).toDate();
        row.EVRAKREFNO = q.value(cEVRAKREFNO).toInt();
        LedgerConversion conversion;
        // The conversion is settled before the row is completed or counted, so a row at which the
        // handler stops the run is not listed.
        if (!factorOf(ledgerDocKindOf(row.EVRAKTIPI), row.EVRAKTARIHI, row.EVRAKREFNO, row.REFNO,
                      q.value(cDVZREFNO).toInt(), conversion))
            return stoppedWith(result.rows);
        row.CARIREFNO = q.value(cCARIREFNO).toInt();
        row.TIPI = q.value(cTIPI).toString();
        row.EVRAKSERI = q.value(cEVRAKSERI).toString();
        row.EVRAKNO = q.value(cEVRAKNO).toDouble();
        row.ACK = q.value(cACK).toString();
        // Both columns count: a row carrying a debit and a credit must not lose one of them,
        // or the closing balance would change with the start date.
        row.BORC = conversion.convertToHundredths(db::Decimal::fromVariant(q.value(cBORC)));
        row.ALACAK = conversion.convertToHundredths(db::Decimal::fromVariant(q.value(cALACAK)));
        // Period totals grow with each row and already include the current one when the running
        // balance is formed.
        addChecked(periodDebit, row.BORC);
        addChecked(periodCredit, row.ALACAK);
        // Credit minus debit of the period, plus the same difference of the carried rows. Each
        // step is checked, so an intermediate value out of range also ends the run before this row
        // is appended.
        qint64 running = periodCredit;
        addChecked(running, -periodDebit);
        addChecked(running, carriedCredit);
        addChecked(running, -carriedDebit);
        // Sign and size are stored apart. With 10000 carried as credit and a first row debiting
        // 15000, running is -5000, so BAKIYE is 5000 and BAKIYETIP is "B".
        row.BAKIYE = running < 0 ? -running : running;
        row.BAKIYETIP = running < 0 ? QStringLiteral("B") : QStringLiteral("A");
        row.CAPRAZ = conversion.factor();
        result.rows.append(std::move(row));
    }
    // The carried balance is kept signed. The closing balance starts from it and adds the period:
    // 10000 carried, 5000 credit and 20000 debit close at -5000, the signed form of the last
    // listed row's balance.
    result.carriedBalance = carriedCredit;
    addChecked(result.carriedBalance, -carriedDebit);
    result.debitTotal = periodDebit;
    result.creditTotal = periodCredit;
    result.closingBalance = result.carriedBalance;
    addChecked(result.closingBalance, periodCredit);
    addChecked(result.closingBalance, -periodDebit);
    return result;
}

// Goes through the whole statement, so one account's balance follows the same conversion, order
// and missing-rate rules as its listing.
qint64 CariStatement::balance(int cariRefNo, const QDate& upTo, int targetCurrency,
                              const MissingRateHandler& onMissingRate)
{
    // Everything up to the date is listed from the first possible day; only the end matters.
    return CalcCariStatement(cariRefNo, QDate(1, 1, 1), upTo, targetCurrency, onMissingRate)
        .closingBalance;
}

// Works in two passes that add into one hash: first the grouped database sums, then the rows that
// need conversion. An account found in both passes gets the sum of the two. No value at all means
// the handler stopped the run, while an empty hash means there were no rows up to the date.
std::optional<QHash<int, qint64>>
CariStatement::closingBalances(const QDate& upTo, int targetCurrency,
                               const MissingRateHandler& onMissingRate)
{
    QHash<int, qint64> balances;
    core::CurrencyRates rates(tr_);
    const bool baseTarget = rates.isBase(targetCurrency);
    const int base = rates.baseCurrency();
    const QString baseRows =
        QStringLiteral("(DVZREFNO is null or DVZREFNO = 0 or DVZREFNO = :BASE)");

    // Rows that need no conversion are summed by the database, as the statement does.
    if (baseTarget) {
        db::Query sums(tr_,
                       QStringLiteral("select CARIREFNO, sum(BORC), sum(ALACAK) from CARIHAREKET "
                                      "where EVRAKTARIHI <= :SONTARIH and ") +
                           baseRows + QStringLiteral(" group by CARIREFNO"));
        sums.bind(QStringLiteral("SONTARIH"), upTo).bind(QStringLiteral("BASE"), base);
        sums.exec();
        // A key not yet in the hash starts at 0, so the first addition also creates the account's
        // entry. Column 2 is the credit and column 1 the debit, which gives credit minus debit.
        while (sums.next())
            balances[sums.value(0).toInt()] += db::Decimal::fromVariant(sums.value(2)).scaled(2) -
                                               db::Decimal::fromVariant(sums.value(1)).scaled(2);
    }
    // Sorted by account first, so the handler hears of one account's missing rates together before
    // the next account begins.
    db::Query q(tr_,
                QStringLiteral("select CARIREFNO, EVRAKTIPI, EVRAKTARIHI, BORC, ALACAK, REFNO, "
                               "EVRAKREFNO, DVZREFNO from CARIHAREKET "
                               "where EVRAKTARIHI <= :SONTARIH") +
                    (baseTarget ? QStringLiteral(" and not ") + baseRows : QString()) +
                    QStringLiteral(" order by CARIREFNO, EVRAKTARIHI, REFNO, EVRAKSERI, EVRAKNO"));
    q.bind(QStringLiteral("SONTARIH"), upTo);
    // Bound only when the condition with :BASE is part of the text.
    if (baseTarget)
        q.bind(QStringLiteral("BASE"), base);
    q.exec();
    bool ratesLoaded = false;
    while (q.next()) {
        const int rowCurrency = q.value(7).toInt();
        // Rates are loaded at the first row that needs them and at most once per call; a
        // base-currency target with no foreign rows skips the load.
        if (!ratesLoaded && !(rates.isBase(rowCurrency) && baseTarget)) {
            rates.loadAllDocumentRates();
            ratesLoaded = true;
        }
        const QDate date = q.value(2).toDate();
        const std::optional<LedgerConversion> found =
            ledgerConversion(rates, ledgerDocKindOf(q.value(1).toString()), date,
                             q.value(6).toInt(), q.value(5).toInt(), rowCurrency, targetCurrency);
        // Only an explicit false from the handler gives up the run, and the balances added so far
        // are dropped with it. Without a handler, or after a true answer, the row counts with
        // factor 1.
        if (!found && onMissingRate && !onMissingRate(date))
            return std::nullopt;
        const LedgerConversion conversion = found.value_or(LedgerConversion{});
        // Credit and debit are converted separately and then subtracted, as in the statement, so
        // each is brought to hundredths on its own.
        balances[q.value(0).toInt()] +=
            conversion.convertToHundredths(db::Decimal::fromVariant(q.value(4))) -
            conversion.convertToHundredths(db::Decimal::fromVariant(q.value(3)));
    }
    return balances;
}

} // namespace finance
