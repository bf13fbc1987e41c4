#pragma once
// Registers the barcode label window of the stock menu.
void registerBarcodeLabelWindows();
