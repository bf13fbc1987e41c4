/*
 * Starts Ravo: installs the help hook and registers the program windows before RunRavo builds the
 * main window through the callback.
 */
#include "core/ProgramVersion.h"
#include "core/dmUn.h"
#include "core/ui/HelpHook.h"
#include "core/ui/MainUn.h"
#include "core/ui/ProgramApplication.h"
#include "core/ui/ProgramStart.h"
#include "trade/ui/ProgramWindows.h"

#include <QTimer>

int main(int argc, char* argv[])
{
    if (core::printVersionIfAsked(argc, argv, "Ravo"))
        return 0;
    ProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravo"));
    TconHTMLHelp::instance().install();
    registerProgramWindows();
    const int code = RunRavo([]() -> QWidget* {
        auto* main = new TMainFrm(MainFrmDatabases::of(*core::dm));
        // The zero timer delays the launcher until the event loop runs, after the window has been
        // returned.
        if (main->launcherDue())
            QTimer::singleShot(0, main, &TMainFrm::ShowSalesPointLauncher);
        return main;
    });
    TconHTMLHelp::instance().uninstall();
    return code;
}
