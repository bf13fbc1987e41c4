#pragma once
// Where the real message box plugs in: it belongs to the windows (core/ui/MsgBoxDialog.cpp),
// and the program hands it over as its application starts (ProgramApplication). Until then a
// ShowMsgBox with no handler shows nothing and answers mrNone.
#include "core/MsgBox.h"

namespace core {

using MsgBoxDialog = int (*)(const MsgBoxRequest& request);
void setMsgBoxDialog(MsgBoxDialog dialog);

} // namespace core
