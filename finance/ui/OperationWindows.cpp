#include "finance/ui/OperationWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "finance/ui/CekOperasyonUn.h"

void registerPortfolioOperationWindows()
{
    registerWindowOpener(QStringLiteral("TCekOperasyonFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new TCekOperasyonFrm(dm->KondTR) : nullptr;
    });
    registerWindowOpener(QStringLiteral("TSenetOperasyonFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new TSenetOperasyonFrm(dm->KondTR) : nullptr;
    });
}
