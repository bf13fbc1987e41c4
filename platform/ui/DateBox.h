#pragma once
// Date boxes: shown as dd.MM.yyyy, with the calendar to pick from; a date can be typed and
// Up/Down step the day, month or year under the cursor.
#include "platform/TypedDate.h"

class QCoreApplication;
class QDateEdit;
class QDateTimeEdit;

// A plain date box: the format, the calendar, and Enter moving on to the next box.
void setUpDateBox(QDateEdit* box);

// Every date box of the program takes a typed date as a whole, however the clerk arrived in
// the box (Tab, a click into any of its parts, Ctrl+A, Home): the first digit starts a new date
// at the day, and the date is what was typed, with its separators ("20.03.2027", "5/3/2027")
// or without ("20032027"); Tab inside the date moves on as a separator does. When the clerk
// leaves the box (Enter, Tab, a click, another key such as an arrow) with an incomplete or
// impossible date, the box goes back to its date before the typing and says so beside the
// box; old and new parts are never mixed. Boxes that show a time as well are left as they are.
// Installed once on the application (platform/ApplicationSetup does it).
void typeWholeDates(QCoreApplication& app);

// The text shown beside a date box that refused what was typed.
extern const char* const kIncompleteDateText;

// True when the last date typed into the box was refused: the box went back to its date.
bool typedDateRefused(const QDateTimeEdit* box);
