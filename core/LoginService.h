#pragma once
// The work of the login window without the window: connecting the system database,
// listing the companies, checking a user's name and password with the three-attempt rule,
// the company and period right, loading rights and restrictions, recording the session and
// reading the invoice switches. Its messages and questions come between the steps of its work
// (the settings dialog opens between them), so it tells them through the core::Teller its
// window hands it, at the moment they arise.
#include "core/LoginAttempts.h"
#include "core/Teller.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QList>
#include <QString>
#include <functional>

namespace core {

struct Session;

class LoginService
{
public:
    struct Company
    {
        int RefNo = 0;
        QString Name;
    };

    enum class Result {
        Ignored,          // no company chosen: nothing happens
        WrongCredentials, // first or second failed attempt: the window stays
        EndProgram,       // third failed attempt or a connection lost for good
        NoCompanyRight,   // the window stays
        NoPeriod,         // the window stays
        Failed,           // a database error was reported; the window stays
        PeriodInTransfer, // a year-end transfer of the period runs: told; the window stays
        LoggedIn,
    };

    enum class Access { Granted, NoCompanyRight, NoPeriod };

    LoginService(Session& session, core::Teller& teller);
    ~LoginService();
    LoginService(const LoginService&) = delete;
    LoginService& operator=(const LoginService&) = delete;

    // Opens the connection settings dialog modally (the window fills it in).
    std::function<void()> editConnection;
    // Where session ids come from; tests replace it.
    std::function<int()> sessionIdSource;

    // Reads the settings (opening the dialog on a first run), connects the system database
    // with one retry through the dialog and loads the companies. False: the program ends.
    bool start();

    // After the settings dialog was used while the login is open: a changed system database
    // is connected and its companies listed, so the checks of the next attempt run against
    // the database the settings now name. False: the program ends.
    bool settingsChanged();

    // One press of "&Tamam". The two texts are replaced by their Turkish upper case (cut to
    // their edits' lengths), as the window shows them.
    Result logIn(int companyRefNo, QString& userName, QString& password);

    void disconnect();

    const QList<Company>& companies() const { return companies_; }
    int failedAttempts() const { return attempts_.failed(); }
    // The window's three attempts; its session list counts wrong answers here too.
    LoginAttempts& attempts() { return attempts_; }
    db::Database& sysDb() { return db_; }
    db::Transaction& sysTr() { return tr_; }

    // The user's right on the company and period; "ADMIN" needs none.
    static bool hasCompanyRight(db::Transaction& tr, const QString& userName, int firmRefNo,
                                const QString& period);
    // DONEM.REFNO of the company's period, or -1 when the company has no such period.
    static int periodRefNo(db::Transaction& tr, int firmRefNo, const QString& period);
    // Both checks in turn, each refusal told with its message.
    static Access checkAccess(db::Transaction& tr, const QString& userName, int firmRefNo,
                              const QString& period, core::Teller& teller);

private:
    bool dbCredentialsUsable();
    bool connectWithRetry();
    bool connectOnce();
    bool loadCompanies();
    void loadRightsAndRestrictions();
    void readInvoiceSwitches();

    Session& s_;
    core::Teller& teller_;
    db::Database db_;
    db::Transaction tr_;
    QList<Company> companies_;
    QString connectedName_;
    LoginAttempts attempts_;
};

// After a failed connection: asks "BAĞLANTI SAĞLANAMADI !" whether to check the settings and,
// on yes, runs editConnection when there is one. True: the caller reads its settings again
// and tries once more.
bool offerConnectionFix(core::Teller& teller, const std::function<void()>& editConnection);

} // namespace core
