#pragma once
// The cash report: the cash moves over a date range in a report currency of the user's choice,
// with the balance carried from before the range, the totals, the realised exchange difference
// of foreign-currency cash and the cash held per currency at the end. Cash moves are the
// ledger rows of the four receipt kinds, the rows booked on the cash box (CARIREFNO -1) and
// the expense payments (GIDODEME, always in the base currency). Written from the cash box's
// side: a ledger row's ALACAK is cash in ("Borç" of the report). Nothing is written.
#include "db/Decimal.h"
#include "expense/ExpenseStatement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Transaction;
}

namespace expense {

struct CashReportParams
{
    QDate from;
    QDate to;
    int reportCurrency = 0; // 0: the base currency
    int salesPoint = 0;     // 0: the moves without a point of sale
};

// A row shown and printed (TmpSon).
struct CashReportRow
{
    QDate TARIH;
    QString EVRAKTIPI;
    QString CARI; // account title, or the item name of a "Gider Ödeme Fişi"
    QString ACK;
    db::Decimal BORC;   // cash in
    db::Decimal ALACAK; // cash out
};

// Cash in and out of one currency over every ledger move read (KurKontTmp).
struct CashCurrencyCheck
{
    int DVZREFNO = 0;
    QString DVZADI;
    db::Decimal BORC; // report currency, each move converted to four decimals
    db::Decimal ALACAK;
    db::Decimal DVZBORC; // the row's own currency
    db::Decimal DVZALACAK;

    db::Decimal FARK() const { return BORC - ALACAK; }
    db::Decimal DVZFARK() const { return DVZBORC - DVZALACAK; }
    bool hasKasDvzTut() const { return DVZBORC.sign() > 0; }
    // BORC / DVZBORC x DVZFARK, rounded once to four decimals (shown).
    db::Decimal KASDVZTUT() const;
    // KASDVZTUT - FARK in hundredths, exact until its one rounding (0 without KASDVZTUT).
    qint64 kurFarkiHundredths() const;
};

// "Gerçekleşmiş Kur Farkı" in hundredths: the sum of every currency's unrounded KASDVZTUT - FARK
// (those without KASDVZTUT count 0), exact until the one rounding of the sum.
qint64 exchangeDifferenceHundredths(const QList<CashCurrencyCheck>& currencies);

struct CashReportResult
{
    QList<CashReportRow> rows;
    MarkedBalance opening;
    db::Decimal debitTotal;
    db::Decimal creditTotal;
    MarkedBalance balance;
    db::Decimal exchangeDifference; // "Gerçekleşmiş Kur Farkı (+Kar;-Zarar)"
    db::Decimal result;             // "Sonuç Bakiye": "Bakiye" as shown + the difference
    QString position;               // "Kasa Son Durumu"
    QList<CashCurrencyCheck> currencies;
};

// The warnings shown while a row is processed (caption "DİKKAT").
using CashWarning = std::function<void(const QString& message)>;

class CashReport
{
public:
    explicit CashReport(db::Transaction& tr);

    // Empty when a date is missing or the last is before the first. Every rate lookup goes
    // through the one lookup (core/CurrencyRates), where a stored rate of 0 counts as missing:
    // it is taken as 1 and warned about (the missing-rate message, once per rate a row lacks),
    // never used as 0.
    CashReportResult compute(const CashReportParams& p, const CashWarning& warn = {});

private:
    db::Transaction& tr_;
};

} // namespace expense
