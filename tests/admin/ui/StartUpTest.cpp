// The whole start-up of the administration program in this process, its windows driven by
// timers: the login, the main window, and what is left when they close.
#include "admin/ui/LogonUn.h"
#include "admin/ui/MainUn.h"
#include "admin/ui/RavonStart.h"
#include "admin/ui/dmUn.h"
#include "core/MsgBox.h"
#include "platform/SingleInstance.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

template <class Window> Window* findWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// Runs the step once the window is up. The timer belongs to the test: a step that never ran
// (its window never came) goes with the test instead of firing into the next one.
template <class Window> void whenShown(QObject& owner, std::function<void(Window*)> step)
{
    auto* timer = new QTimer(&owner);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (Window* window = findWindow<Window>()) {
            timer->deleteLater();
            step(window);
        }
    });
    timer->start(10);
}

class RavonStartUp : public ::testing::Test
{
protected:
    TestInstallation inst;
    ScriptedMessageBox box;
    QObject steps; // owns the timers of whenShown
    QString lock = inst.root() + QStringLiteral("/PROJE_MUTEX.lock");
};

TEST_F(RavonStartUp, CancelledLoginEndsTheProgramWithoutAMainWindow)
{
    bool mainSeen = false;
    whenShown<ravon::TLogonFrm>(steps, [](ravon::TLogonFrm* logon) { logon->BitBtn2->click(); });
    whenShown<ravon::TMainFrm>(steps, [&](ravon::TMainFrm* main) {
        mainSeen = true;
        main->close();
    });
    EXPECT_EQ(ravon::RunRavon(lock), 0);
    EXPECT_FALSE(mainSeen);
    EXPECT_EQ(ravon::dm, nullptr);
    EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join(u'\n').toStdString();
}

TEST_F(RavonStartUp, AdministratorReachesTheMainWindowAndTheLockIsFreedAtTheEnd)
{
    whenShown<ravon::TLogonFrm>(steps, [](ravon::TLogonFrm* logon) {
        logon->EnterEdit2->setText(TestInstallation::adminPassword());
        logon->BitBtn1->click();
    });
    whenShown<ravon::TMainFrm>(steps, [&](ravon::TMainFrm* main) {
        // A second copy would be refused while this one runs.
        platform::SingleInstance other(lock);
        EXPECT_FALSE(other.acquire());
        EXPECT_TRUE(ravon::dm && ravon::dm->RavonDB.isConnected());
        main->action(QStringLiteral("Çıkış"))->trigger();
    });
    EXPECT_EQ(ravon::RunRavon(lock), 0);
    EXPECT_EQ(ravon::dm, nullptr);
    EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join(u'\n').toStdString();
    platform::SingleInstance after(lock);
    EXPECT_TRUE(after.acquire());
}

} // namespace
