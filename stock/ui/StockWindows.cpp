#include "stock/ui/StockWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "stock/ui/DepoHrkUn.h"
#include "stock/ui/UrunTakipUn.h"

namespace {

// The command table keeps each command's kind as its text (core knows no stock kinds): read
// once here. A text that is no warehouse slip opens an entry, as the window always has.
stock::DocKind slipKindOf(const QString& text)
{
    const std::optional<stock::DocKind> kind = stock::docKindOf(text);
    return kind && depohrk::isSlipKind(*kind) ? *kind : stock::DocKind::DepoGiris;
}

} // namespace

void registerStockDocumentWindows()
{
    registerWindowOpener(QStringLiteral("TDepoHrkFrm"), [](const core::MainCommand& c) -> QWidget* {
        if (!core::dm)
            return nullptr;
        TDepoHrkFrm::Options options;
        options.docKind = slipKindOf(c.docKind);
        options.registryKey = c.id;
        auto* w = new TDepoHrkFrm(core::dm->KondTR, options);
        w->prepare();
        QObject::connect(w, &TDepoHrkFrm::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        QObject::connect(w, &TDepoHrkFrm::hideRequested, &formtmp(),
                         [w] { formtmp().hideWindow(w); });
        return w;
    });
    // The stored document of the key in variant, of the kind in docKind, as a modal viewer:
    // never registered, so closing it leaves the menu's window alone.
    registerWindowOpener(
        QStringLiteral("DepoHrkViewFrm"), [](const core::MainCommand& c) -> QWidget* {
            if (!core::dm)
                return nullptr;
            auto* w = new TDepoHrkFrm(core::dm->KondTR,
                                      TDepoHrkFrm::Options{slipKindOf(c.docKind), true});
            w->prepare();
            if (!w->openDocument(c.variant)) {
                delete w;
                return nullptr;
            }
            w->setWindowModality(Qt::ApplicationModal);
            return w;
        });
    registerWindowOpener(QStringLiteral("TUrunTakipFrm"), [](const core::MainCommand&) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new TUrunTakipFrm(core::dm->KondTR);
        QObject::connect(w, &TUrunTakipFrm::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        QObject::connect(w, &TUrunTakipFrm::hideRequested, &formtmp(),
                         [w] { formtmp().hideWindow(w); });
        return w;
    });
}
