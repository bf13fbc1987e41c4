#pragma once
// Registers the openers of the core's own windows that the main window's commands open.
void registerCoreWindowOpeners();
