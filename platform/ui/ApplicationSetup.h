#pragma once
// What every program (and every test program) does first: the Turkish locale as the default
// and Qt's own Turkish texts, so calendars, context menus, standard buttons and numbers speak
// Turkish whatever the machine's settings are.
class QCoreApplication;

// Makes Qt's idea of the machine's locale Turkish too (what Qt's own windows, such as the file
// dialog's dates, are written in), whatever the environment says; the C library's locale is
// left as the environment sets it. Call before the application object exists.
void useTurkishSystemLocale();

// Sets the Turkish locale as the default and installs Qt's Turkish translation (qtbase_tr
// from Qt's translations folder) on the application; date boxes take dates typed with their
// separators (platform/DateBox), and the save keys commit an open cell editor first
// (platform/ui/OpenEditors). False when the translation is missing; the rest is done all the
// same.
bool setUpTurkishDesktop(QCoreApplication& app);
