#pragma once
// Registers the openers of the expense and personnel windows with the core (called once from
// registerProgramWindows()).
void registerExpenseWindows();
