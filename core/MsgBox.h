#pragma once
// The one message box of the programs. ShowMsgBox hands each request to a replaceable
// handler: the real one shows the modal box, tests install a scripted one.
#include <QFlags>
#include <QString>
#include <functional>

namespace core {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum class MsgDlgButton {
    Yes = 0x001,
    No = 0x002,
    OK = 0x004,
    Cancel = 0x008,
    Abort = 0x010,
    Retry = 0x020,
    Ignore = 0x040,
    All = 0x080,
    NoToAll = 0x100,
    YesToAll = 0x200,
    Help = 0x400,
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

// The modal results ShowMsgBox returns.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

struct MsgBoxRequest
{
    QString Msg;     // "\r" breaks a line
    QString Caption; // the title when not empty
    int X = 0;       // left edge when > 0
    int Y = 0;       // top edge when > 0; both < 0 centre the box on the screen
    MsgDlgType DlgType = MsgDlgType::Custom;
    MsgDlgButtons Buttons = MsgDlgButton::OK;
    int HelpCtx = 0; // not used
    // Enter answers "Hayır" (a question whose "Evet" throws work away); else OK, else Yes.
    bool NoIsDefault = false;
};

using MsgBoxHandler = std::function<int(const MsgBoxRequest&)>;

// Shows the message and returns the modal result of the button pressed.
int ShowMsgBox(const QString& Msg, const QString& Caption, int X = 0, int Y = 0,
               MsgDlgType DlgType = MsgDlgType::Custom, MsgDlgButtons Buttons = MsgDlgButton::OK,
               int HelpCtx = 0);

// The same for a request made in full.
int ShowMsgBox(const MsgBoxRequest& request);

// Installs a handler and returns the one it replaces; an empty handler brings back the
// real box.
MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler);

} // namespace core
