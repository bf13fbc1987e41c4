#pragma once
// Registers the openers of the account analysis ("TCariRapFrm", a module window) and the
// expected collections and payments ("TBeklenenFrm", modal, the mode in the command's
// variant); called once by the program's registration.
void registerAccountAnalysisWindows();
