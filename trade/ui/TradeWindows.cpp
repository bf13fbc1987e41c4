#include "trade/ui/TradeWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "trade/IrsFatStore.h"
#include "trade/ui/EvrKurUn.h"
#include "trade/ui/IrsFatUn.h"

namespace {

// A viewer or calculator instance: never registered, so closing it leaves the module
// window of the same kind alone.
TIrsFatFrm* storedDocumentWindow(const MainCommand& c)
{
    if (!dm)
        return nullptr;
    const auto header = IrsFatStore::load(dm->KondTR, c.variant);
    if (!header)
        return nullptr;
    auto* w = new TIrsFatFrm(dm->KondTR);
    w->DocKind = c.docKind.isEmpty() ? header->TIPI : c.docKind;
    w->prepare();
    w->openDocument(c.variant);
    return w;
}

} // namespace

void registerTradeWindows()
{
    registerWindowOpener(QStringLiteral("TIrsFatFrm"), [](const MainCommand& c) -> QWidget* {
        if (!dm)
            return nullptr;
        auto* w = new TIrsFatFrm(dm->KondTR);
        w->DocKind = c.docKind;
        w->QuickSale = c.id == QLatin1String("HSatFrm");
        w->RegistryKey = c.id;
        // The account statement's "Satış Faturası" hands its account over in the variant.
        if (c.variant > 0)
            w->PresetCariRefNo = c.variant;
        w->setWindowTitle(c.title);
        QObject::connect(w, &TIrsFatFrm::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        QObject::connect(w, &TIrsFatFrm::hideRequested, &formtmp(),
                         [w] { formtmp().hideWindow(w); });
        return w;
    });
    // The document-rate dialog of the windows outside trade (receipts); the caller sets
    // EvrKurTable and EvrKurRefNo first.
    registerWindowOpener(QStringLiteral("TEvrKurFrm"), [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        return new TEvrKurFrm(dm->KondTR);
    });
    registerWindowOpener(QStringLiteral("IrsFatViewFrm"),
                         [](const MainCommand& c) -> QWidget* { return storedDocumentWindow(c); });
    registerWindowOpener(QStringLiteral("IrsFatCalcFrm"), [](const MainCommand& c) -> QWidget* {
        TIrsFatFrm* w = storedDocumentWindow(c);
        if (w)
            w->setAttribute(Qt::WA_DontShowOnScreen);
        return w;
    });
}
