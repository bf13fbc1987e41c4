/*
 * Tests the help hook: how classic help commands become viewer commands, and how requests reach
 * the viewer through the handler, the F1 key and the toolbar. The fixture swaps the viewer for a
 * lambda that records each file and call and returns viewerWorks, so a failing viewer can be
 * played without opening a help window. The hook is a singleton that outlives each test, so
 * TearDown takes the viewer out and uninstalls it.
 */
#include "core/ui/HelpHook.h"
#include "support/ScriptedMessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

struct MapCase
{
    int command;
    qintptr data;
    HelpViewerCommand expected;
    qintptr expectedData;
};

class HelpHookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hook.setHelpFile(QStringLiteral("./ravo.chm"));
        hook.setViewer([this](const QString& file, const HelpViewerCall& call) {
            files << file;
            calls.push_back(call);
            return viewerWorks;
        });
    }
    void TearDown() override
    {
        // The lambda captures this fixture, so it must leave the singleton before the fixture is
        // destroyed; a later request would otherwise write into dead members.
        hook.setViewer({});
        hook.uninstall();
    }
    TconHTMLHelp& hook = TconHTMLHelp::instance();
    QStringList files;
    std::vector<HelpViewerCall> calls;
    bool viewerWorks = true;
};

} // namespace

TEST(HelpCommandMapping, ClassicCommandsToViewerCommands)
{
    // HELP_QUIT and HELP_CONTENTS drop their data, 5 becoming 0, while HELP_FINDER and HELP_KEY
    // pass 77 and 88 through. The last row also gives DisplayTopic, but its 99 is dropped.
    const MapCase cases[] = {
        {HELP_CONTEXT, 1017, HelpViewerCommand::DisplayContext, 1017},
        {HELP_CONTEXTPOPUP, 1018, HelpViewerCommand::DisplayContext, 1018},
        {HELP_QUIT, 5, HelpViewerCommand::CloseAll, 0},
        {HELP_CONTENTS, 5, HelpViewerCommand::DisplayToc, 0},
        {HELP_FINDER, 77, HelpViewerCommand::DisplayTopic, 77},
        {HELP_KEY, 88, HelpViewerCommand::DisplayIndex, 88},
        {0x105, 99, HelpViewerCommand::DisplayTopic, 0},
    };
    for (const MapCase& c : cases) {
        const HelpViewerCall call = mapHelpCommand(c.command, c.data);
        EXPECT_EQ(call.command, c.expected) << c.command;
        EXPECT_EQ(call.data, c.expectedData) << c.command;
    }
}

TEST_F(HelpHookTest, HandlerAlwaysHandlesTheRequest)
{
    // Starts as true so that the check below proves the handler cleared it.
    bool callHelp = true;
    EXPECT_TRUE(hook.HtmlHelpHandler(HELP_CONTEXT, 1017, callHelp));
    EXPECT_FALSE(callHelp);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, HelpViewerCommand::DisplayContext);
    EXPECT_EQ(calls[0].data, 1017);
    EXPECT_EQ(files, QStringList{QStringLiteral("./ravo.chm")});
}

TEST_F(HelpHookTest, F1AsksForTheWindowsContext)
{
    hook.install();
    QWidget window;
    window.setProperty("HelpContext", 1017);
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(edit, &f1);
    // The property sits on the window and not on the edit that got the key, so the context has to
    // be found through the parent.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, HelpViewerCommand::DisplayContext);
    EXPECT_EQ(calls[0].data, 1017);

    QWidget plain; // no context: F1 asks nothing
    QApplication::sendEvent(&plain, &f1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(HelpHookTest, ToolbarHelpShowsTheContentsThenTheDefaultTopic)
{
    hook.helpJump(QStringLiteral("Ravo"));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, HelpViewerCommand::DisplayToc);
    EXPECT_EQ(calls[1].command, HelpViewerCommand::DisplayTopic);
}

TEST_F(HelpHookTest, MissingHelpIsToldOnce)
{
    ScriptedMessageBox box;
    viewerWorks = false;
    bool callHelp = true;
    hook.HtmlHelpHandler(HELP_CONTEXT, 1017, callHelp);
    hook.HtmlHelpHandler(HELP_CONTENTS, 0, callHelp);
    // Two different commands failed, so a single box shows that the notice is not repeated for
    // each request.
    EXPECT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("YARDIM DOSYASI AÇILAMADI")));
}
