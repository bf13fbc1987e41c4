#pragma once
// Registers the openers of the uninvoiced waybill list ("TIrsBakiye"), the delivery window
// ("TTeslimatFrm") and the consignment windows ("TKonsinyeFrm", "TKonAnalizFrm").
void registerWaybillWindows();
