/*
 * Ties each stock analysis window's class name to an opener that builds the window when a command
 * asks for it. One template makes all the openers, so a window class registered here must be
 * constructible from the company transaction alone.
 */
#include "stock/StockAnalysisWindows.h"

#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/dmUn.h"
#include "stock/StkEtkinlikRapUn.h"
#include "stock/StkHrkCDUn.h"
#include "stock/StkListRBUn.h"
#include "stock/StkSFRapUn.h"
#include "stock/TopStokAnalizUn.h"
#include "stock/UrGrfUn.h"
#include "stock/UrRapUn.h"

namespace {

// The analyses only read; they work on the company transaction and leave nothing pending in it.
template <class Window> void registerAnalysis(const QString& windowClass)
{
    registerWindowOpener(windowClass, [](const MainCommand&) -> QWidget* {
        // dm is tested when the opener runs, not at registration; without it the opener gives
        // nullptr and builds no window.
        return dm ? new Window(dm->KondTR) : nullptr;
    });
}

} // namespace

void registerStockAnalysisWindows()
{
    registerAnalysis<TUrRapFrm>(QStringLiteral("TUrRapFrm"));
    registerAnalysis<TUrGrfFrm>(QStringLiteral("TUrGrfFrm"));
    registerAnalysis<TStkEtkinlikRapFrm>(QStringLiteral("TStkEtkinlikRapFrm"));
    registerAnalysis<TTopStokAnalizFrm>(QStringLiteral("TTopStokAnalizFrm"));
    registerAnalysis<TTopStkAlisAnFrm>(QStringLiteral("TTopStkAlisAnFrm"));
    registerAnalysis<TStkHrkCDFrm>(QStringLiteral("TStkHrkCDFrm"));
    registerAnalysis<TStkSFRap>(QStringLiteral("TStkSFRap"));
    registerAnalysis<TStkListRB>(QStringLiteral("TStkListRB"));
}
