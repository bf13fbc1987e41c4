/*
 * Registers the opener for TBarkodBasFrm, which returns no window while dm is null and otherwise
 * builds one on dm->KondTR.
 */
#include "stock/BarcodeLabelWindows.h"

#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/dmUn.h"
#include "stock/BarkodBasUn.h"

void registerBarcodeLabelWindows()
{
    registerWindowOpener(QStringLiteral("TBarkodBasFrm"), [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        return new TBarkodBasFrm(dm->KondTR);
    });
}
