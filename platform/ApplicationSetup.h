#pragma once
// What every program (and every test program) does first: the Turkish locale as the default
// and Qt's own Turkish texts, so calendars, context menus, standard buttons and numbers speak
// Turkish whatever the machine's settings are.
class QCoreApplication;

// Sets the Turkish locale as the default and installs Qt's Turkish translation (qtbase_tr
// from Qt's translations folder) on the application. False when the translation is missing;
// the locale is set all the same.
bool setUpTurkishDesktop(QCoreApplication& app);
