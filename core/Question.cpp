#include "core/Question.h"

#include "core/MsgBox.h"

namespace core {

bool ask(const Question& question)
{
    return ShowMsgBox(question.message, question.caption, 0, 0, MsgDlgType::Confirmation,
                      MsgDlgButton::Yes | MsgDlgButton::No) == mrYes;
}

} // namespace core
