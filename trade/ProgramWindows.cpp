/*
 * Binds window class names to functions that create the windows, so a caller can open one by name
 * through the window opener registry. One call to registerProgramWindows runs the registration
 * functions of the core, finance, stock, expense and trade folders, and registers several simpler
 * windows itself through a shared template. Registering creates no window; the company transaction
 * is taken from dm when an opener runs. Windows made by the template report closing and hiding
 * through signals, which formtmp() answers.
 */
#include "trade/ProgramWindows.h"

#include "core/CoreOpeners.h"
#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/ModuleRegistry.h"
#include "core/dmUn.h"
#include "expense/ExpenseAnalysisWindows.h"
#include "expense/ExpenseWindows.h"
#include "finance/AnalysisWindows.h"
#include "finance/CariParamUn.h"
#include "finance/CariTanitUn.h"
#include "finance/ChequeWindows.h"
#include "finance/FinanceReportWindows.h"
#include "finance/FinanceWindows.h"
#include "finance/GDvzKurGirUn.h"
#include "finance/OperationWindows.h"
#include "stock/BarcodeLabelWindows.h"
#include "stock/DepoUn.h"
#include "stock/ProductionWindows.h"
#include "stock/SatFiyatUn.h"
#include "stock/StkHrkUn.h"
#include "stock/StkListUn.h"
#include "stock/StkParamUn.h"
#include "stock/StockAnalysisWindows.h"
#include "stock/StockWindows.h"
#include "stock/StokTanitUn.h"
#include "trade/EvrKurUn.h"
#include "trade/ImportWindows.h"
#include "trade/InstalmentWindows.h"
#include "trade/OrderWindows.h"
#include "trade/ProductionSaleInvoice.h"
#include "trade/SaleWindows.h"
#include "trade/SatisRapUn.h"
#include "trade/TradeWindows.h"
#include "trade/WaybillWindows.h"

namespace {

// A module window of the company database that tells when it gives up its registry row and
// when it wants to be hidden into the main window's list.
template <class Window> void registerCompanyWindow(const QString& windowClass)
{
    // The lambda captures nothing and reads dm at opening time, so registering may come before dm
    // exists, but opening may not.
    registerWindowOpener(windowClass, [](const MainCommand&) -> QWidget* {
        auto* window = new Window(dm->KondTR);
        // With formtmp() as context object, the connection ends when either side is destroyed.
        QObject::connect(window, &Window::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        // Capturing the raw pointer is enough here: the window is also the sender, so the
        // connection goes when it does.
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
    // The cheque windows get the rate dialog as a callback. exec() blocks until the dialog closes,
    // and the temporary dialog is destroyed at the end of that statement.
    registerChequeWindows([](QWidget* w, Transaction& tr) { TEvrKurFrm(tr, w).exec(); });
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
    // Its opener looks up TIrsFatFrm when a sale is opened, so its place in this sequence does not
    // matter.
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
    // Registered without the template, so no closing or hiding signal is connected here.
    registerWindowOpener(QStringLiteral("TStkListFrm"), [](const MainCommand&) -> QWidget* {
        return new TStkListFrm(dm->KondTR);
    });
}
