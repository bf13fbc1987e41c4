#pragma once
// A year-end transfer runs alone on its two periods: it starts only when no clerk is logged
// into the old or the new period (their PRGSTATUS rows), and while it runs no clerk gets in.
//
// The mark of a running transfer is a lock, not a row: the transfer changes the DONEM rows of
// both periods in a transaction of its own and keeps it open until it ends, then rolls it
// back. A login reads its period's DONEM row in a transaction that is refused a row another
// one holds uncommitted, so it sees the transfer without waiting for it. Other logins only
// read the row and never hold it, so they do not keep one another out. When the
// administration program dies or loses its connection mid-run, the engine rolls the
// transaction back with the attachment: nothing is left behind to be cleared by hand.
//
// The order on both sides keeps the two out of each other's way: the transfer locks first and
// then reads the sessions; the login commits its session row first and then looks for the
// lock. Whichever comes second sees the first. An administrator's save of a period holds its row
// too, for an instant: a login waits that out before it takes a hold for a transfer.
#include "core/Refusal.h"
#include "db/Transaction.h"

#include <QStringList>
#include <chrono>
#include <optional>

namespace db {
class Database;
}

namespace core {

// The clerks with a session in the company's periods, as "NAME (PERIOD)" by name.
QStringList clerksInPeriods(db::Transaction& systemTr, int firmRefNo, const QStringList& periods);

// How long a hold of the period's row may last and still be taken for an administrator's save
// of the period rather than a year-end's run.
constexpr std::chrono::milliseconds kPeriodSavePatience{2000};

// True while a year-end transfer holds the period (its DONEM row): held longer than the
// patience. Reads only; a connection of its own on the system database is not needed, a new
// transaction on it is used.
bool periodInTransfer(db::Database& systemDb, int periodRefNo,
                      std::chrono::milliseconds patience = kPeriodSavePatience);

// What a login into, or a move to, a period under a year-end transfer is told.
core::Refusal periodInTransferRefusal();
// What a transfer that may not start because of the clerks is told.
QString clerksInPeriodsMessage(const QStringList& clerks);
// What a transfer that finds a period held by another transfer is told.
QString transferAlreadyRunningMessage();

class PeriodTransferLock
{
public:
    explicit PeriodTransferLock(db::Database& systemDb);
    ~PeriodTransferLock(); // releases
    PeriodTransferLock(const PeriodTransferLock&) = delete;
    PeriodTransferLock& operator=(const PeriodTransferLock&) = delete;

    // Holds the company's periods for the transfer, then looks who is logged into them. nullopt
    // when it holds them and nobody is in; otherwise the refusal (the clerks by name, or a
    // transfer already running), and nothing is held.
    std::optional<core::Refusal> acquire(int firmRefNo, const QStringList& periods);
    bool held() const { return tr_.isActive(); }
    // Lets the periods go; logins are let in again at once.
    void release();

private:
    db::Transaction tr_;
};

} // namespace core
