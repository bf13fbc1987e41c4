#pragma once
// The three attempts of a login window, in both programs. In the main program the login's
// own password and the administrator's password asked in its session list count together, so
// reopening the list gives no fresh guesses. Messages go through ShowMsgBox.
#include <QString>

namespace core {

class LoginAttempts
{
public:
    // A wrong answer. The first two show the retry text with its caption; the third shows
    // the final message and returns true: the login window closes and the program ends.
    bool fail(const QString& retryText, const QString& retryCaption);

    bool usedUp() const { return failed_ >= kAllowed; }
    int failed() const { return failed_; }
    void reset() { failed_ = 0; }

private:
    static constexpr int kAllowed = 3;
    int failed_ = 0;
};

} // namespace core
