#include "core/MsgBox.h"

#include <utility>

namespace {

MsgBoxHandler& currentHandler()
{
    static MsgBoxHandler handler;
    return handler;
}

} // namespace

int ShowMsgBox(const QString& Msg, const QString& Caption, int X, int Y, MsgDlgType DlgType,
               MsgDlgButtons Buttons, int HelpCtx)
{
    const MsgBoxRequest request{Msg, Caption, X, Y, DlgType, Buttons, HelpCtx};
    const MsgBoxHandler& handler = currentHandler();
    return handler ? handler(request) : showMsgBoxDialog(request);
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}
