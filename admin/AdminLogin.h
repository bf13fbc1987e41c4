#pragma once
// The administrator's login without the window: the password of the ADMIN row of PRGUSER,
// the row created with the installation's first password when it is missing, and three
// attempts per run. Messages go through ShowMsgBox.
#include "core/LoginAttempts.h"

#include <QString>

namespace db {
class Transaction;
}

namespace ravon {

class AdminLogin
{
public:
    enum class Result {
        LoggedIn,   // UserName is "ADMIN"
        Retry,      // wrong password, the window stays
        Failed,     // a database error was reported, the window stays
        EndProgram, // third wrong password, or the ADMIN row could not be made
    };

    // One press of "&Tamam" on the system database's transaction. The password is replaced
    // by its Turkish upper case, as the window shows it.
    Result check(db::Transaction& tr, QString& password);

    int failedAttempts() const { return attempts_.failed(); }

private:
    core::LoginAttempts attempts_;
};

} // namespace ravon
