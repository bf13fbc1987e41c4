#pragma once
// The daily rate table DOVIZKUR as the rate-entry window edits it: one line per currency
// for a day, saved as one unit of work; and the range fill of one currency. Rates are exact
// six-decimal values; the binary columns store the double nearest to each, which reads back
// as the same rate. A day's line is written only as its window read it: another clerk's change,
// insert or delete of the currency's rates of that day since is refused and nothing is written.
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

struct DailyRateLine
{
    int currency = 0; // DOVIZTIP.REFNO
    QString ADI;
    QString KISALTMA;
    QString AKTIF;       // "E" or "H"
    bool stored = false; // the day already has a DOVIZKUR row for the currency
    std::optional<db::Rate> ALIS;
    std::optional<db::Rate> SATIS;
    std::optional<db::Rate> EFALIS;
    std::optional<db::Rate> EFSATIS;
    // The day's row of the currency as load() read it (or none), named
    // "<dd.MM.yyyy> TARİHLİ <KISALTMA> KURU".
    core::StoredState loaded{};

    bool hasAnyRate() const { return ALIS || SATIS || EFALIS || EFSATIS; }
};

struct RateSet
{
    std::optional<db::Rate> ALIS;
    std::optional<db::Rate> SATIS;
    std::optional<db::Rate> EFALIS;
    std::optional<db::Rate> EFSATIS;
};

namespace DailyRates {

// Every currency, active or not, by REFNO, with its rates of the day when stored.
QList<DailyRateLine> load(db::Transaction& tr, const QDate& day);

// Writes the lines for the day and commits retaining; on an error nothing is kept.
// A stored line is updated (an empty cell as 0); a line not stored yet is inserted only
// when a rate was typed for it, so untyped currencies get no zero rate row. Lines
// written are marked stored and get the state written. A line written over is checked
// against its `loaded` (core::requireUnchanged on the currency's row).
// A rate is never below 0: a line with a negative rate is refused (core::RefusalError,
// rateNotAboveZeroMessage()) before anything is written. (A rate of 0 is what an emptied cell of
// a stored line is stored as; the window refuses a 0 typed.)
void save(db::Transaction& tr, const QDate& day, QList<DailyRateLine>& lines);

// "<KISALTMA> KURU 0'DAN BÜYÜK OLMALIDIR" under "DİKKAT".
QString rateNotAboveZeroMessage(const QString& currency);

// The currency's stored rates from `first` to `last` (both included) as a range fill reads
// them when it asks the clerk: how many days are stored, and their state, named
// "<dd.MM.yyyy> - <dd.MM.yyyy> TARİHLİ <KISALTMA> KURLARI".
struct StoredRange
{
    int count = 0;
    core::StoredState loaded{};
};
StoredRange readRange(db::Transaction& tr, int currency, const QDate& first, const QDate& last);

// Replaces the currency's rows from `first` to `last` (both included) by one row per day
// with the given rates (empty as 0), committed retaining. Does nothing when `last` is
// before `first`. The range is written only as `seen` (readRange's state) shows it: a day of
// it another clerk changed, added or deleted since, or the currency deleted, is refused
// (core::requireUnchanged on the currency's row) and nothing is written.
void fillRange(db::Transaction& tr, int currency, const QDate& first, const QDate& last,
               const RateSet& rates, const core::StoredState& seen);

} // namespace DailyRates

} // namespace finance
