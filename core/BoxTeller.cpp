/*
 * Hands each message, error and question straight to the message box functions.
 */
#include "core/BoxTeller.h"

#include "core/MsgBox.h"

namespace core {

void BoxTeller::tell(const Refusal& message)
{
    showRefusal(message);
}

void BoxTeller::tellError(const QString& text)
{
    ShowMsgBox(text, QString(), 0, 0, MsgDlgType::Error);
}

bool BoxTeller::ask(const Question& question)
{
    // Unqualified, ask would name this member and recurse without end.
    return core::ask(question);
}

Teller& boxTeller()
{
    static BoxTeller teller;
    return teller;
}

} // namespace core
