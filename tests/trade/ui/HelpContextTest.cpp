// F1 in the program's real windows asks the help for each window's own context number: the
// windows opened as the program opens them, the key sent to the control that has the focus.
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/Connection.h"
#include "core/ui/HakUn.h"
#include "core/ui/HelpHook.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleRegistry.h"
#include "finance/ui/GDvzKurGirUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/ui/TradeWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Fixture that swaps the help viewer for a recorder: each call the hook would pass to the viewer
// lands in `calls`, and pressF1 reads the context number back from there. The hook is a shared
// instance, while the recorder lambda points into this fixture, so TearDown has to replace it
// before the fixture goes.
class HelpContexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = QDate(2026, 12, 14);
        core::session().FirmRefNo = 1;
        core::session().UserName = QStringLiteral("ADMIN");
        core::setProgramFolder(folder.path());
        hook.install();
        hook.setViewer([this](const QString&, const HelpViewerCall& call) {
            calls.push_back(call);
            return true;
        });
    }
    void TearDown() override
    {
        hook.setViewer({});
        hook.uninstall();
        // Finds rows only when the test left early through an ASSERT; a full run has already
        // deleted its windows and cleared the registry.
        for (const ModuleRegistry::Row& row : formtmp().rows())
            delete row.window.data();
        formtmp().clear();
        // The pointer was set to a local of the test body, which no longer exists at this point.
        core::dm = nullptr;
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // The context number F1 in the window asks for; 0 when it asks for none.
    int pressF1(QWidget* window)
    {
        // Starting from an empty list makes the size check below count this key press alone.
        calls.clear();
        window->show();
        // A window without a focus widget gets the key itself. sendEvent delivers synchronously,
        // so `calls` is complete on the next line.
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(target, &f1);
        // Two calls for one key also give 0, which fails every case since no expected context is
        // 0.
        if (calls.size() != 1 || calls[0].command != HelpViewerCommand::DisplayContext)
            return 0;
        return int(calls[0].data);
    }

    QTemporaryDir folder;
    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox box;
    TconHTMLHelp& hook = TconHTMLHelp::instance();
    std::vector<HelpViewerCall> calls;
};

} // namespace

TEST_F(HelpContexts, EveryWindowAsksForItsOwnContext)
{
    // The main window and its module windows, over the program's own data module.
    registerTradeWindows();
    // Declared before the main window, so it is destroyed after it.
    core::Tdm data;
    data.KondDB.attach(db.params());
    data.RavoSysDB.attach(sys.params());
    core::dm = &data;
    TMainFrm main(MainFrmDatabases::of(data));

    struct Case
    {
        const char* window;
        std::function<QWidget*()> open;
        int context;
    };
    // Builds an opener that runs the command and then looks its window up in the registry under
    // the same key. A command that registers no window is caught by the null check in the loop.
    auto command = [&main](const char* key) {
        return [&main, key]() -> QWidget* {
            main.RunCommand(QString::fromLatin1(key));
            return formtmp().window(QString::fromLatin1(key));
        };
    };
    std::vector<std::unique_ptr<QWidget>> own;
    auto keep = [&own](QWidget* w) {
        own.emplace_back(w);
        return w;
    };
    const std::vector<Case> cases{
        {"Bağlantı bilgileri", [&] { return keep(new TConnectionEditFrm); }, 1009},
        {"Güvenlik Ayarları",
         [&]() -> QWidget* {
             RightsEditorOptions options;
             options.connect = [this](db::Database& d) { d.attach(sys.params()); };
             return keep(THakFrm::open(options));
         },
         1010},
        {"Günlük Döviz Kurları Giriş", [&] { return keep(new TGDvzKurGirFrm(db.tr())); }, 1007},
        {"Alış İrsaliyesi", command("AlIrsFrm"), 1028},
        {"Alış Faturası", command("AlFatFrm"), 1029},
        {"Satış İrsaliyesi", command("SatIrsFrm"), 1032},
        {"Satış Faturası", command("SatFatFrm"), 1033},
        {"Hızlı Satış", command("HSatFrm"), 1034},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = c.open();
        ASSERT_NE(w, nullptr) << box.texts().join('\n').toStdString();
        EXPECT_EQ(pressF1(w), c.context);
        w->hide();
    }
    EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join('\n').toStdString();
    // Both kinds of windows, those kept here and those in the registry, are deleted while the main
    // window and the data module still exist; in TearDown both would be gone.
    own.clear();
    for (const ModuleRegistry::Row& row : formtmp().rows())
        delete row.window.data();
    formtmp().clear();
}
