/*
 * Sends each message box request to the installed handler, or to the plugged-in dialog when the
 * handler is empty. Both slots are function-local statics, so they exist by their first use,
 * whichever source file's initialiser asks for them.
 */
#include "core/MsgBoxDialogSlot.h"

#include <utility>

namespace {

core::MsgBoxHandler& currentHandler()
{
    static core::MsgBoxHandler handler;
    return handler;
}

core::MsgBoxDialog& currentDialog()
{
    static core::MsgBoxDialog dialog = nullptr;
    return dialog;
}

} // namespace

namespace core {

int ShowMsgBox(const QString& Msg, const QString& Caption, int X, int Y, MsgDlgType DlgType,
               MsgDlgButtons Buttons, int HelpCtx)
{
    return ShowMsgBox(MsgBoxRequest{Msg, Caption, X, Y, DlgType, Buttons, HelpCtx});
}

int ShowMsgBox(const MsgBoxRequest& request)
{
    const MsgBoxHandler& handler = currentHandler();
    if (handler)
        return handler(request);
    // mrNone is no mrYes, so core::ask and core::askNoByDefault read it as a No.
    return currentDialog() ? currentDialog()(request) : mrNone;
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

void setMsgBoxDialog(MsgBoxDialog dialog)
{
    currentDialog() = dialog;
}

} // namespace core
