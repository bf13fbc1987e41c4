#pragma once
// Registers the openers of the stock cost report and the production windows (recipes, orders,
// results, non-standard production) with the main window's commands.
void registerProductionWindows();
