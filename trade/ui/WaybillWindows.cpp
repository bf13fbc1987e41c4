/*
 * Binds four window names to factories that run later, when a command arrives. Each one checks
 * core::dm at that moment and returns null without it; otherwise it builds its window on KondTR.
 * TIrsBakiye frees itself on close, while the others are handed to tieWindowToRegistry.
 */
#include "trade/ui/WaybillWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "trade/ui/IrsBakiyeUn.h"
#include "trade/ui/KonAnalizUn.h"
#include "trade/ui/KonsinyeUn.h"
#include "trade/ui/TeslimatUn.h"

void registerWaybillWindows()
{
    // The account statement hands the account over in the variant.
    registerWindowOpener(QStringLiteral("TIrsBakiye"), [](const core::MainCommand& c) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new TIrsBakiye(core::dm->KondTR, c.variant);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    registerWindowOpener(QStringLiteral("TTeslimatFrm"), [](const core::MainCommand&) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new TTeslimatFrm(core::dm->KondTR);
        tieWindowToRegistry(w);
        return w;
    });
    registerWindowOpener(
        QStringLiteral("TKonsinyeFrm"), [](const core::MainCommand& c) -> QWidget* {
            if (!core::dm)
                return nullptr;
            // The slip kind is derived from the command's docKind, and the command's id goes
            // along, so one opener serves every kind.
            auto* w = new TKonsinyeFrm(core::dm->KondTR, trade::Consignment::slipKindOf(c.docKind),
                                       nullptr, c.id);
            // prepare() comes first, so the window is already prepared when it is tied to the
            // registry.
            w->prepare();
            tieWindowToRegistry(w);
            return w;
        });
    registerWindowOpener(QStringLiteral("TKonAnalizFrm"), [](const core::MainCommand&) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new TKonAnalizFrm(core::dm->KondTR);
        tieWindowToRegistry(w);
        return w;
    });
}
