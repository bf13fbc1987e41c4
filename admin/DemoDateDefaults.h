#pragma once
// The date-range defaults a demo installation starts with: the cheque and note pickers and
// operation windows list from the start of the year to the end of the next one, so the
// postdated cheques and notes (most of them) show without paging through the calendar.
#include <QDate>
#include <QString>

namespace ravon {

// The window keys that get the default.
QStringList demoDateDefaultWindows();

// Writes CustomDate.INI into the program folder with those windows' rules, counted from
// `today` (the end is the last day of the month that many months on). A file already there
// is the administrator's and is kept. False with the reason in *error when it cannot be
// written.
bool writeDemoDateDefaults(const QString& programFolder, const QDate& today, QString* error);

} // namespace ravon
