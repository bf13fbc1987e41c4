#include "trade/ui/TradeWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "finance/ui/DocumentRatesOpener.h"
#include "trade/IrsFatStore.h"
#include "trade/ui/EvrKurUn.h"
#include "trade/ui/IrsFatUn.h"

namespace {

// A viewer or calculator instance: never registered, so closing it leaves the module
// window of the same kind alone.
TIrsFatFrm* storedDocumentWindow(const core::MainCommand& c)
{
    if (!core::dm)
        return nullptr;
    const auto header = trade::IrsFatStore::load(core::dm->KondTR, c.variant);
    if (!header)
        return nullptr;
    const QString kind = c.docKind.isEmpty() ? header->TIPI : c.docKind;
    auto* w = new TIrsFatFrm(core::dm->KondTR, TIrsFatFrm::Options{trade::windowKindOf(kind)});
    w->prepare();
    w->openDocument(c.variant);
    return w;
}

} // namespace

void registerTradeWindows()
{
    registerWindowOpener(QStringLiteral("TIrsFatFrm"), [](const core::MainCommand& c) -> QWidget* {
        if (!core::dm)
            return nullptr;
        TIrsFatFrm::Options options;
        options.docKind = trade::windowKindOf(c.docKind);
        options.quickSale = c.id == QLatin1String("HSatFrm");
        // The account statement's "Satış Faturası" hands its account over in the variant.
        if (c.variant > 0)
            options.presetCariRefNo = c.variant;
        options.registryKey = c.id;
        auto* w = new TIrsFatFrm(core::dm->KondTR, options);
        w->setWindowTitle(c.title);
        QObject::connect(w, &TIrsFatFrm::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        QObject::connect(w, &TIrsFatFrm::hideRequested, &formtmp(),
                         [w] { formtmp().hideWindow(w); });
        return w;
    });
    // The document-rate dialog of the windows outside trade (receipts, vouchers, bordereaux),
    // owned by the window whose document it shows.
    documentRatesOpener() = [](QWidget* opener, db::Transaction& tr, const QString& table,
                               int refNo) {
        TEvrKurFrm rates(tr, table, refNo, opener);
        rates.exec();
    };
    registerWindowOpener(
        QStringLiteral("IrsFatViewFrm"),
        [](const core::MainCommand& c) -> QWidget* { return storedDocumentWindow(c); });
    registerWindowOpener(QStringLiteral("IrsFatCalcFrm"),
                         [](const core::MainCommand& c) -> QWidget* {
                             TIrsFatFrm* w = storedDocumentWindow(c);
                             if (w)
                                 w->setAttribute(Qt::WA_DontShowOnScreen);
                             return w;
                         });
}
