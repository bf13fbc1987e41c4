// The document list (F6) and the instalment sale (F12) of the waybill and invoice window.
#include "core/MainCommands.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "trade/ui/IrsFatListUn.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/TakSatisUn.h"

using core::commandAllowed;
using core::findCommand;
using core::MainCommand;
using core::session;
using core::ShowMsgBox;
using db::Decimal;
using trade::IrsFatHeader;

void TIrsFatFrm::documentList()
{
    TIrsFatListFrm list(tr_, this, DocKind);
    list.prepare();
    list.exec();
}

void TIrsFatFrm::instalmentSale()
{
    // Only a saved sales invoice is spread; elsewhere the key does nothing.
    if (DocKind != stock::DocKind::SatisFaturasi || QuickSale || header_.REFNO <= 0)
        return;
    const MainCommand* command = findCommand(QStringLiteral("TakSatisFrm"));
    if (!command || !hasWindowOpener(command->windowClass)) {
        ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    if (!commandAllowed(*command, session().UserName, session().RightsList)) {
        ShowMsgBox(QStringLiteral("TAKSİTLİ SATIŞ MODÜLÜNÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN "
                                  "SİSTEM YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ."),
                   QStringLiteral("GÜVENLİK UYARISI"));
        return;
    }
    const WindowOpener opener = windowOpener(command->windowClass);
    const MainCommand c = *command;
    const IrsFatHeader h = header_;
    const Decimal total = grandTotal();
    formtmp().reopen(c.id, c.title, QStringLiteral("TAKSİTLİ SATIŞ"), [&]() -> QWidget* {
        QWidget* w = opener(c);
        if (auto* sale = qobject_cast<TTakSatisFrm*>(w)) {
            TTakSatisFrm::InvoicePreset invoice;
            invoice.cariRefNo = h.CARIREFNO;
            invoice.refNo = h.REFNO;
            invoice.series = h.FATSERI;
            invoice.number = h.FATNO.isNull() ? QString() : QString::number(h.FATNO.toLongLong());
            invoice.amount = total;
            sale->presetInvoice(invoice);
        }
        return w;
    });
}
