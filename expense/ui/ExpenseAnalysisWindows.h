#pragma once
// Openers of the expense analyses (TGidAnalizFrm) and of the income statement (TGelTabFrm),
// which reads the expense total.
void registerExpenseAnalysisWindows();
