/*
 * Keeps one session object, built on first use; a reset assigns over it, so references to it stay
 * valid.
 */
#include "core/Session.h"

#include "core/Clock.h"

namespace core {

Session::Session() : WorkDate(Clock::today())
{
    RightsList.fill(-1);
}

Session& session()
{
    static Session instance;
    return instance;
}

void resetSession()
{
    session() = Session();
}

} // namespace core
