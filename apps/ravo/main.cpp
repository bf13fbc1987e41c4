#include "core/CoreOpeners.h"
#include "core/HelpHook.h"
#include "core/MainUn.h"
#include "core/ProgramStart.h"
#include "core/dmUn.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravo"));
    TconHTMLHelp::instance().install();
    // The folders that own module windows register their openers here as they arrive.
    registerCoreWindowOpeners();
    const int code = RunRavo([]() -> QWidget* {
        auto* main = new TMainFrm(MainFrmDatabases::of(*dm));
        if (main->launcherDue())
            QTimer::singleShot(0, main, &TMainFrm::ShowSalesPointLauncher);
        return main;
    });
    TconHTMLHelp::instance().uninstall();
    return code;
}
