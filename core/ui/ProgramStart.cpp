/*
 * Takes the program from login through the company connection to the message loop. The work date
 * is set before the first window appears, and core::dm is created before the main window. A
 * cancelled login or a failed connection returns 0 without a main window.
 */
#include "core/ui/ProgramStart.h"

#include "core/Clock.h"
#include "core/MainFrmSetup.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/Connection.h"
#include "core/ui/LogonUnit.h"
#include "core/ui/MainShell.h"
#include "core/ui/SplashUn.h"

#include <QApplication>
#include <memory>

int RunRavo(const MainWindowFactory& createMainWindow)
{
    core::session().WorkDate = core::Clock::today();

    auto splash = std::make_unique<TSplashFrm>();
    splash->showNow();
    auto* logon = new TLogonFrm;
    logon->setAttribute(Qt::WA_DeleteOnClose);
    const bool ready = logon->FormCreate();
    splash.reset();

    if (!ready || logon->exec() != QDialog::Accepted) {
        // exec() deletes a WA_DeleteOnClose dialog when it ends; a form that never ran has to be
        // deleted here.
        if (!ready)
            delete logon;
        QApplication::processEvents();
        return 0;
    }

    splash = std::make_unique<TSplashFrm>();
    splash->showNow();
    core::dm = new core::Tdm(qApp);
    core::dm->editConnection = [] { editConnectionSettings(nullptr); };
    const bool connected = core::dm->DataModuleCreate();
    splash.reset();
    if (!connected) {
        core::takeBackSessionRow();
        delete core::dm;
        QApplication::processEvents();
        return 0;
    }

    QWidget* mainWindow = createMainWindow ? createMainWindow() : new MainShell;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    const int code = QApplication::exec();
    delete core::dm;
    return code;
}
