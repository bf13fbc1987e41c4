// The document list (F6) and the instalment sale (F12) of the waybill and invoice window.
#include "core/MainCommands.h"
#include "core/ui/WindowGate.h"
#include "trade/ui/IrsFatListUn.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/TakSatisUn.h"

using core::findCommand;
using core::MainCommand;
using trade::IrsFatHeader;

// The rows are read before the dialog appears. Its result is not needed, since the list calls
// openDocument() on this window before exec() returns.
void TIrsFatFrm::documentList()
{
    TIrsFatListFrm list(tr_, this, DocKind);
    list.prepare();
    list.exec();
}

// Copies the invoice's account, key, number and total into a preset and hands it to the instalment
// window once the gate has opened that window.
void TIrsFatFrm::instalmentSale()
{
    // Only a saved sales invoice is spread; elsewhere the key does nothing.
    if (DocKind != stock::DocKind::SatisFaturasi || QuickSale || header_.REFNO <= 0)
        return;
    const MainCommand* command = findCommand(QStringLiteral("TakSatisFrm"));
    if (!command)
        return;
    const IrsFatHeader& h = header_;
    TTakSatisFrm::InvoicePreset invoice;
    invoice.cariRefNo = h.CARIREFNO;
    invoice.refNo = h.REFNO;
    invoice.series = h.FATSERI;
    // An invoice with no number yet passes an empty text, not "0".
    invoice.number = h.FATNO.isNull() ? QString() : QString::number(h.FATNO.toLongLong());
    invoice.amount = grandTotal();
    const auto ownWords = core::Refusal{QStringLiteral("TAKSİTLİ SATIŞ MODÜLÜNÜ KULLANMA YETKİNİZ "
                                                       "YOKTUR ! LÜTFEN SİSTEM YÖNETİCİNİZ İLE "
                                                       "GÖRÜŞÜNÜZ."),
                                        QStringLiteral("GÜVENLİK UYARISI")};
    // The lambda holds the preset by reference, so it may run only while this method is active. A
    // window of another type is left without the preset.
    core::reopenThroughGate(command->id, *command, QStringLiteral("TAKSİTLİ SATIŞ"), ownWords,
                            [&invoice](QWidget* w) {
                                if (auto* sale = qobject_cast<TTakSatisFrm*>(w))
                                    sale->presetInvoice(invoice);
                            });
}
