/*
 * Registers a factory for each production window under its key, so a main window command can open
 * it by that key.
 */
#include "stock/ui/ProductionWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/CompanyModuleOpener.h"
#include "stock/ui/StdDisUrUn.h"
#include "stock/ui/StkMalRapUn.h"
#include "stock/ui/UrSevkUn.h"
#include "stock/ui/UrSonucUn.h"
#include "stock/ui/UrunUn.h"

void registerProductionWindows()
{
    registerWindowOpener(QStringLiteral("TStkMalRapFrm"), [](const core::MainCommand&) -> QWidget* {
        // Tested when the command runs, not at registration; without the data module no window is
        // made.
        if (!core::dm)
            return nullptr;
        return new TStkMalRapFrm(core::dm->KondTR);
    });
    registerCompanyModule<TUrunFrm>(QStringLiteral("TUrunFrm"));
    registerCompanyModule<TUrSevkFrm>(QStringLiteral("TUrSevkFrm"));
    registerCompanyModule<TUrSonucFrm>(QStringLiteral("TUrSonucFrm"));
    registerCompanyModule<TStdDisUrFrm>(QStringLiteral("TStdDisUrFrm"));
}
