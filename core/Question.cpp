/*
 * Puts yes-or-no questions through ShowMsgBox and takes mrYes alone as consent, so a closed or
 * unshown box counts as No.
 */
#include "core/Question.h"

#include "core/MsgBox.h"

namespace core {

bool ask(const Question& question)
{
    return ShowMsgBox(question.message, question.caption, 0, 0, MsgDlgType::Confirmation,
                      MsgDlgButton::Yes | MsgDlgButton::No) == mrYes;
}

bool askNoByDefault(const Question& question)
{
    MsgBoxRequest request{question.message, question.caption};
    request.DlgType = MsgDlgType::Confirmation;
    request.Buttons = MsgDlgButton::Yes | MsgDlgButton::No;
    request.NoIsDefault = true;
    return ShowMsgBox(request) == mrYes;
}

} // namespace core
