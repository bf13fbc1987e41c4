#include "finance/FinanceWindows.h"

#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/ModuleRegistry.h"
#include "core/dmUn.h"
#include "finance/DekontUn.h"
#include "finance/KKTahsilatUn.h"
#include "finance/PosMakUn.h"

namespace {

// The registry drops the window's row when it closes and hides it on request.
template <class Window> void tieToRegistry(Window* w)
{
    QObject::connect(w, &Window::moduleClosed, &formtmp(),
                     [](const QString& key) { formtmp().unregister(key); });
    QObject::connect(w, &Window::hideRequested, &formtmp(), [w] { formtmp().hideWindow(w); });
}

} // namespace

void registerFinanceDocumentWindows()
{
    registerWindowOpener(QStringLiteral("TDekontFrm"), [](const MainCommand& c) -> QWidget* {
        if (!dm)
            return nullptr;
        auto* w = new TDekontFrm(dm->KondTR);
        w->DocKind = c.docKind;
        w->RegistryKey = c.id;
        w->prepare();
        tieToRegistry(w);
        return w;
    });
    registerWindowOpener(QStringLiteral("TKKTahsilatFrm"), [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        auto* w = new TKKTahsilatFrm(dm->KondTR);
        w->prepare();
        tieToRegistry(w);
        return w;
    });
    registerWindowOpener(QStringLiteral("TPosMakFrm"), [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        auto* w = new TPosMakFrm(dm->KondTR);
        if (!w->prepare()) {
            delete w;
            return nullptr;
        }
        tieToRegistry(w);
        return w;
    });
}
