/*
 * Registers, under each window's class name, a function that builds the window on demand.
 * Registration itself creates no window and needs no database: dm is looked at when an opener
 * runs, so registerExpenseWindows() may be called before dm is set. Eight windows share one
 * template that also ties them to formtmp(), while the last two have openers of their own.
 */
#include "expense/ExpenseWindows.h"

#include "core/MainCommands.h"
#include "core/ModuleOpeners.h"
#include "core/ModuleRegistry.h"
#include "core/dmUn.h"
#include "expense/GidOdFisUn.h"
#include "expense/GiderAlacakUn.h"
#include "expense/GiderHrkUn.h"
#include "expense/GiderTanitUn.h"
#include "expense/GidereVirmanUn.h"
#include "expense/KasaRapUn.h"
#include "expense/PerBarkodUn.h"
#include "expense/PerCiroUn.h"
#include "expense/PerTakipUn.h"
#include "finance/SalesPointChoices.h"

namespace {

// A module window on the company database that gives up its registry row when it closes and
// can be hidden into the main window's list.
template <class Window> void registerExpenseWindow(const QString& windowClass)
{
    registerWindowOpener(windowClass, [](const MainCommand& c) -> QWidget* {
        // Without dm there is no transaction to build on, so the opener answers null instead of a
        // window.
        if (!dm)
            return nullptr;
        auto* w = new Window(dm->KondTR);
        w->RegistryKey = c.id;
        QObject::connect(w, &Window::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        // w is the sender and formtmp() the context, so Qt drops the connection when either is
        // destroyed and the lambda cannot run on a dead w.
        QObject::connect(w, &Window::hideRequested, &formtmp(), [w] { formtmp().hideWindow(w); });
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
    // companySalesPoints() is called at each opening, not once at registration.
    registerWindowOpener(QStringLiteral("TKasaRapFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new TKasaRapFrm(dm->KondTR, companySalesPoints()) : nullptr;
    });
    registerWindowOpener(QStringLiteral("TPerCiroFrm"), [](const MainCommand&) -> QWidget* {
        return dm ? new TPerCiroFrm(dm->KondTR) : nullptr;
    });
}
