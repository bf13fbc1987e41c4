#pragma once
// The opener of a module window that needs nothing but the company database: the window is made
// on the company transaction and the registry follows it (its row goes when it closes, it hides
// into the main window's list on request).
#include "core/dmUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"

template <class Window> void registerCompanyModule(const QString& windowClass)
{
    registerWindowOpener(windowClass, [](const core::MainCommand&) -> QWidget* {
        if (!core::dm)
            return nullptr;
        auto* w = new Window(core::dm->KondTR);
        tieWindowToRegistry(w);
        return w;
    });
}
