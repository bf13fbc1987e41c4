#include "stock/ui/BarcodeLabelWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "stock/ui/BarkodBasUn.h"

void registerBarcodeLabelWindows()
{
    registerWindowOpener(QStringLiteral("TBarkodBasFrm"), [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        return new TBarkodBasFrm(dm->KondTR);
    });
}
