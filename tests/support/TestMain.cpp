// Test programs run with a QApplication (offscreen) so windows can be driven.
#include "core/Session.h"
#include "core/ui/MsgBoxDialog.h"
#include "core/ui/TypedNumberBox.h"
#include "db/EngineSettings.h"
#include "platform/ui/ApplicationSetup.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Every test starts with the administrator logged in, as the programs only post after a login:
// the postings ask the session's user for the right of what they write. A test of a clerk's
// rights names its clerk; one that resets the session (resetSession) is back in the
// before-login state, with no user and so no right, and names its user after.
class AdministratorSession : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        core::session().UserName = QStringLiteral("ADMIN");
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useTurkishSystemLocale();
    // The built program folder's engine settings, as the programs themselves use them.
    engine_settings::useEngineFolder(builtProgramDir() + QStringLiteral("/firebird"));
    QApplication app(argc, argv);
    // The programs' own start: Turkish locale and Qt's Turkish texts.
    setUpTurkishDesktop(app);
    core::setMsgBoxDialog(&showMsgBoxDialog);
    core::tellRefusedCellsInTurkish();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new AdministratorSession);
    return RUN_ALL_TESTS();
}
