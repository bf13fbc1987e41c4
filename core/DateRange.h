#pragma once
// Default start and end dates of list and report windows, relative to the working date.
#include "core/DateRangeRules.h"

#include <QDate>

namespace core {

// Mode 0: the working date's month; mode 1: its year. Any other mode leaves both unchanged.
void GetPeriodDateRange(int Mode, QDate& Start, QDate& End);

// Start and end by their rule codes:
//   0 the working date / the working date
//   1 first day of its month / last day of its month
//   2 1 January / 31 December
//   3 first day of the month X months before / last day of the month X months after
//   4 X days before / X days after
// Any other start code works as 1, any other end code as 2.
void EvalDateRangeRule(int StartCode, int EndCode, int StartX, int EndX, QDate& Start, QDate& End);

// The window's rule in TarihTmp (its key compared without regard to case), else the
// period of Mode.
void GetDefaultDateRange(const QString& FormName, int Mode, QDate& Start, QDate& End);

} // namespace core
