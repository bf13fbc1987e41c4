/*
 * Ties two window class names to functions that build the window when a command asks for it. Both
 * give null while core::dm is not set, because the windows are built on its KondTR.
 */
#include "trade/ui/OrderWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "trade/ui/SatSipUn.h"
#include "trade/ui/SipTakipUn.h"

void registerOrderWindows()
{
    registerWindowOpener(QStringLiteral("TSatSipFrm"), [](const core::MainCommand& c) -> QWidget* {
        if (!core::dm)
            return nullptr;
        // Variant 1 is passed on as 1; every other value becomes 0.
        auto* w = new TSatSipFrm(core::dm->KondTR, c.variant == 1 ? 1 : 0);
        w->prepare();
        return w;
    });
    registerWindowOpener(QStringLiteral("TSipTakipFrm"), [](const core::MainCommand&) -> QWidget* {
        if (!core::dm)
            return nullptr;
        return new TSipTakipFrm(core::dm->KondTR);
    });
}
