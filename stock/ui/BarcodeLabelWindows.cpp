/*
 * Registers an opener under the name TBarkodBasFrm that builds the window on core::dm's KondTR, or
 * returns nullptr without core::dm.
 */
#include "stock/ui/BarcodeLabelWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "stock/ui/BarkodBasUn.h"

void registerBarcodeLabelWindows()
{
    registerWindowOpener(QStringLiteral("TBarkodBasFrm"), [](const core::MainCommand&) -> QWidget* {
        if (!core::dm)
            return nullptr;
        return new TBarkodBasFrm(core::dm->KondTR);
    });
}
