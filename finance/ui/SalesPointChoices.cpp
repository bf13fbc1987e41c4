/*
 * Looks up sales points, returning none before any query when core::dm is not set.
 */
#include "finance/ui/SalesPointChoices.h"

#include "core/Session.h"
#include "core/dmUn.h"

KeyChoices companySalesPoints()
{
    if (!core::dm || core::session().SalesPointsExist != 1)
        return {};
    return keyChoicesOf(lookups::salesPointsOf(core::dm->RavoSysTR, core::session().FirmRefNo));
}
