// Every command of the main window's command table, run as ADMIN and as a clerk with two
// rights: each ends in a window, the rights message, or a message that says what happened;
// none does nothing. The clerk's commands outside the rights only say the rights message.
#include "ProgramFixture.h"
#include "core/DocumentSeries.h"
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"
#include "trade/ui/ProgramWindows.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QDate kDay(2026, 12, 14);

const QString kRightsMessage =
    QStringLiteral("BU MODÜLÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN SİSTEM YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ.");

// What one command did.
struct Outcome
{
    QStringList windows;  // module or modal windows that showed
    QStringList messages; // message box texts
};

class CommandWalk : public ProgramFixture
{
protected:
    void SetUp() override
    {
        core::Session& s = startSession(kDay);
        db::Transaction& tr = db.tr();
        s.CompanySettings.DEFDEPO = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        trade_build::account(tr, QStringLiteral("ALICI"), 1);
        const int kdv = trade_build::vatRate(tr, 20);
        trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        tr.commitRetaining();
        attachProgram();
    }
    void TearDown() override
    {
        main.reset();
        closeModules();
        endSession();
    }

    void openMain(const QString& user, const QList<int>& rights)
    {
        core::Session& s = core::session();
        s.UserName = user;
        s.RightsList.fill(-1);
        for (int i = 0; i < rights.size(); ++i)
            s.RightsList[i] = rights[i];
        main = std::make_unique<TMainFrm>(MainFrmDatabases::of(data));
        main->show();
    }

    // Runs the command with every question answered No and every modal window closed again.
    Outcome run(const core::MainCommand& c)
    {
        Outcome o;
        ScriptedMessageBox box;
        for (int i = 0; i < 20; ++i)
            box.answer(core::mrNo);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&o] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            o.windows << (modal->objectName().isEmpty()
                              ? QString::fromLatin1(modal->metaObject()->className())
                              : modal->objectName());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer.start(20);
        main->RunCommand(c.id);
        timer.stop();
        if (QWidget* w = formtmp().window(c.id))
            o.windows << QString::fromLatin1(w->metaObject()->className());
        o.messages = box.texts();
        closeModules();
        return o;
    }

    // The commands a walk runs: the window commands and "About"; exit, help, the calculator
    // and the launcher leave the program or the test's screen.
    static QList<core::MainCommand> walked()
    {
        QList<core::MainCommand> list;
        for (const core::MainCommand& c : core::mainCommands())
            if (c.kind != core::CommandKind::Action || c.id == QLatin1String("About"))
                list << c;
        return list;
    }

    std::unique_ptr<TMainFrm> main;
};

std::string describe(const core::MainCommand& c, const Outcome& o)
{
    return (c.id + QStringLiteral(": windows [") + o.windows.join(u',') +
            QStringLiteral("] messages [") + o.messages.join(u'|') + u']')
        .toStdString();
}

} // namespace

TEST_F(CommandWalk, AdminReachesAWindowOrAnHonestMessageWithEveryCommand)
{
    openMain(QStringLiteral("ADMIN"), {});
    int windows = 0;
    for (const core::MainCommand& c : walked()) {
        const Outcome o = run(c);
        EXPECT_FALSE(o.windows.isEmpty() && o.messages.isEmpty()) << describe(c, o);
        EXPECT_FALSE(o.messages.contains(kRightsMessage)) << describe(c, o);
        for (const QString& m : o.messages)
            EXPECT_FALSE(m.trimmed().isEmpty()) << describe(c, o);
        if (!o.windows.isEmpty())
            ++windows;
    }
    // Nearly every command has its window in this program.
    EXPECT_GE(windows, walked().size() * 9 / 10);
}

TEST_F(CommandWalk, AClerkWithTwoRightsIsRefusedEverythingElse)
{
    // The first gated command's group and item: the clerk's two rights.
    int gate = 0;
    for (const core::MainCommand& c : walked())
        if (c.gate > 0 && gate == 0)
            gate = c.gate;
    ASSERT_GT(gate, 9);
    openMain(QStringLiteral("AYŞE"), {gate / 10, gate});
    int allowed = 0, refused = 0;
    for (const core::MainCommand& c : walked()) {
        const Outcome o = run(c);
        if (c.gate == 0 || c.gate == gate) {
            ++allowed;
            EXPECT_FALSE(o.windows.isEmpty() && o.messages.isEmpty()) << describe(c, o);
            EXPECT_FALSE(o.messages.contains(kRightsMessage)) << describe(c, o);
        } else {
            ++refused;
            EXPECT_TRUE(o.windows.isEmpty()) << describe(c, o);
            EXPECT_EQ(o.messages, QStringList{kRightsMessage}) << describe(c, o);
        }
    }
    EXPECT_GT(allowed, 1);
    EXPECT_GT(refused, 10);
}
