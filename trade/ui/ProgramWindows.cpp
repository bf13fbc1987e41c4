#include "trade/ui/ProgramWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/CoreOpeners.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "expense/ui/ExpenseAnalysisWindows.h"
#include "expense/ui/ExpenseWindows.h"
#include "finance/ui/AnalysisWindows.h"
#include "finance/ui/CariParamUn.h"
#include "finance/ui/CariTanitUn.h"
#include "finance/ui/ChequeWindows.h"
#include "finance/ui/FinanceReportWindows.h"
#include "finance/ui/FinanceWindows.h"
#include "finance/ui/GDvzKurGirUn.h"
#include "finance/ui/OperationWindows.h"
#include "stock/ui/BarcodeLabelWindows.h"
#include "stock/ui/DepoUn.h"
#include "stock/ui/ProductionWindows.h"
#include "stock/ui/SatFiyatUn.h"
#include "stock/ui/StkHrkUn.h"
#include "stock/ui/StkListUn.h"
#include "stock/ui/StkParamUn.h"
#include "stock/ui/StockAnalysisWindows.h"
#include "stock/ui/StockWindows.h"
#include "stock/ui/StokTanitUn.h"
#include "trade/ui/ImportWindows.h"
#include "trade/ui/InstalmentWindows.h"
#include "trade/ui/OrderWindows.h"
#include "trade/ui/ProductionSaleInvoice.h"
#include "trade/ui/SaleWindows.h"
#include "trade/ui/SatisRapUn.h"
#include "trade/ui/TradeWindows.h"
#include "trade/ui/WaybillWindows.h"

namespace {

// A module window of the company database that tells when it gives up its registry row and
// when it wants to be hidden into the main window's list.
template <class Window> void registerCompanyWindow(const QString& windowClass)
{
    registerWindowOpener(windowClass, [](const core::MainCommand&) -> QWidget* {
        auto* window = new Window(core::dm->KondTR);
        QObject::connect(window, &Window::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        QObject::connect(window, &Window::hideRequested, &formtmp(),
                         [window] { formtmp().hideWindow(window); });
        return window;
    });
}

} // namespace

void registerProgramWindows()
{
    registerCoreWindowOpeners();
    registerCompanyWindow<TCariParamFrm>(QStringLiteral("TCariParamFrm"));
    registerCompanyWindow<TCariTanitFrm>(QStringLiteral("TCariTanitFrm"));
    registerCompanyWindow<TGDvzKurGirFrm>(QStringLiteral("TGDvzKurGirFrm"));
    registerCompanyWindow<TSatFiyatFrm>(QStringLiteral("TSatFiyatFrm"));
    registerTradeWindows();
    registerOrderWindows();
    registerChequeWindows();
    registerFinanceDocumentWindows();
    registerPortfolioOperationWindows();
    registerSaleWindows();
    registerInstalmentWindows();
    registerCompanyWindow<TStkParamFrm>(QStringLiteral("TStkParamFrm"));
    registerCompanyWindow<TDepoFrm>(QStringLiteral("TDepoFrm"));
    registerCompanyWindow<TStokTanitFrm>(QStringLiteral("TStokTanitFrm"));
    registerStockLedgerWindows();
    registerStockDocumentWindows();
    registerProductionWindows();
    registerProductionSaleInvoice();
    registerBarcodeLabelWindows();
    registerWaybillWindows();
    registerExpenseWindows();
    registerAccountAnalysisWindows();
    registerStockAnalysisWindows();
    registerImportWindows();
    registerExpenseAnalysisWindows();
    registerFinanceReportWindows();
    registerSalesReportWindows();
    registerWindowOpener(QStringLiteral("TStkListFrm"), [](const core::MainCommand&) -> QWidget* {
        return new TStkListFrm(core::dm->KondTR);
    });
}
