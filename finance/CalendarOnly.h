#pragma once
// Date boxes of the portfolio windows that are chosen from the calendar only: keys that would
// type are dropped (Tab, Esc and F4 still work).
class QDateEdit;

void makeCalendarOnly(QDateEdit* box);
