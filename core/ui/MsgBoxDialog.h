#pragma once
// The real message box (showMsgBoxDialog, declared with ShowMsgBox in core/MsgBox.h), which the
// program hands to ShowMsgBox as its application starts.
#include "core/MsgBoxDialogSlot.h"
