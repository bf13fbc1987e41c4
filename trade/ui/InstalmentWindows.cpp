#include "trade/ui/InstalmentWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "finance/ui/TakTahUn.h"
#include "trade/ui/TakSatisUn.h"

namespace {

template <class Window> void tieToRegistry(Window* w)
{
    QObject::connect(w, &Window::moduleClosed, &formtmp(),
                     [](const QString& key) { formtmp().unregister(key); });
    QObject::connect(w, &Window::hideRequested, &formtmp(), [w] { formtmp().hideWindow(w); });
}

} // namespace

void registerInstalmentWindows()
{
    registerWindowOpener(QStringLiteral("TTakSatisFrm"),
                         [](const core::MainCommand& c) -> QWidget* {
                             if (!core::dm)
                                 return nullptr;
                             auto* w = new TTakSatisFrm(core::dm->KondTR);
                             w->RegistryKey = c.id.isEmpty() ? QStringLiteral("TakSatisFrm") : c.id;
                             tieToRegistry(w);
                             return w;
                         });
    registerWindowOpener(QStringLiteral("TTakTahFrm"), [](const core::MainCommand& c) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new TTakTahFrm(core::dm->KondTR, nullptr, c.variant > 0 ? c.variant : 0);
        w->RegistryKey = c.id.isEmpty() ? QStringLiteral("TakTahFrm") : c.id;
        tieToRegistry(w);
        return w;
    });
}
