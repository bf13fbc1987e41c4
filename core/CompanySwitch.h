#pragma once
// Moving the running session to another company and/or period: the checks, the reconnection
// of the company database and the reload of what depends on the company (settings, point of
// sale, default series). What it has to tell it keeps for the window (takeTold).
#include "core/Told.h"

#include <QList>
#include <QString>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace core {

struct CompanyRow
{
    int REFNO = 0;
    QString UNVAN;
    QString ADRES;
    QString VDAIRESI;
    QString VNO;
};

class CompanySwitch
{
public:
    enum class Result {
        Switched,         // the session works on the new database
        ModulesOpen,      // refused: module windows are open; the window stays
        NoRight,          // refused; the window stays
        NoPeriod,         // refused: no such period of the company; the window stays
        PeriodInTransfer, // refused: a year-end transfer of the period runs; the window stays
        NotFound,         // the database could not be reached; the previous one is connected again
        Failed,           // a database error was reported; the session works on as it was
        SessionLost,      // neither database could be connected: reported, the session must end
    };

    // The data module's databases: the company database that moves and the system
    // transaction the point of sale and the series are read on.
    CompanySwitch(db::Database& companyDb, db::Transaction& companyTr, db::Transaction& systemTr);

    // Every company by name ("select * from SIRKET order by UNVAN"), on the window's own
    // system connection.
    static QList<CompanyRow> companies(db::Transaction& ownSystemTr);

    // A period code is one to four letters or digits.
    static bool isPeriodCode(const QString& period);

    // Refuses while module windows are open, for a code that is not a period code, without the
    // user's right on the company and period ("ADMIN" needs none), and when the company has no
    // such DONEM row, and while a year-end transfer holds the period. Otherwise moves the
    // session's PRGSTATUS row to the period (back again when its database cannot be reached),
    // ends the pending work of the company transaction (commit, or a rollback when that
    // fails), connects the period database of the company and reloads the
    // session values, the company settings, the point of sale and the default series. When
    // the new database fails and the previous one cannot be connected again either, the user
    // is told that the program closes and SessionLost is returned: the caller ends the session.
    Result run(db::Transaction& ownSystemTr, const CompanyRow& company, const QString& period,
               int openModuleWindows);

    static QString successMessage();

    // What run had to tell the user, in order (refusals, errors, the success message); the
    // window tells it right after the call.
    QList<core::Refusal> takeTold() { return told_.take(); }

private:
    // Points this session's PRGSTATUS row at the period and commits.
    void pointSessionRow(db::Transaction& ownSystemTr, int firmRefNo, int periodRefNo);
    void pointSessionRowBack(db::Transaction& ownSystemTr, int previousPeriod);
    void endPendingWork();
    void reload();

    db::Database& companyDb_;
    db::Transaction& companyTr_;
    db::Transaction& systemTr_;
    core::Told told_;
};

} // namespace core
