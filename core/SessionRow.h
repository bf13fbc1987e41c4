#pragma once
// The running session's row in PRGSTATUS (user, company, period, session id): drawn and
// written at login, deleted when the main window closes.
#include <functional>

namespace db {
class Transaction;
}

namespace core {

// A random whole number 0..999999, drawn again until no PRGSTATUS row holds it.
int drawSessionId(db::Transaction& tr, const std::function<int()>& random);

// The system's source of session ids.
int randomSessionId();

// Appends the row; the caller commits.
void insertSessionRow(db::Transaction& tr, int userRefNo, int firmRefNo, int periodRefNo,
                      int sessionId);

// Deletes this program's row only: another program may hold the same id under another user.
void deleteSessionRow(db::Transaction& tr, int sessionId, int userRefNo);

// Points this program's row at the company period it works in; the caller commits.
void updateSessionPeriod(db::Transaction& tr, int sessionId, int userRefNo, int firmRefNo,
                         int periodRefNo);

} // namespace core
