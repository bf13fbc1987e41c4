#pragma once
// The per-window date-range rules (TarihTmp) and the file CustomDate.INI they come from.
#include <QList>
#include <QString>

// One row of TarihTmp: the default date range of the window named FORMADI.
struct DateRangeRule
{
    QString FORMADI;    // the window key, at most 30 characters
    int BASTARIH = 0;   // start rule 0-4
    int SONTARIH = 0;   // end rule 0-4
    int BTARIHXAY = 0;  // X months for start rule 3
    int BTARIHXGUN = 0; // X days for start rule 4
    int STARIHXAY = 0;  // X months for end rule 3
    int STARIHXGUN = 0; // X days for end rule 4
};

using DateRangeRuleTable = QList<DateRangeRule>;

// The X values of a rule are kept within a hundred years either way, so that no range runs
// to the ends of the calendar however the file was edited.
constexpr int MaxRuleMonths = 1200;
constexpr int MaxRuleDays = 36500;

// One row per section of the file in file order; a missing file gives no rows. The section
// name (the window's display name) is not used. X values beyond the limits above are cut to
// them.
DateRangeRuleTable readCustomDateIni(const QString& path);

QString customDateIniPath(const QString& programFolder);

// The program-wide TarihTmp table. The main window fills it when it is created; it lives
// here so that the date-range helpers and their callers need no main window.
DateRangeRuleTable& TarihTmp();
