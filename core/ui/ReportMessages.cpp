/*
 * Fills a ReportPrompts with two ShowMsgBox lambdas and hands it to the report engine; both ignore
 * the parent widget, and confirm takes every answer but Yes as a no.
 */
#include "core/ui/ReportMessages.h"

#include "core/MsgBox.h"
#include "platform/ui/report/ReportRenderer.h"

void routeReportMessagesToMsgBox()
{
    ReportPrompts prompts;
    prompts.confirm = [](QWidget*, const QString& question) {
        return core::ShowMsgBox(question, QStringLiteral("Dikkat"), 0, 0,
                                core::MsgDlgType::Confirmation,
                                core::MsgDlgButton::Yes | core::MsgDlgButton::No) == core::mrYes;
    };
    prompts.message = [](QWidget*, const QString& text) {
        core::ShowMsgBox(text, QStringLiteral("Dikkat"));
    };
    setReportPrompts(prompts);
}
