/*
 * Ties eight window class names to openers that the main window's commands can call. Each opener
 * builds a new window on the company transaction core::dm->KondTR, or returns null while core::dm
 * is not set.
 */
#include "stock/ui/StockAnalysisWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "stock/ui/StkEtkinlikRapUn.h"
#include "stock/ui/StkHrkCDUn.h"
#include "stock/ui/StkListRBUn.h"
#include "stock/ui/StkSFRapUn.h"
#include "stock/ui/TopStokAnalizUn.h"
#include "stock/ui/UrGrfUn.h"
#include "stock/ui/UrRapUn.h"

namespace {

// The analyses only read; they work on the company transaction and leave nothing pending in it.
template <class Window> void registerAnalysis(const QString& windowClass)
{
    // The lambda captures nothing: the window type is fixed when the template is instantiated, and
    // the command's own fields are not used.
    registerWindowOpener(windowClass, [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new Window(core::dm->KondTR) : nullptr;
    });
}

} // namespace

// Has to run before a command names one of these windows, since the text given here is the key its
// opener is stored under.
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
