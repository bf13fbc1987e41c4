#pragma once
// The real message box, which the program hands to ShowMsgBox (core/MsgBox.h) through
// setMsgBoxDialog as its application starts.
#include "core/MsgBoxDialogSlot.h"

// The real box: modal, pale yellow, owned by the window it is shown over (the active window,
// else the main window), so it opens in front of it.
int showMsgBoxDialog(const core::MsgBoxRequest& request);

class QFont;
class QString;
// The width a box needs for its caption to show whole in a title bar beside its buttons.
int captionWidth(const QString& caption, const QFont& font);
