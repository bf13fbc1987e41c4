/*
 * Registers the opener of the quick-sale settings window and installs collectSale as the handler
 * for collecting a sale. The handler turns the sale's data into the options of a collection dialog
 * and runs it on the sale's own transaction.
 */
#include "trade/ui/SaleWindows.h"

#include "core/MainCommands.h"
#include "core/StandardMessages.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "finance/ui/HTahUn.h"
#include "trade/ui/HzSatisParamUn.h"
#include "trade/ui/IrsFatUn.h"

namespace {

void collectSale(const SaleCollection& sale)
{
    // Without a transaction there is nothing to work on, so the request ends without a dialog or
    // message.
    if (!sale.tr)
        return;
    THTahFrm::Options collected;
    collected.saleMode = sale.saleMode;
    collected.cariRefNo = sale.cariRefNo;
    collected.docSeries = sale.docSeries;
    collected.docNo = sale.docNo;
    collected.amount = sale.amount;
    THTahFrm dialog(*sale.tr, collected, sale.opener);
    dialog.prepare();
    // The dialog lives on the stack and its result is read right after, so the runner has to
    // return only once the dialog is finished.
    THTahFrm::runner()(dialog);
    // Given up: nothing was collected, but the sale itself was saved and says so.
    if (dialog.result() != QDialog::Accepted)
        core::showSaveDone();
}

} // namespace

void registerSaleWindows()
{
    registerWindowOpener(QStringLiteral("THzSatisParamFrm"),
                         [](const core::MainCommand&) -> QWidget* {
                             if (!core::dm)
                                 return nullptr;
                             return new THzSatisParamFrm(core::dm->KondTR, core::dm->RavoSysTR);
                         });
    setSaleCollectionHandler(collectSale);
}
