#include "finance/ui/FinanceWindows.h"

#include "core/MainCommands.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "finance/ui/CariHrkUn.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/DekontUn.h"
#include "finance/ui/KKTahsilatUn.h"
#include "finance/ui/MakbuzUn.h"
#include "finance/ui/PosMakUn.h"

namespace {

// The registry drops the window's row when it closes and hides it on request.
template <class Window> void tieToRegistry(Window* w)
{
    QObject::connect(w, &Window::moduleClosed, &formtmp(),
                     [](const QString& key) { formtmp().unregister(key); });
    QObject::connect(w, &Window::hideRequested, &formtmp(), [w] { formtmp().hideWindow(w); });
}

} // namespace

TMakbuzFrm* openReceiptWindow(Transaction& tr, const MainCommand& c)
{
    TMakbuzFrm::Options options;
    options.docKind = c.docKind.isEmpty() ? c.title : c.docKind;
    if (c.variant > 0)
        options.presetCariRefNo = c.variant;
    options.presetCurrencyRefNo = c.presetCurrency;
    options.registryKey = c.id;
    auto* w = new TMakbuzFrm(tr, options);
    tieToRegistry(w);
    return w;
}

void showAccountStatement(Transaction& tr, int cariRefNo, QWidget* parent)
{
    // The account's own currency is chosen before the instance becomes unregistered.
    TCariHrk w(tr, parent);
    w.setAccount(cariRefNo);
    w.CalcCariStatement();
    w.setUnregisteredInstance();
    w.exec();
}

void registerFinanceDocumentWindows()
{
    registerWindowOpener(QStringLiteral("TCariHrk"), [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        auto* w = new TCariHrk(dm->KondTR);
        tieToRegistry(w);
        return w;
    });
    // Menu commands and the statement's new-document items; a command from the statement
    // carries the account to preset in its variant.
    registerWindowOpener(QStringLiteral("TMakbuzFrm"), [](const MainCommand& c) -> QWidget* {
        return dm ? openReceiptWindow(dm->KondTR, c) : nullptr;
    });
    TCariListFrm::StatementAllowed = [] {
        const MainCommand* statement = findCommand(QStringLiteral("CariHrk"));
        return statement && commandAllowed(*statement, session().UserName, session().RightsList);
    };
    TCariListFrm::OpenStatement = showAccountStatement;

    registerWindowOpener(QStringLiteral("TDekontFrm"), [](const MainCommand& c) -> QWidget* {
        if (!dm)
            return nullptr;
        TDekontFrm::Options options;
        options.docKind = c.docKind;
        options.registryKey = c.id;
        auto* w = new TDekontFrm(dm->KondTR, options);
        w->prepare();
        tieToRegistry(w);
        return w;
    });
    registerWindowOpener(QStringLiteral("TKKTahsilatFrm"), [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        auto* w = new TKKTahsilatFrm(dm->KondTR);
        w->prepare();
        tieToRegistry(w);
        return w;
    });
    registerWindowOpener(QStringLiteral("TPosMakFrm"), [](const MainCommand&) -> QWidget* {
        if (!dm)
            return nullptr;
        auto* w = new TPosMakFrm(dm->KondTR);
        if (!w->prepare()) {
            delete w;
            return nullptr;
        }
        tieToRegistry(w);
        return w;
    });
}
