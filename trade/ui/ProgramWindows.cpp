/*
 * Runs the registration functions of all modules in one fixed order: core, stock, finance,
 * expense, then trade. It opens no window itself; it only makes the openers known, so it has to
 * run before the first command is carried out.
 */
#include "trade/ui/ProgramWindows.h"

#include "core/ui/CoreOpeners.h"
#include "expense/ui/ExpenseAnalysisWindows.h"
#include "expense/ui/ExpenseWindows.h"
#include "finance/ui/AnalysisWindows.h"
#include "finance/ui/ChequeWindows.h"
#include "finance/ui/FinanceCardWindows.h"
#include "finance/ui/FinanceReportWindows.h"
#include "finance/ui/FinanceWindows.h"
#include "finance/ui/OperationWindows.h"
#include "stock/ui/BarcodeLabelWindows.h"
#include "stock/ui/ProductionWindows.h"
#include "stock/ui/StkHrkUn.h"
#include "stock/ui/StockAnalysisWindows.h"
#include "stock/ui/StockCardWindows.h"
#include "stock/ui/StockWindows.h"
#include "trade/ui/InstalmentWindows.h"
#include "trade/ui/OrderWindows.h"
#include "trade/ui/ProductionSaleInvoice.h"
#include "trade/ui/SaleWindows.h"
#include "trade/ui/SatisRapUn.h"
#include "trade/ui/TradeWindows.h"
#include "trade/ui/WaybillWindows.h"

void registerProgramWindows()
{
    registerCoreWindowOpeners();
    // Each folder registers its own windows; trade's come last, over stock's and finance's.
    registerStockCardWindows();
    registerStockLedgerWindows();
    registerStockDocumentWindows();
    registerProductionWindows();
    registerBarcodeLabelWindows();
    registerStockAnalysisWindows();
    registerFinanceCardWindows();
    registerChequeWindows();
    registerFinanceDocumentWindows();
    registerPortfolioOperationWindows();
    registerAccountAnalysisWindows();
    registerFinanceReportWindows();
    registerExpenseWindows();
    registerExpenseAnalysisWindows();
    // A new registration of trade belongs in this last block, after those of the other modules.
    registerTradeWindows();
    registerOrderWindows();
    // Besides a window opener this installs the handler that runs the collection dialog for a
    // sale.
    registerSaleWindows();
    registerInstalmentWindows();
    // This registers no window class. It hands the stock module a function that opens the sales
    // invoice, so stock code can reach the trade window through that hook.
    registerProductionSaleInvoice();
    registerWaybillWindows();
    registerSalesReportWindows();
}
