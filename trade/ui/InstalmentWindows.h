#pragma once
// Openers of the instalment windows: "TTakSatisFrm" (instalment sale) and "TTakTahFrm"
// (instalment collection; a command from the statement carries the account in its variant).
void registerInstalmentWindows();
