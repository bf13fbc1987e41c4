#include "stock/ui/ProductionWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "stock/ui/StdDisUrUn.h"
#include "stock/ui/StkMalRapUn.h"
#include "stock/ui/UrSevkUn.h"
#include "stock/ui/UrSonucUn.h"
#include "stock/ui/UrunUn.h"

namespace {

template <class Window> void registerModule(const QString& windowClass)
{
    registerWindowOpener(windowClass, [](const core::MainCommand&) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new Window(core::dm->KondTR);
        QObject::connect(w, &Window::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        QObject::connect(w, &Window::hideRequested, &formtmp(), [w] { formtmp().hideWindow(w); });
        return w;
    });
}

} // namespace

void registerProductionWindows()
{
    registerWindowOpener(QStringLiteral("TStkMalRapFrm"), [](const core::MainCommand&) -> QWidget* {
        if (!core::dm)
            return nullptr;
        return new TStkMalRapFrm(core::dm->KondTR);
    });
    registerModule<TUrunFrm>(QStringLiteral("TUrunFrm"));
    registerModule<TUrSevkFrm>(QStringLiteral("TUrSevkFrm"));
    registerModule<TUrSonucFrm>(QStringLiteral("TUrSonucFrm"));
    registerModule<TStdDisUrFrm>(QStringLiteral("TStdDisUrFrm"));
}
