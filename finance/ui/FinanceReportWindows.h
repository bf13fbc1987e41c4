#pragma once
// Openers of the finance reports: the financial activity report (TFaaliyetFrm) and the
// accounting pre-report (TMuhasebeFrm).
void registerFinanceReportWindows();
