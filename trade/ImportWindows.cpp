/*
 * Connects these windows to the places that open them: two are registered under their class names
 * and created on request, three become callbacks of the account and stock cards. Nothing opens
 * while registerImportWindows() runs; it just stores the lambdas.
 */
#include "trade/ImportWindows.h"

#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/dmUn.h"
#include "finance/CarAlUn.h"
#include "finance/CariTanitUn.h"
#include "finance/HesAcilisUn.h"
#include "stock/HStokUn.h"
#include "stock/OtoStokUn.h"
#include "stock/StkAlUn.h"
#include "stock/StockOpeners.h"

void registerImportWindows()
{
    // This opener and the next return a null widget while dm is null, because the transaction they
    // hand over is read from it.
    registerWindowOpener(QStringLiteral("THesAcilisFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new THesAcilisFrm(dm->KondTR) : nullptr;
    });
    registerWindowOpener(QStringLiteral("THStokFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new THStokFrm(dm->KondTR) : nullptr;
    });
    // The card's own windows open in front of it, owned by it, and go when they close.
    TCariTanitFrm::OpenTextImport = [](Transaction& tr, QWidget* card) {
        TCarAlFrm(tr, card).exec();
    };
    stockOpeners().stockImport = [](QWidget* card, Transaction& tr) { TStkAlFrm(tr, card).exec(); };
    stockOpeners().bulkVariants = [](QWidget* card, Transaction& tr) { TOtoStok(tr, card).exec(); };
}
