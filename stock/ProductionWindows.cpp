/*
 * Registers an opener for each production window class, so a window can be created from its class
 * name. An opener returns nullptr while dm is not set.
 */
#include "stock/ProductionWindows.h"

#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/ModuleRegistry.h"
#include "core/dmUn.h"
#include "stock/StdDisUrUn.h"
#include "stock/StkMalRapUn.h"
#include "stock/UrSevkUn.h"
#include "stock/UrSonucUn.h"
#include "stock/UrunUn.h"

namespace {

template <class Window> void registerModule(const QString& windowClass)
{
    registerWindowOpener(windowClass, [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        auto* w = new Window(dm->KondTR);
        // The window's signals keep formtmp() in step: closing drops its key, a hide request hides
        // it. With formtmp() as context, Qt ends the connections when either side is destroyed.
        QObject::connect(w, &Window::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        QObject::connect(w, &Window::hideRequested, &formtmp(), [w] { formtmp().hideWindow(w); });
        return w;
    });
}

} // namespace

void registerProductionWindows()
{
    // Registered by hand, without the close and hide connections that registerModule makes.
    registerWindowOpener(QStringLiteral("TStkMalRapFrm"), [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        return new TStkMalRapFrm(dm->KondTR);
    });
    registerModule<TUrunFrm>(QStringLiteral("TUrunFrm"));
    registerModule<TUrSevkFrm>(QStringLiteral("TUrSevkFrm"));
    registerModule<TUrSonucFrm>(QStringLiteral("TUrSonucFrm"));
    registerModule<TStdDisUrFrm>(QStringLiteral("TStdDisUrFrm"));
}
