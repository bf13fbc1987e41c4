#include "finance/ui/SalesPointChoices.h"

#include "core/Session.h"
#include "core/dmUn.h"

KeyChoices companySalesPoints()
{
    if (!dm || session().SalesPointsExist != 1)
        return {};
    return keyChoicesOf(lookups::salesPointsOf(dm->RavoSysTR, session().FirmRefNo));
}
