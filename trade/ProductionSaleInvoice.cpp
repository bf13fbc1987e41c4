#include "trade/ProductionSaleInvoice.h"

#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/MsgBox.h"
#include "core/dmUn.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/ProductionSaleHook.h"
#include "stock/StockKinds.h"
#include "trade/IrsFatUn.h"

#include <QEvent>
#include <QPointer>
#include <QToolButton>

namespace {

// Records the production document as the source of the invoice the window saved. The invoice
// window keeps no source key of its own for a new document, so the key is written when the
// window closes, in a unit of work of its own, and only onto an invoice that has none yet.
class SourceKeyOnClose : public QObject
{
public:
    SourceKeyOnClose(TIrsFatFrm* invoice, Transaction& tr, int docRefNo)
        : QObject(invoice), invoice_(invoice), tr_(tr), docRefNo_(docRefNo)
    {
        invoice->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == invoice_ && event->type() == QEvent::Close && invoice_->header().REFNO > 0) {
            try {
                TransactionScope scope(tr_);
                Query::run(tr_,
                           QStringLiteral("UPDATE IRSFAT SET KAYNAKEVRREFNO = :D WHERE REFNO = :R "
                                          "AND KAYNAKEVRREFNO IS NULL"),
                           {{QStringLiteral("D"), docRefNo_},
                            {QStringLiteral("R"), invoice_->header().REFNO}});
                scope.commit();
            } catch (const DbError& e) {
                ShowMsgBox(QStringLiteral("KAYIT İŞLEMİNDE HATA :") + e.message(),
                           QStringLiteral("Dikkat"));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<TIrsFatFrm> invoice_;
    Transaction& tr_;
    int docRefNo_;
};

} // namespace

void registerProductionSaleInvoice()
{
    setProductionSaleInvoiceOpener(
        [](QWidget* parent, const ProductionSaleInvoiceRequest& request) -> QWidget* {
            const WindowOpener opener = windowOpener(QStringLiteral("TIrsFatFrm"));
            if (!opener || !dm) {
                ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
                return nullptr;
            }
            // No registry key: this instance leaves the menu's sales invoice window alone.
            MainCommand c;
            c.windowClass = QStringLiteral("TIrsFatFrm");
            c.docKind = stockkind::satisFaturasi();
            c.title = stockkind::satisFaturasi();
            auto* invoice = qobject_cast<TIrsFatFrm*>(opener(c));
            if (!invoice)
                return nullptr;
            invoice->setAttribute(Qt::WA_DeleteOnClose);
            // In front of the modal sales list and modal itself, so the clerk works in it and
            // the list, which cannot close under it, shows the sale when it is active again.
            invoice->setParent(parent, Qt::Window);
            invoice->setWindowModality(Qt::ApplicationModal);
            invoice->prepare();
            invoice->setDepot(request.depotRefNo);
            DocumentLines& lines = invoice->lines();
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
            new SourceKeyOnClose(invoice, dm->KondTR, request.docRefNo);
            invoice->show();
            return invoice;
        });
}
