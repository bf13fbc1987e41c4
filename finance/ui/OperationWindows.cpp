/*
 * Binds each window name to a function that creates its window on the KondTR transaction. The
 * function looks at core::dm when the window is opened, not at registration, and gives no window
 * while it is null.
 */
#include "finance/ui/OperationWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "finance/ui/CekOperasyonUn.h"

void registerPortfolioOperationWindows()
{
    registerWindowOpener(QStringLiteral("TCekOperasyonFrm"),
                         [](const core::MainCommand&) -> QWidget* {
                             return core::dm ? new TCekOperasyonFrm(core::dm->KondTR) : nullptr;
                         });
    registerWindowOpener(QStringLiteral("TSenetOperasyonFrm"),
                         [](const core::MainCommand&) -> QWidget* {
                             return core::dm ? new TSenetOperasyonFrm(core::dm->KondTR) : nullptr;
                         });
}
