/*
 * Registers the openers of the two expense analysis windows under their class names; dm is tested
 * when a window is opened, and without it the result is nullptr.
 */
#include "expense/ExpenseAnalysisWindows.h"

#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/dmUn.h"
#include "expense/GelTabUn.h"
#include "expense/GidAnalizUn.h"

void registerExpenseAnalysisWindows()
{
    registerWindowOpener(QStringLiteral("TGidAnalizFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new TGidAnalizFrm(dm->KondTR) : nullptr;
    });
    registerWindowOpener(QStringLiteral("TGelTabFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new TGelTabFrm(dm->KondTR) : nullptr;
    });
}
