#pragma once
// The one reading of a date a clerk typed, shared by the date boxes, the grids' date cells and
// the tables those cells write into.
#include <QDate>
#include <QString>

namespace platform {

// The date a clerk typed: eight digits (ddMMyyyy), or day, month and a four-digit year between
// separators (. / , -); a trailing separator is ignored. Invalid when it is no whole date.
QDate parseTypedDate(const QString& typed);

} // namespace platform
