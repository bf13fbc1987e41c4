/*
 * Connects window class names to the functions that open them. Most windows go through the
 * template, which hands them the command's id as registry key and ties them to the registry; the
 * last two are built without either. Each opener returns null while core::dm is not set.
 */
#include "expense/ui/ExpenseWindows.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "expense/ui/GidOdFisUn.h"
#include "expense/ui/GiderAlacakUn.h"
#include "expense/ui/GiderHrkUn.h"
#include "expense/ui/GiderTanitUn.h"
#include "expense/ui/GidereVirmanUn.h"
#include "expense/ui/KasaRapUn.h"
#include "expense/ui/PerBarkodUn.h"
#include "expense/ui/PerCiroUn.h"
#include "expense/ui/PerTakipUn.h"
#include "finance/ui/SalesPointChoices.h"

namespace {

// A module window on the company database that gives up its registry row when it closes and
// can be hidden into the main window's list.
template <class Window> void registerExpenseWindow(const QString& windowClass)
{
    // Window must have a constructor taking the transaction, a parent and the registry key.
    // Nothing is captured, as the class is fixed by the template argument.
    registerWindowOpener(windowClass, [](const core::MainCommand& c) -> QWidget* {
        // Tested when the window is opened, so registration itself may run before core::dm exists.
        if (!core::dm)
            return nullptr;
        auto* w = new Window(core::dm->KondTR, nullptr, c.id);
        tieWindowToRegistry(w);
        return w;
    });
}

} // namespace

void registerExpenseWindows()
{
    registerExpenseWindow<TGiderTanitFrm>(QStringLiteral("TGiderTanitFrm"));
    registerExpenseWindow<TGiderAlacakFrm>(QStringLiteral("TGiderAlacakFrm"));
    registerExpenseWindow<TGidOdFisFrm>(QStringLiteral("TGidOdFisFrm"));
    registerExpenseWindow<TGidBorcFrm>(QStringLiteral("TGidBorcFrm"));
    registerExpenseWindow<TGiderHrkFrm>(QStringLiteral("TGiderHrkFrm"));
    registerExpenseWindow<TGidereVirmanFrm>(QStringLiteral("TGidereVirmanFrm"));
    registerExpenseWindow<TPerBarkodFrm>(QStringLiteral("TPerBarkodFrm"));
    registerExpenseWindow<TPerTakipFrm>(QStringLiteral("TPerTakipFrm"));
    // The sales points are fetched anew at each opening, and only when core::dm is set.
    registerWindowOpener(QStringLiteral("TKasaRapFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new TKasaRapFrm(core::dm->KondTR, companySalesPoints()) : nullptr;
    });
    registerWindowOpener(QStringLiteral("TPerCiroFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new TPerCiroFrm(core::dm->KondTR) : nullptr;
    });
}
