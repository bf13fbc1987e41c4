#pragma once
// The opener of the instalment sale window "TTakSatisFrm"; the instalment collection's
// ("TTakTahFrm") is finance's (registerFinanceDocumentWindows).
void registerInstalmentWindows();
