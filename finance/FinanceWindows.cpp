/*
 * Connects the receipt, statement and account list windows to the program's commands.
 * registerFinanceDocumentWindows() stores openers by window name and gives the account list two
 * hooks, one asking whether statements are allowed and one showing them. The openers wire a
 * window's close and hide signals to the shared form registry before returning it.
 */
#include "finance/FinanceWindows.h"

#include "core/MainCommands.h"
#include "core/MainUn.h"
#include "core/ModuleOpeners.h"
#include "core/ModuleRegistry.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "finance/CariHrkUn.h"
#include "finance/CariListUn.h"
#include "finance/MakbuzUn.h"

TMakbuzFrm* openReceiptWindow(Transaction& tr, const MainCommand& c)
{
    auto* w = new TMakbuzFrm(tr);
    // A command without its own document kind uses its title as the kind.
    w->DocKind = c.docKind.isEmpty() ? c.title : c.docKind;
    w->RegistryKey = c.id;
    if (c.variant > 0)
        w->PresetCariRefNo = c.variant;
    QObject::connect(w, &TMakbuzFrm::moduleClosed, &formtmp(),
                     [](const QString& key) { formtmp().unregister(key); });
    // w can be captured because the connection goes when w, its sender, is destroyed.
    QObject::connect(w, &TMakbuzFrm::hideRequested, &formtmp(), [w] { formtmp().hideWindow(w); });
    return w;
}

void showAccountStatement(Transaction& tr, int cariRefNo, QWidget* parent)
{
    // The account's own currency is chosen before the instance becomes unregistered.
    TCariHrk w(tr, parent);
    w.setAccount(cariRefNo);
    w.CalcCariStatement();
    w.setUnregisteredInstance();
    // exec() blocks until the window is closed, so w can live on the stack.
    w.exec();
}

void registerFinanceDocumentWindows()
{
    registerWindowOpener(QStringLiteral("TCariHrk"), [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        auto* w = new TCariHrk(dm->KondTR);
        QObject::connect(w, &TCariHrk::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        QObject::connect(w, &TCariHrk::hideRequested, &formtmp(), [w] { formtmp().hideWindow(w); });
        return w;
    });
    // Menu commands and the statement's new-document items; a command from the statement
    // carries the account to preset in its variant.
    registerWindowOpener(QStringLiteral("TMakbuzFrm"), [](const MainCommand& c) -> QWidget* {
        return dm ? openReceiptWindow(dm->KondTR, c) : nullptr;
    });
    TCariListFrm::StatementAllowed = [] {
        // The command is looked up and the session read at each call, so a change of user or
        // rights counts at once; an unknown command means not allowed.
        const MainCommand* statement = findCommand(QStringLiteral("CariHrk"));
        return statement && commandAllowed(*statement, session().UserName, session().RightsList);
    };
    TCariListFrm::OpenStatement = showAccountStatement;
}
