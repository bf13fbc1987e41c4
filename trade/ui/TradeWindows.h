#pragma once
// Registers the trade windows with the core's openers at start-up, so that the main menu and
// the other folders open them without including trade/.
//   "TIrsFatFrm": the module windows of the five kinds (the command's docKind and id);
//   "IrsFatViewFrm": a modal viewer of the stored document whose key is the command's variant;
//   "IrsFatCalcFrm": a hidden instance that loads the document of the variant, for its totals
//   (the grand total is the text of its child "CurrencyEdit4").
void registerTradeWindows();
