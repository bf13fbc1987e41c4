#pragma once
// Registers the openers of the finance cards and settings with the core's window openers: the
// account card ("TCariTanitFrm") with its text import, the account settings
// ("TCariParamFrm"), the daily rates ("TGDvzKurGirFrm") and the opening slips
// ("THesAcilisFrm"); called once by the program's registration.
void registerFinanceCardWindows();
