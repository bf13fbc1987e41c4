#include "finance/ui/ChequeWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "finance/ui/CekGirisUn.h"
#include "finance/ui/SenetGirisUn.h"

namespace {

// One class per family for its eight kinds: the command's title is the kind title, its key the
// registry key of that kind's window.
template <class Window> void registerBordereauWindow(const QString& className)
{
    registerWindowOpener(className, [](const core::MainCommand& c) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new Window(core::dm->KondTR);
        w->RegistryKey = c.id;
        w->setWindowTitle(c.title);
        if (c.helpContext != 0)
            setHelpContext(w, c.helpContext);
        w->prepare();
        QObject::connect(w, &TCekGirisFrm::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        QObject::connect(w, &TCekGirisFrm::hideRequested, &formtmp(),
                         [w] { formtmp().hideWindow(w); });
        return w;
    });
}

} // namespace

void registerChequeWindows()
{
    registerBordereauWindow<TCekGirisFrm>(QStringLiteral("TCekGirisFrm"));
    registerBordereauWindow<TSenetGirisFrm>(QStringLiteral("TSenetGirisFrm"));
}
