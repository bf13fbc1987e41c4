/*
 * Fills the hooks through which the main menu and the account and stock cards open their import
 * windows, so it has to run before any of those commands is used. A menu window is created and
 * handed back to the caller, while a card's window runs to its end inside the hook.
 */
#include "trade/ui/ImportWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "finance/ui/CarAlUn.h"
#include "finance/ui/CariTanitUn.h"
#include "finance/ui/HesAcilisUn.h"
#include "stock/StockOpeners.h"
#include "stock/ui/HStokUn.h"
#include "stock/ui/OtoStokUn.h"
#include "stock/ui/StkAlUn.h"

void registerImportWindows()
{
    // core::dm is looked up when the command runs, not at registration; without it the command
    // gets no window.
    registerWindowOpener(QStringLiteral("THesAcilisFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new THesAcilisFrm(core::dm->KondTR) : nullptr;
    });
    registerWindowOpener(QStringLiteral("THStokFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new THStokFrm(core::dm->KondTR) : nullptr;
    });
    // The card's own windows open in front of it, owned by it, and go when they close.
    TCariTanitFrm::OpenTextImport = [](db::Transaction& tr, QWidget* card) {
        TCarAlFrm(tr, card).exec();
    };
    stock::stockOpeners().stockImport = [](QWidget* card, db::Transaction& tr) {
        TStkAlFrm(tr, card).exec();
    };
    stock::stockOpeners().bulkVariants = [](QWidget* card, db::Transaction& tr) {
        TOtoStok(tr, card).exec();
    };
}
