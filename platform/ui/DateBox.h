#pragma once
// Date boxes: shown as dd.MM.yyyy, with the calendar to pick from; a date can be typed and
// Up/Down step the day, month or year under the cursor.
class QCoreApplication;
class QDateEdit;

// A plain date box of the list and report windows: the format and the calendar.
void setUpDateBox(QDateEdit* box);

// Every date and time box of the program takes a date typed with its separators
// ("20.03.2027") as well as without ("20032027"): a separator typed right after a section the
// box has already left is passed over, one typed inside a section moves on to the next.
// Installed once on the application (platform/ApplicationSetup does it).
void typeDatesWithSeparators(QCoreApplication& app);
