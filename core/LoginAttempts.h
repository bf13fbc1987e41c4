#pragma once
// The three attempts of a login window, in both programs. In the main program the login's
// own password and the administrator's password asked in its session list count together, so
// reopening the list gives no fresh guesses. What a wrong answer tells the clerk is returned;
// the window or the login logic tells it.
#include "core/Refusal.h"

#include <QString>

namespace core {

class LoginAttempts
{
public:
    // A wrong answer. The first two return the retry text with its caption; the third returns
    // the final message, and usedUp() is true from then on: the login window closes and the
    // program ends.
    core::Refusal fail(const QString& retryText, const QString& retryCaption);

    bool usedUp() const { return failed_ >= kAllowed; }
    int failed() const { return failed_; }
    void reset() { failed_ = 0; }

private:
    static constexpr int kAllowed = 3;
    int failed_ = 0;
};

} // namespace core
