#pragma once
// The openers of the stock analysis windows: production analyses, stock analyses, the bulk
// sales and purchase analyses, movements by current account and the two stock lists.
void registerStockAnalysisWindows();
