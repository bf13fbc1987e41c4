#pragma once
// Registers the openers of the warehouse documents (the three menu kinds and the viewer
// "DepoHrkViewFrm") and of the serial history window with the main window's commands.
void registerStockDocumentWindows();
