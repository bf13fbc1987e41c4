/*
 * Registers the openers of the stock card windows and fills two hooks of stock::stockOpeners().
 * Four windows go through registerCompanyModule; the stock list and the quick entry get a plain
 * opener that returns null while core::dm is not set. The stock card calls the two hooks from its
 * menu actions and tells the user the module is not available when one is empty.
 */
#include "stock/ui/StockCardWindows.h"

#include "core/ui/CompanyModuleOpener.h"
#include "stock/StockOpeners.h"
#include "stock/ui/DepoUn.h"
#include "stock/ui/HStokUn.h"
#include "stock/ui/OtoStokUn.h"
#include "stock/ui/SatFiyatUn.h"
#include "stock/ui/StkAlUn.h"
#include "stock/ui/StkListUn.h"
#include "stock/ui/StkParamUn.h"
#include "stock/ui/StokTanitUn.h"

void registerStockCardWindows()
{
    registerCompanyModule<TStkParamFrm>(QStringLiteral("TStkParamFrm"));
    registerCompanyModule<TDepoFrm>(QStringLiteral("TDepoFrm"));
    registerCompanyModule<TStokTanitFrm>(QStringLiteral("TStokTanitFrm"));
    registerCompanyModule<TSatFiyatFrm>(QStringLiteral("TSatFiyatFrm"));
    registerWindowOpener(QStringLiteral("TStkListFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new TStkListFrm(core::dm->KondTR) : nullptr;
    });
    registerWindowOpener(QStringLiteral("THStokFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new THStokFrm(core::dm->KondTR) : nullptr;
    });
    // The card's own windows open in front of it, owned by it, and go when they close.
    stock::stockOpeners().stockImport = [](QWidget* card, db::Transaction& tr) {
        // exec() runs the window modally, so the hook returns to the card only after it has
        // closed.
        TStkAlFrm(tr, card).exec();
    };
    stock::stockOpeners().bulkVariants = [](QWidget* card, db::Transaction& tr) {
        TOtoStok(tr, card).exec();
    };
}
