#pragma once
// The year-end transfer ("Devir İşlemleri") as plain code: it carries the master data with
// their keys, the open items and, as chosen, the balances of an old period database into a
// new one. The whole run is one transaction on the new period: it is committed at once when
// every step went through, and on any error it is rolled back and the generators the run
// moved are put back, so the new period is left exactly as it was; a generator another user
// drew a key from meanwhile stays where it is, so no key is handed out twice.
#include "core/Refusal.h"
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace ravon {

struct YearEndOptions
{
    QDate transferDate; // "Devir Tarihi": written on every carried row
    // " Stok Devir Seçenekleri  ": 0 no stock balances, 1 average cost, 2 last purchase price.
    int stockOption = 2;
    // "Hareketsiz stokları aktarma": leave out cards without movement since idleSince.
    bool skipIdleStocks = false;
    QDate idleSince;
    // " Cari Devir Seçenekleri ": 0 none, 1 in the base currency, 2 in the alternative one.
    int accountOption = 1;
    db::Rate alternateRate; // "Devir Tarihi Kuru" (to six decimals), used with account option 2
    // " Gider Kalemleri Devir Seçenekleri ": 0 with balances, 1 without.
    int expenseOption = 0;
};

// A warehouse where a stock's quantity on hand is below 0: not carried, listed for the clerk.
struct NegativeBalance
{
    int STOKREFNO = 0;
    QString STOKADI;
    int DEPO = 0;
    QString DEPOADI;
    db::Decimal MIKTAR; // below 0
};

struct YearEndResult
{
    QList<NegativeBalance> negativeBalances;
    int leftOutIdleCards = 0;
};

// What a failed run tells: the step (its status text) and the error.
class YearEndFailure : public std::runtime_error
{
public:
    YearEndFailure(const QString& step, const QString& message);
    QString step() const { return step_; }
    QString message() const { return message_; }

private:
    QString step_;
    QString message_;
};

// The status texts of the steps, in their order ("Devir Tamamlandı" last).
const QStringList& yearEndStepTexts();
QString transferCompletedText(); // "Devir Tamamlandı"

// How a run reports itself: the text of the step it starts, and how far the table being read
// is. The window repaints in them; a test may throw from them to break a run.
struct YearEndProgress
{
    std::function<void(const QString& status)> status;
    std::function<void(qint64 done, qint64 total)> progress;
};

class YearEndTransfer
{
public:
    // source: the old period, only read, in one snapshot transaction of the run's own on its
    // database (the first read starts it, so missing() and run() see the same picture);
    // target: the new period, written in one transaction.
    YearEndTransfer(db::Transaction& source, db::Transaction& target, const YearEndOptions& options,
                    YearEndProgress progress = {});
    ~YearEndTransfer();
    YearEndTransfer(const YearEndTransfer&) = delete;
    YearEndTransfer& operator=(const YearEndTransfer&) = delete;

    // What keeps the run from starting: a rate of the alternative currency not above 0, an
    // alternative currency that is not an active currency, the days whose rates the account
    // balances need but the old period lacks. Empty when the run may start. Reads only.
    QStringList missing();

    // What keeps the run from starting at all: the new period is the old period's database
    // itself, or it holds rows already (a period transferred to before, or one worked in), whose
    // keys the carried rows would collide with. nullopt when the run may start. Reads only.
    std::optional<core::Refusal> refusal();

    // Runs every step and commits. Throws core::RefusalError, nothing written, while refusal()
    // refuses; YearEndFailure after the rollback for any failure of a step.
    YearEndResult run();

private:
    struct Impl;
    Impl* d;
};

// The refusal listing what is missing.
QString missingInformationMessage(const QStringList& missing);
// The refusals of a run that may not start (YearEndTransfer::refusal).
QString samePeriodMessage();
QString targetNotEmptyMessage(const QString& table);

} // namespace ravon
