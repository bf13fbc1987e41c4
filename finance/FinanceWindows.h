#pragma once
// Registers the openers of the statement ("TCariHrk") and receipt ("TMakbuzFrm") windows and
// ties the account list's F10 to the statement; called once by the program's registration.
void registerFinanceDocumentWindows();
