/*
 * Ties window class names to lambdas that build the windows, and gives the login window its user
 * list. Nothing opens during registration: each lambda reads the data module and the main window
 * when it runs, so either may still be unset at this point.
 */
#include "core/ui/UserRightsOpeners.h"

#include "core/MainCommands.h"
#include "core/dmUn.h"
#include "core/ui/FDDegistirUn.h"
#include "core/ui/HakUn.h"
#include "core/ui/KulListUn.h"
#include "core/ui/KullaniciUn.h"
#include "core/ui/LogonUnit.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "core/ui/NetUn.h"

#include <QLineEdit>

void registerUserRightsOpeners()
{
    registerWindowOpener(QStringLiteral("TKullaniciFrm"),
                         [](const core::MainCommand& c) -> QWidget* {
                             UserEditorOptions options = UserEditorOptions::mainProgram();
                             // Opened modally (Ctrl+K) it cannot be hidden into the main window's
                             // list.
                             options.hideButton = c.kind == core::CommandKind::Module;
                             return TKullaniciFrm::open(options);
                         });
    registerWindowOpener(QStringLiteral("THakFrm"), [](const core::MainCommand&) -> QWidget* {
        return THakFrm::open(RightsEditorOptions::mainProgram());
    });
    registerWindowOpener(QStringLiteral("TNetFrm"), [](const core::MainCommand&) -> QWidget* {
        // Without the data module there is no transaction to hand over; the null result means that
        // no window opens.
        return core::dm ? new TNetFrm(core::dm->KondTR) : nullptr;
    });
    registerWindowOpener(QStringLiteral("TFDDegistirFrm"),
                         [](const core::MainCommand&) -> QWidget* {
                             if (!core::dm)
                                 return nullptr;
                             TFDDegistirFrm::Target target;
                             // The target holds pointers into the data module, which must
                             // therefore outlive the window using them.
                             target.companyDb = &core::dm->KondDB;
                             target.companyTr = &core::dm->KondTR;
                             target.systemTr = &core::dm->RavoSysTR;
                             // Passed as a function so that the count is taken when asked for, not
                             // when the window opens.
                             target.openModuleWindows = [] { return formtmp().count(); };
                             target.switched = [] {
                                 if (MainFrm)
                                     MainFrm->CompanyChanged();
                             };
                             // Closing the main window deletes the session row and ends the
                             // program.
                             target.sessionLost = [] {
                                 if (MainFrm)
                                     MainFrm->close();
                             };
                             return TFDDegistirFrm::open(target, MainFrm);
                         });
    TLogonFrm::userListOpener() = [](TLogonFrm& logon) {
        auto* list = new TKulListFrm(logon.service().sysTr(), &logon);
        // The list counts in the login's own counter, so failures in both windows add up, and the
        // check after the list sees them.
        list->countAttemptsIn(logon.service().attempts());
        // Capturing the login by reference holds because the list is its child and cannot outlive
        // it.
        list->onUserChosen = [&logon](const QString& name) {
            logon.EnterEdit1->setText(name);
            logon.EnterEdit2->setFocus();
        };
        // Counter and callback are set before this call, as the attempts are checked right after
        // it.
        showModal(list);
        // The last wrong password in the list ends the login as its own third failure does.
        if (logon.service().attempts().usedUp())
            logon.reject();
    };
}
