/*
 * Registers two window openers that test core::dm at the moment of opening, not at registration,
 * and return null while it is not set.
 */
#include "expense/ui/ExpenseAnalysisWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "expense/ui/GelTabUn.h"
#include "expense/ui/GidAnalizUn.h"

void registerExpenseAnalysisWindows()
{
    registerWindowOpener(QStringLiteral("TGidAnalizFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new TGidAnalizFrm(core::dm->KondTR) : nullptr;
    });
    registerWindowOpener(QStringLiteral("TGelTabFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new TGelTabFrm(core::dm->KondTR) : nullptr;
    });
}
