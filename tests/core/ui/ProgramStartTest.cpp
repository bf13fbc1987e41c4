#include "core/ui/ProgramStart.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/LogonUnit.h"
#include "core/ui/MainShell.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

template <typename T> T* visibleWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<T*>(w); typed && typed->isVisible())
            return typed;
    return nullptr;
}

int sessionRows(const TestInstallation& inst)
{
    DirectDatabase sys(inst.demo().systemDatabase);
    return db::Query::scalar(sys.tr, QStringLiteral("select count(*) from PRGSTATUS")).toInt();
}

// Calls step every few milliseconds while the program runs its own event loops.
class Driver
{
public:
    explicit Driver(std::function<bool()> step)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, step] {
            if (step())
                timer_.stop();
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

} // namespace

TEST(ProgramStart, AdminLogsInToTheMainWindowAndClosingItEndsTheSession)
{
    TestInstallation inst;
    ScriptedMessageBox box;
    bool loggedIn = false;
    QString title;
    int rowsWhileOpen = -1;
    Driver driver([&] {
        if (auto* logon = visibleWindow<TLogonFrm>(); logon && !loggedIn) {
            logon->EnterEdit2->setText(TestInstallation::adminPassword());
            loggedIn = true;
            logon->BitBtn1->click();
            return false;
        }
        if (auto* shell = visibleWindow<MainShell>()) {
            title = shell->windowTitle();
            rowsWhileOpen = sessionRows(inst);
            shell->close();
            return true;
        }
        return false;
    });

    EXPECT_EQ(RunRavo(), 0);
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(title, QStringLiteral("R.A.V.O. Ravo <ÖRNEK FİRMA>"));
    EXPECT_EQ(rowsWhileOpen, 1);
    EXPECT_EQ(sessionRows(inst), 0);
    EXPECT_EQ(core::session().CurrentPeriod, TestInstallation::period());
    EXPECT_EQ(core::dm, nullptr);
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST(ProgramStart, CancellingTheLoginEndsWithoutASession)
{
    TestInstallation inst;
    ScriptedMessageBox box;
    Driver driver([&] {
        if (auto* logon = visibleWindow<TLogonFrm>()) {
            logon->BitBtn2->click();
            return true;
        }
        return false;
    });
    EXPECT_EQ(RunRavo(), 0);
    EXPECT_EQ(visibleWindow<MainShell>(), nullptr);
    EXPECT_EQ(sessionRows(inst), 0);
    EXPECT_EQ(core::dm, nullptr);
}
