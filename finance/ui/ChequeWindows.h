#pragma once
// Registers the openers of the cheque and note bordereau windows with the core.

void registerChequeWindows();
