#include "expense/ui/ExpenseAnalysisWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "expense/ui/GelTabUn.h"
#include "expense/ui/GidAnalizUn.h"

void registerExpenseAnalysisWindows()
{
    registerWindowOpener(QStringLiteral("TGidAnalizFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new TGidAnalizFrm(dm->KondTR) : nullptr;
    });
    registerWindowOpener(QStringLiteral("TGelTabFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new TGelTabFrm(dm->KondTR) : nullptr;
    });
}
