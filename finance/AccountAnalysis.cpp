/*
 * Lists the accounts that match the criteria with their debit, credit and balance on a date, and
 * splits each open balance over the documents it is made of. run() selects the accounts, has
 * CariStatement total each one, filters on the closing balance and passes every account it keeps
 * with a nonzero balance to age(). age() goes back from the latest documents until the balance is
 * used up, and calculateAgeing() works out the overdue part of each. ageingFooter() sums such a
 * document list separately. Amounts are added and compared as whole hundredths, and warnings
 * gather in told_ until takeTold().
 */
#include "finance/AccountAnalysis.h"

#include "core/CurrencyRates.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "db/Query.h"
#include "finance/CariStatement.h"
#include "finance/LedgerRates.h"

namespace finance {

namespace {

const QString kDebit = QStringLiteral("Borç");
const QString kCredit = QStringLiteral("Alacak");

// The accounts the criteria select, in key order; the typed texts go in as parameters.
QList<QVariantMap> selectAccounts(db::Transaction& tr, const AccountAnalysisCriteria& c)
{
    // The condition 1 = 1 lets each filter be added with " and", whichever of them is first. A key
    // of zero or less, or an empty text, leaves its filter out.
    QString sql = QStringLiteral("select REFNO, UNVANI, YETKILI, TEL1 from CARI where 1 = 1");
    QVariantMap params;
    if (c.typeRefNo > 0) {
        sql += QStringLiteral(" and TIPREFNO = :TIP");
        params.insert(QStringLiteral("TIP"), c.typeRefNo);
    }
    if (c.groupRefNo > 0) {
        sql += QStringLiteral(" and GRUPREFNO = :GRUP");
        params.insert(QStringLiteral("GRUP"), c.groupRefNo);
    }
    if (!c.district.isEmpty()) {
        sql += QStringLiteral(" and ILCE = :ILCE");
        params.insert(QStringLiteral("ILCE"), c.district);
    }
    if (!c.province.isEmpty()) {
        sql += QStringLiteral(" and IL = :IL");
        params.insert(QStringLiteral("IL"), c.province);
    }
    sql += QStringLiteral(" order by REFNO");
    return db::Query::rows(tr, sql, params);
}

// The quotient rounded down (towards minus infinity), for any signs.
qint64 floorDivide(qint64 numerator, qint64 denominator)
{
    // C++ division cuts towards zero, so an inexact quotient with differing signs is one too high:
    // -7 / 2 gives -3 and is lowered to -4, while 7 / 2 stays 3 and -8 / 2 stays -4. The
    // denominator must not be zero.
    const qint64 quotient = numerator / denominator;
    const bool inexact = quotient * denominator != numerator;
    return inexact && ((numerator < 0) != (denominator < 0)) ? quotient - 1 : quotient;
}

bool keptBySide(const AccountAnalysisCriteria& c, const StatementResult& s)
{
    if (c.side == AccountAnalysisCriteria::Side::All)
        return true;
    // A settled account belongs to neither side, so it is listed only when all sides are asked
    // for.
    if (s.closingBalance == 0)
        return false;
    const QString mark = s.closingMark();
    if (c.side == AccountAnalysisCriteria::Side::DebitBalances)
        return mark != QStringLiteral("[A]");
    return mark != QStringLiteral("[B]");
}

bool keptBySize(const AccountAnalysisCriteria& c, const StatementResult& s)
{
    // The bound is brought to hundredths like closingAbs(), so 250.00 is compared as 25000. Both
    // limits include the bound itself, and the side of the balance plays no part.
    const qint64 bound = core::RoundToHundredths(c.amount);
    switch (c.size) {
    case AccountAnalysisCriteria::Size::AtLeast:
        return s.closingAbs() >= bound;
    case AccountAnalysisCriteria::Size::AtMost:
        return s.closingAbs() <= bound;
    case AccountAnalysisCriteria::Size::Any:
        break;
    }
    return true;
}

} // namespace

StatementPeriod analysisStatementPeriod(const QDate& date)
{
    StatementPeriod p;
    p.end = date;
    // For a day other than the working date the statement covers five days: the 10th gives the 6th
    // to the 10th. What came before reaches run() as the carried balance.
    if (date != core::session().WorkDate) {
        p.start = date.addDays(-4);
        return p;
    }
    p.start = defaultStatementPeriod().start;
    // The start must not lie after the end, so a missing or later default start shrinks the period
    // to the one day.
    if (!p.start.isValid() || p.start > p.end)
        p.start = p.end;
    return p;
}

// Fills the ageing fields from BAKIYE and VADETAR, which must be set first. A document due on the
// date itself already counts as overdue, with GUN 0. CARPIM is negative once the due date has
// passed: 50.00 due ten days before the date gives VGBAK 50.00, GUN 10 and CARPIM -500.
void calculateAgeing(AgedDocument& d, const QDate& date)
{
    if (d.VADETAR.isValid() && date >= d.VADETAR) {
        d.VGBAK = d.BAKIYE;
        d.GUN = int(d.VADETAR.daysTo(date));
    } else {
        d.VGBAK = db::Decimal();
        d.GUN = 0;
    }
    d.CARPIM =
        d.VADETAR.isValid() ? db::Decimal(int(date.daysTo(d.VADETAR))) * d.BAKIYE : db::Decimal();
}

// Averages the due dates weighted by open amount. With 100.00 due in 10 days and 300.00 due 5 days
// ago, the weight is 100000 - 150000 = -50000; divided by 40000 this is -1.25, rounded down to two
// days before the date. A document without a due date adds to the open total but not to the
// weight, and an open total of zero leaves averageDueDate unset.
AgeingFooter ageingFooter(const QList<AgedDocument>& documents, const QDate& date)
{
    AgeingFooter f;
    // The weights are summed as days x hundredths, exactly: a binary sum of an exact whole
    // number of days can fall just below it and name the day before.
    qint64 overdue = 0, open = 0, weight = 0;
    for (const AgedDocument& d : documents) {
        const qint64 part = core::RoundToHundredths(d.BAKIYE);
        overdue += core::RoundToHundredths(d.VGBAK);
        open += part;
        if (d.VADETAR.isValid())
            weight += date.daysTo(d.VADETAR) * part;
    }
    f.overdue = db::Decimal::fromHundredths(overdue);
    f.openTotal = db::Decimal::fromHundredths(open);
    // A date plus a fraction of days names the day the fraction falls in.
    if (open != 0)
        f.averageDueDate = date.addDays(floorDivide(weight, open));
    return f;
}

AccountAnalysis::AccountAnalysis(db::Transaction& tr) : tr_(tr)
{
}

// run() shows no message itself; the caller fetches its warnings here afterwards.
QList<core::Refusal> AccountAnalysis::takeTold()
{
    return told_.take();
}

AccountAnalysisResult AccountAnalysis::run(const AccountAnalysisCriteria& c)
{
    AccountAnalysisResult result;
    const StatementPeriod period = analysisStatementPeriod(c.date);
    CariStatement statement(tr_);
    int nextNo = 1;
    for (const QVariantMap& cari : selectAccounts(tr_, c)) {
        const int refNo = cari.value(QStringLiteral("REFNO")).toInt();
        const QString title = cari.value(QStringLiteral("UNVANI")).toString();
        // A missing rate is warned about as the statement warns, then drops the account.
        const StatementResult s = statement.CalcCariStatement(
            refNo, period.start, period.end, c.currency, [this](const QDate& rowDate) {
                told_.append(core::Refusal{missingRateMessage(rowDate), QStringLiteral("DİKKAT")});
                return false;
            });
        // The second message names the account, as the first one gives only the row's date. The
        // run then goes on with the next account.
        if (s.stopped) {
            told_.append(core::Refusal{
                title + QLatin1Char('\r') +
                    QStringLiteral("HAREKETLERİNDEKİ KUR BİLGİSİ EKSİK, BU CARİ RAPORDA "
                                   "GÖRÜNMEYECEK"),
                QStringLiteral("Dikkat")});
            continue;
        }
        if (!keptBySide(c, s) || !keptBySize(c, s))
            continue;

        AnalysedAccount a;
        a.CREFNO = refNo;
        a.UNVANI = title;
        // The carried balance joins the side its mark names. With 300.00 [B] carried, debits of
        // 200.00 and credits of 100.00, BORC is 500.00, ALACAK 100.00 and the balance 400.00.
        const qint64 debit =
            s.debitTotal + (s.carriedMark() == QStringLiteral("[B]") ? s.carriedAbs() : 0);
        const qint64 credit =
            s.creditTotal + (s.carriedMark() == QStringLiteral("[A]") ? s.carriedAbs() : 0);
        a.BORC = db::Decimal::fromHundredths(debit);
        a.ALACAK = db::Decimal::fromHundredths(credit);
        const qint64 balance = debit - credit;
        // BAKIYE is stored without a sign, so TIPI alone tells the side; a zero balance is
        // labelled as debit.
        a.BAKIYE = db::Decimal::fromHundredths(balance < 0 ? -balance : balance);
        a.TIPI = balance >= 0 ? kDebit : kCredit;
        a.YETKILI = cari.value(QStringLiteral("YETKILI")).toString();
        a.TELEFON = cari.value(QStringLiteral("TEL1")).toString();
        result.accounts.append(a);
        if (balance != 0) {
            const QList<AgedDocument> docs = age(a, c.date, c.currency, nextNo);
            // Numbering runs on across accounts: after three documents of the first one, the next
            // starts at 4.
            nextNo += int(docs.size());
            result.documents.append(docs);
        }
    }
    return result;
}

QList<AgedDocument> AccountAnalysis::age(const AnalysedAccount& account, const QDate& date,
                                         int currency, int firstNo)
{
    QList<AgedDocument> docs;
    // Only documents on the balance's own side can make it up, so the query tests BORC or ALACAK
    // accordingly.
    const bool debitSide = account.TIPI == kDebit;
    // Only rows up to the analysis date: a past-date analysis must not age its balance into
    // documents that came later. Latest due (or document) date first.
    db::Query q(tr_,
                QStringLiteral("select REFNO, EVRAKTIPI, EVRAKTARIHI, EVRAKSERI, EVRAKNO, "
                               "BORC, ALACAK, EVRAKREFNO, DVZREFNO, "
                               "coalesce(VADTAR, EVRAKTARIHI) as STARIH "
                               "from CHRKVADE(:CREFNO) where ") +
                    (debitSide ? QStringLiteral("BORC > 0") : QStringLiteral("ALACAK > 0")) +
                    QStringLiteral(" and EVRAKTARIHI <= :TARIH order by 10 desc, 3 desc, 1 desc"));
    q.bind(QStringLiteral("CREFNO"), account.CREFNO).bind(QStringLiteral("TARIH"), date);
    q.exec();
    core::CurrencyRates rates(tr_);
    const bool baseTarget = rates.isBase(currency);
    qint64 remaining = core::RoundToHundredths(account.BAKIYE);
    int no = firstNo;
    // Each document takes as much of the balance as it can hold. A balance of 500.00 over
    // documents of 300.00 and 400.00 gives open parts of 300.00 and 200.00, and older documents
    // are not read. If the documents run out first, the rest is left unassigned.
    while (remaining > 0 && q.next()) {
        AgedDocument d;
        d.NO = no++;
        d.CREFNO = account.CREFNO;
        // Values are read by position from zero, while the query's order by counts from one, so a
        // change to the select list has to be carried into both.
        d.EVRTIPI = q.value(1).toString();
        d.EVRTARIHI = q.value(2).toDate();
        d.EVRSERI = q.value(3).toString();
        d.EVRNO = q.value(4).toDouble();
        const int rowCurrency = q.value(8).toInt();
        // Two different currency keys still count as the same when both are the base currency, and
        // the amount is then taken without looking up a rate.
        const bool sameCurrency =
            rowCurrency == currency || (baseTarget && rates.isBase(rowCurrency));
        // The statement before it stopped on a missing rate; none is left to warn about, so a
        // missing one counts as 1.
        LedgerConversion conversion;
        if (!sameCurrency)
            conversion =
                ledgerConversion(rates, ledgerDocKindOf(d.EVRTIPI), d.EVRTARIHI, q.value(7).toInt(),
                                 q.value(0).toInt(), rowCurrency, currency)
                    .value_or(LedgerConversion{});
        const qint64 amount =
            conversion.convertToHundredths(db::Decimal::fromVariant(q.value(debitSide ? 5 : 6)));
        d.TUTAR = db::Decimal::fromHundredths(amount);
        d.BAKIYE = db::Decimal::fromHundredths(remaining < amount ? remaining : amount);
        // The query puts the document date in place of a missing due date, so such a document ages
        // from the day it was issued.
        d.VADETAR = q.value(9).toDate();
        calculateAgeing(d, date);
        docs.append(d);
        // The full amount is taken off, not just the open part; a result of zero or below ends the
        // loop.
        remaining -= amount;
    }
    return docs;
}

} // namespace finance
