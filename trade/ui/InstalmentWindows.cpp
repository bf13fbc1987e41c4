/*
 * Registers the opener that creates the instalment sale window on the company transaction, or
 * gives no window while core::dm is not there.
 */
#include "trade/ui/InstalmentWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "trade/ui/TakSatisUn.h"

void registerInstalmentWindows()
{
    registerWindowOpener(
        QStringLiteral("TTakSatisFrm"), [](const core::MainCommand& c) -> QWidget* {
            if (!core::dm)
                return nullptr;
            // A command with an empty id gives the window "TakSatisFrm" instead.
            auto* w = new TTakSatisFrm(core::dm->KondTR, nullptr,
                                       c.id.isEmpty() ? QStringLiteral("TakSatisFrm") : c.id);
            tieWindowToRegistry(w);
            return w;
        });
}
