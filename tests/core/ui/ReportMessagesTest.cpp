// The report engine's questions and messages reach the program's one message box.
#include "core/ui/ReportMessages.h"

#include "platform/ui/report/ReportRenderer.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

// Checks the wiring and both directions of it: the text reaches the message box, and its answer
// comes back as true for yes and false for no.
TEST(ReportMessages, QuestionsAndMessagesGoThroughTheMessageBox)
{
    // The prompts are shared by the whole program, so they are kept here and put back at the end
    // for the tests that follow.
    const ReportPrompts before = reportPrompts();
    ScriptedMessageBox box;
    routeReportMessagesToMsgBox();

    box.answer(core::mrYes);
    EXPECT_TRUE(reportPrompts().confirm(nullptr, QString::fromUtf8(kNoPrinterQuestion)));
    box.answer(core::mrNo);
    EXPECT_FALSE(reportPrompts().confirm(nullptr, QString::fromUtf8(kNoPrinterQuestion)));
    reportPrompts().message(nullptr, QStringLiteral("RAPOR DOSYASI BULUNAMADI : X.FRF"));

    // Calls 0 and 1 are the two questions; call 2 is the plain message.
    ASSERT_EQ(box.calls().size(), 3);
    EXPECT_EQ(box.calls()[0].Msg, QString::fromUtf8(kNoPrinterQuestion));
    EXPECT_EQ(box.calls()[2].Msg, QStringLiteral("RAPOR DOSYASI BULUNAMADI : X.FRF"));
    EXPECT_EQ(box.calls()[2].Caption, QStringLiteral("Dikkat"));
    setReportPrompts(before);
}
