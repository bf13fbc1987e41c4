/*
 * Starts the administration program and ends it in a fixed order. The lock comes first, then the
 * login window, which loads the link settings, then the data module, the login itself and the main
 * window with its message loop. The global dm is shared by the window openers and supplies their
 * database objects, so it has to outlive the windows they make. A held lock or an abandoned login
 * ends the run with code 0.
 */
#include "admin/ui/RavonStart.h"

#include "admin/ui/AdminLinkCfg.h"
#include "admin/ui/DevirUn.h"
#include "admin/ui/DonemUn.h"
#include "admin/ui/EvrSeriUn.h"
#include "admin/ui/FirmaTanitUn.h"
#include "admin/ui/LogonUn.h"
#include "admin/ui/MainUn.h"
#include "admin/ui/SanokTanitUn.h"
#include "admin/ui/TarihSecUn.h"
#include "admin/ui/dmUn.h"
#include "core/Clock.h"
#include "core/DateRangeRules.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/ui/HakUn.h"
#include "core/ui/KullaniciUn.h"
#include "core/ui/SplashUn.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QScreen>
#include <memory>

namespace ravon {

QString ravonLockPath()
{
    return platform::SingleInstance::lockPathFor(QStringLiteral("PROJE_MUTEX"));
}

bool claimSingleInstance(platform::SingleInstance& guard)
{
    if (guard.acquire())
        return true;
    core::ShowMsgBox(QStringLiteral("RAVO YÖNETİM ZATEN ÇALIŞIYOR !"), QStringLiteral("Dikkat"));
    return false;
}

void registerAdminWindows()
{
    // The openers read dm when a window is opened, not when they are registered, so dm must stay
    // valid while the menu can be used.
    registerAdminWindow(QStringLiteral("TFirmaTanitFrm"), [](QWidget* parent) -> QWidget* {
        return new TFirmaTanitFrm(dm->RavonTR, parent);
    });
    registerAdminWindow(QStringLiteral("TSanokTanitFrm"), [](QWidget* parent) -> QWidget* {
        return TSanokTanitFrm::open(dm->RavonDB, parent);
    });
    registerAdminWindow(QStringLiteral("TEvrSeriFrm"), [](QWidget* parent) -> QWidget* {
        return new TEvrSeriFrm(dm->RavonDB, parent);
    });
    registerAdminWindow(QStringLiteral("TTarihSecFrm"), [](QWidget* parent) -> QWidget* {
        return new TTarihSecFrm(core::customDateIniPath(core::programFolder()), parent);
    });
    registerAdminWindow(QStringLiteral("TDonemFrm"), [](QWidget* parent) -> QWidget* {
        return new TDonemFrm(dm->RavonTR, parent);
    });
    // The main program's user and rights editors, without its extras.
    registerAdminWindow(QStringLiteral("TKullaniciFrm"), [](QWidget* parent) -> QWidget* {
        return TKullaniciFrm::open(UserEditorOptions::administration(), parent);
    });
    registerAdminWindow(QStringLiteral("THakFrm"), [](QWidget* parent) -> QWidget* {
        return THakFrm::open(RightsEditorOptions::administration(), parent);
    });
    registerAdminWindow(QStringLiteral("TDevirFrm"), [](QWidget* parent) -> QWidget* {
        return new TDevirFrm(dm->RavonTR, parent);
    });
    registerAdminWindow(QStringLiteral("TConnectionEditFrm"),
                        [](QWidget* parent) -> QWidget* { return makeConnectionDialog(parent); });
}

int RunRavon(const QString& lockPath)
{
    // Declared first and so destroyed last: the lock is held until the other locals of the run are
    // gone.
    platform::SingleInstance guard(lockPath);
    if (!claimSingleInstance(guard))
        return 0;

    // The main window copies this date into its status bar when it is built, so it is set well
    // before.
    core::session().WorkDate = core::Clock::today();
    auto splash = std::make_unique<TSplashFrm>();
    splash->showNow();
    TLogonFrm logon;
    logon.editConnection = [&logon] { editAdminConnectionSettings(&logon); };
    dm = new Tdm(qApp);
    dm->editConnection = [] { editAdminConnectionSettings(nullptr); };
    // If this hook runs, the splash goes early and the reset after DataModuleCreate finds an empty
    // pointer, which is harmless.
    dm->beforeRecovery = [&splash] { splash.reset(); };
    dm->DataModuleCreate();
    splash.reset();

    // Must precede exec(): without a transaction the login button just reports that there is no
    // connection.
    logon.setTransaction(&dm->RavonTR);
    if (logon.exec() != QDialog::Accepted) {
        delete dm;
        return 0;
    }

    registerAdminWindows();
    int code = 0;
    {
        // The inner block destroys the main window and its child windows before dm is deleted,
        // because those windows work on dm's database objects.
        TMainFrm main;
        // The whole screen also where no window manager maximizes.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            main.setGeometry(screen->availableGeometry());
        main.showMaximized();
        code = QApplication::exec();
    }
    delete dm;
    return code;
}

} // namespace ravon
