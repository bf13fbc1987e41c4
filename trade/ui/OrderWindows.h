#pragma once
// Registers the openers of the order windows: "TSatSipFrm" (the sales or purchase order
// window, its type from the command's variant) and "TSipTakipFrm" (order tracking).
void registerOrderWindows();
