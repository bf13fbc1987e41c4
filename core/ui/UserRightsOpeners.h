#pragma once
// Registers the main program's openers of the users-and-rights windows, the company/period
// switch and the web-shop settings, and the session list of the login window.
void registerUserRightsOpeners();
