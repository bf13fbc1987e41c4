#include "trade/ui/ProductionSaleInvoice.h"

#include "core/MainCommands.h"
#include "core/ui/WindowGate.h"
#include "platform/ui/WindowOwnership.h"
#include "stock/ProductionSaleHook.h"
#include "stock/StockKinds.h"
#include "trade/ui/IrsFatUn.h"

#include <QToolButton>

void registerProductionSaleInvoice()
{
    stock::setProductionSaleInvoiceOpener(
        [](QWidget* parent, const stock::ProductionSaleInvoiceRequest& request) -> QWidget* {
            // No registry key: this instance leaves the menu's sales invoice window alone.
            core::MainCommand c;
            c.windowClass = QStringLiteral("TIrsFatFrm");
            c.docKind = stockkind::satisFaturasi();
            c.title = stockkind::satisFaturasi();
            auto* invoice =
                qobject_cast<TIrsFatFrm*>(core::openThroughGate(QStringLiteral("SatFatFrm"), c));
            if (!invoice)
                return nullptr;
            invoice->setAttribute(Qt::WA_DeleteOnClose);
            // In front of the modal sales list and modal itself, so the clerk works in it and
            // the list, which cannot close under it, shows the sale when it is active again.
            ownBy(invoice, parent);
            invoice->setWindowModality(Qt::ApplicationModal);
            invoice->prepare();
            invoice->setDepot(request.depotRefNo);
            invoice->setSourceDocument(request.docRefNo);
            trade::DocumentLines& lines = invoice->lines();
            // The window's trailing empty line goes; one line per product follows.
            for (int r = lines.table()->recordCount() - 1; r >= 0; --r)
                lines.discardEmptyLine(r);
            for (const productionsale::InvoiceLine& l : request.lines) {
                const int row = lines.appendLine();
                lines.chooseStock(row, l.STOKREFNO);
                lines.setQuantity(row, l.MIKTAR);
                lines.postLine(row);
            }
            if (auto* hide = invoice->findChild<QToolButton*>(QStringLiteral("HideButton")))
                hide->hide();
            invoice->show();
            return invoice;
        });
}
