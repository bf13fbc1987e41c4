#pragma once
// Registers the openers of the cheque and note operations windows ("TCekOperasyonFrm",
// "TSenetOperasyonFrm") with the core; the main menu shows them modally.
void registerPortfolioOperationWindows();
