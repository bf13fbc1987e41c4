#include "core/ui/ProgramStart.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/LogonUnit.h"
#include "core/ui/MainShell.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QFile>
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

// A login that went through, then a company database the program cannot open: the clerk says
// no to mending the connection and the program ends before its main window. Its session row
// goes with it, or a year-end would wait for a clerk who is not there.
TEST(ProgramStart, AStartEndingBeforeTheMainWindowTakesItsSessionBack)
{
    TestInstallation inst;
    ScriptedMessageBox box;
    box.answer(core::mrNo); // "BAĞLANTI SAĞLANAMADI !": not mended
    const QString company = inst.demo().companyDatabase;
    bool loggedIn = false;
    int rowsAtLogin = -1;
    Driver driver([&] {
        if (auto* logon = visibleWindow<TLogonFrm>(); logon && !loggedIn) {
            logon->EnterEdit2->setText(TestInstallation::adminPassword());
            loggedIn = true;
            // The company database goes away between the login and the program's start.
            QFile::rename(company, company + QStringLiteral(".gone"));
            logon->BitBtn1->click();
            rowsAtLogin = sessionRows(inst);
            return true;
        }
        return false;
    });
    EXPECT_EQ(RunRavo(), 0);
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(rowsAtLogin, 1);
    EXPECT_EQ(visibleWindow<MainShell>(), nullptr);
    EXPECT_EQ(sessionRows(inst), 0);
    EXPECT_EQ(core::dm, nullptr);
    EXPECT_EQ(core::session().SessionId, 0);
    QFile::rename(company + QStringLiteral(".gone"), company);
}
