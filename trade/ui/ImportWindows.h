#pragma once
// The openers of the opening slip, the account and stock imports and the bulk creation of
// stocks: the main menu's commands and the commands of the account and stock cards.
void registerImportWindows();
