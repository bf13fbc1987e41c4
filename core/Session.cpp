#include "core/Session.h"

#include "core/Clock.h"

Session::Session() : WorkDate(Clock::today())
{
    RightsList.fill(-1);
    PickedChequeRefNos.fill(0);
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
