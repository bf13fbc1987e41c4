#include "core/CoreOpeners.h"
#include "core/HelpHook.h"
#include "core/MainCommands.h"
#include "core/MainUn.h"
#include "core/ModuleOpeners.h"
#include "core/ModuleRegistry.h"
#include "core/ProgramStart.h"
#include "core/dmUn.h"
#include "finance/CariParamUn.h"
#include "finance/CariTanitUn.h"
#include "finance/GDvzKurGirUn.h"
#include "stock/DepoUn.h"
#include "stock/SatFiyatUn.h"
#include "stock/StkListUn.h"
#include "stock/StkParamUn.h"
#include "stock/StockWindows.h"
#include "stock/StokTanitUn.h"
#include "trade/TradeWindows.h"

#include <QApplication>
#include <QTimer>

namespace {

// A module window of the company database that tells when it gives up its registry row and
// when it wants to be hidden into the main window's list.
template <class Window> void registerCompanyWindow(const QString& windowClass)
{
    registerWindowOpener(windowClass, [](const MainCommand&) -> QWidget* {
        auto* window = new Window(dm->KondTR);
        QObject::connect(window, &Window::moduleClosed, &formtmp(),
                         [](const QString& key) { formtmp().unregister(key); });
        QObject::connect(window, &Window::hideRequested, &formtmp(),
                         [window] { formtmp().hideWindow(window); });
        return window;
    });
}

// The windows of each folder, as they arrive; a command without one says that its module
// is not in this version.
void registerWindowOpeners()
{
    registerCoreWindowOpeners();
    registerCompanyWindow<TCariParamFrm>(QStringLiteral("TCariParamFrm"));
    registerCompanyWindow<TCariTanitFrm>(QStringLiteral("TCariTanitFrm"));
    registerCompanyWindow<TGDvzKurGirFrm>(QStringLiteral("TGDvzKurGirFrm"));
    registerCompanyWindow<TSatFiyatFrm>(QStringLiteral("TSatFiyatFrm"));
    registerTradeWindows();
    registerCompanyWindow<TStkParamFrm>(QStringLiteral("TStkParamFrm"));
    registerCompanyWindow<TDepoFrm>(QStringLiteral("TDepoFrm"));
    registerCompanyWindow<TStokTanitFrm>(QStringLiteral("TStokTanitFrm"));
    registerStockDocumentWindows();
    registerWindowOpener(QStringLiteral("TStkListFrm"), [](const MainCommand&) -> QWidget* {
        return new TStkListFrm(dm->KondTR);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravo"));
    TconHTMLHelp::instance().install();
    registerWindowOpeners();
    const int code = RunRavo([]() -> QWidget* {
        auto* main = new TMainFrm(MainFrmDatabases::of(*dm));
        if (main->launcherDue())
            QTimer::singleShot(0, main, &TMainFrm::ShowSalesPointLauncher);
        return main;
    });
    TconHTMLHelp::instance().uninstall();
    return code;
}
