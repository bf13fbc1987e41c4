#include "core/ui/ReportMessages.h"

#include "core/MsgBox.h"
#include "platform/ui/report/ReportRenderer.h"

void routeReportMessagesToMsgBox()
{
    ReportPrompts prompts;
    prompts.confirm = [](QWidget*, const QString& question) {
        return ShowMsgBox(question, QStringLiteral("Dikkat"), 0, 0, MsgDlgType::Confirmation,
                          MsgDlgButton::Yes | MsgDlgButton::No) == mrYes;
    };
    prompts.message = [](QWidget*, const QString& text) {
        ShowMsgBox(text, QStringLiteral("Dikkat"));
    };
    setReportPrompts(prompts);
}
