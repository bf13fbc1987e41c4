/*
 * Checks that the launcher window only passes things on: a button press hands over a command id
 * and closing hands over a question, while the main window decides. The fixture fills the global
 * session before the window is built, since the title area shows the session's sales point. Two
 * callbacks then record what the window asks for, and the tests compare these records. Both
 * callbacks hold a pointer to the fixture, so a window must not outlive its test.
 */
#include "core/MainCommands.h"
#include "core/Session.h"
#include "core/ui/SaNokAnaUn.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class SaNokAnaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("KASA");
        core::session().SalesPointName = QStringLiteral("MERKEZ ŞUBE");
        // The fill must come first; after it, slots 0 and 1 take the two rights this user holds.
        core::session().RightsList.fill(-1);
        core::session().RightsList[0] = 3;
        core::session().RightsList[1] = 34;
    }
    void TearDown() override { core::resetSession(); }

    QStringList ran;
    bool mainCloses = false;
    int closeAsked = 0;
    std::unique_ptr<TSaNokAnaFrm> make()
    {
        return std::make_unique<TSaNokAnaFrm>([this](const QString& id) { ran << id; },
                                              [this] {
                                                  ++closeAsked;
                                                  return mainCloses;
                                              });
    }
};

} // namespace

TEST_F(SaNokAnaTest, ButtonsRunTheMainWindowsCommandsWithTheirRights)
{
    auto launcher = make();
    EXPECT_EQ(launcher->windowTitle(), QStringLiteral("Ravo Satış Noktası Uygulaması"));
    EXPECT_EQ(launcher->findChild<QLabel*>(QStringLiteral("SalesPointName"))->text(),
              QStringLiteral("MERKEZ ŞUBE"));
    int buttons = 0;
    for (const auto& row : core::launcherRows()) {
        for (const core::LauncherButton& b : row) {
            ++buttons;
            QPushButton* button = launcher->button(b.commandId);
            ASSERT_NE(button, nullptr) << b.commandId.toStdString();
            EXPECT_EQ(button->text(), b.caption);
            // Clickable without the right too: the main window's command says why it refuses.
            EXPECT_TRUE(button->isEnabled()) << b.commandId.toStdString();
        }
    }
    EXPECT_EQ(buttons, 13);
    // Proves that this user lacks the right, so finding TahMakFrm in ran below shows that the
    // launcher itself does not filter the command.
    ASSERT_FALSE(core::commandAllowed(*core::findCommand(QStringLiteral("TahMakFrm")),
                                      core::session().UserName, core::session().RightsList));
    launcher->button(QStringLiteral("HSatFrm"))->click();
    launcher->button(QStringLiteral("TSatSipFrm.Satis"))->click();
    launcher->button(QStringLiteral("TahMakFrm"))->click();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("HSatFrm"), QStringLiteral("TSatSipFrm.Satis"),
                                QStringLiteral("TahMakFrm")}));
}

TEST_F(SaNokAnaTest, ClosingClosesTheMainWindowOrStaysWhenItRefuses)
{
    auto launcher = make();
    launcher->show();
    mainCloses = false;
    EXPECT_FALSE(launcher->close());
    EXPECT_TRUE(launcher->isVisible());
    EXPECT_EQ(closeAsked, 1);

    // The second try must ask again: closeAsked goes from 1 to 2, so the first refusal is not
    // remembered.
    mainCloses = true;
    EXPECT_TRUE(launcher->close());
    EXPECT_FALSE(launcher->isVisible());
    EXPECT_EQ(closeAsked, 2);
}
