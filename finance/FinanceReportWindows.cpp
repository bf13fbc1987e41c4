/*
 * Registers openers for two report windows, each built on the data module's transaction when it is
 * asked for; without the data module an opener returns no window.
 */
#include "finance/FinanceReportWindows.h"

#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/dmUn.h"
#include "finance/FaaliyetUn.h"
#include "finance/MuhasebeUn.h"
#include "finance/SalesPointChoices.h"

void registerFinanceReportWindows()
{
    registerWindowOpener(QStringLiteral("TFaaliyetFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new TFaaliyetFrm(dm->KondTR, companySalesPoints()) : nullptr;
    });
    registerWindowOpener(QStringLiteral("TMuhasebeFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new TMuhasebeFrm(dm->KondTR) : nullptr;
    });
}
