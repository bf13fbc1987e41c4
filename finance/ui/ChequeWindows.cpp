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
// registry key of that kind's window; a command from the statement carries the account to
// preset in its variant.
void registerBordereauWindow(const QString& className, finance::portfolio::Family family)
{
    registerWindowOpener(className, [family](const core::MainCommand& c) -> QWidget* {
        if (!core::dm)
            return nullptr;
        const int preset = c.variant > 0 ? c.variant : 0;
        TCekGirisFrm* w = family == finance::portfolio::Family::Note
                              ? new TSenetGirisFrm(core::dm->KondTR, nullptr, c.id, preset)
                              : new TCekGirisFrm(core::dm->KondTR, nullptr, c.id, family, preset);
        w->setWindowTitle(c.title);
        if (c.helpContext != 0)
            setHelpContext(w, c.helpContext);
        w->prepare();
        tieWindowToRegistry(w);
        return w;
    });
}

} // namespace

void registerChequeWindows()
{
    registerBordereauWindow(QStringLiteral("TCekGirisFrm"), finance::portfolio::Family::Cheque);
    registerBordereauWindow(QStringLiteral("TSenetGirisFrm"), finance::portfolio::Family::Note);
}
