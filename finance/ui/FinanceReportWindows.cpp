/*
 * Lets the core open the activity report and the accounting pre-report by class name; both work on
 * the data module's KondTR transaction, and without a data module the opener returns null and no
 * window is built.
 */
#include "finance/ui/FinanceReportWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "finance/ui/FaaliyetUn.h"
#include "finance/ui/MuhasebeUn.h"
#include "finance/ui/SalesPointChoices.h"

void registerFinanceReportWindows()
{
    registerWindowOpener(QStringLiteral("TFaaliyetFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new TFaaliyetFrm(core::dm->KondTR, companySalesPoints()) : nullptr;
    });
    registerWindowOpener(QStringLiteral("TMuhasebeFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new TMuhasebeFrm(core::dm->KondTR) : nullptr;
    });
}
