/*
 * Registers two window openers, and both give back null while core::dm does not exist, since the
 * windows work on its KondTR transaction.
 */
#include "finance/ui/AnalysisWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "finance/ui/BeklenenUn.h"
#include "finance/ui/CariRapUn.h"

void registerAccountAnalysisWindows()
{
    registerWindowOpener(QStringLiteral("TCariRapFrm"), [](const core::MainCommand& c) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new TCariRapFrm(core::dm->KondTR, nullptr, c.id);
        // The window has no parent and is tied to the registry before the caller gets it.
        tieWindowToRegistry(w);
        return w;
    });
    registerWindowOpener(
        QStringLiteral("TBeklenenFrm"), [](const core::MainCommand& c) -> QWidget* {
            if (!core::dm)
                return nullptr;
            // A variant other than ExpectedPayments becomes ExpectedCollections, so the dialog
            // gets one of two modes.
            return new TBeklenenFrm(core::dm->KondTR, c.variant == finance::ExpectedPayments
                                                          ? finance::ExpectedPayments
                                                          : finance::ExpectedCollections);
        });
}
