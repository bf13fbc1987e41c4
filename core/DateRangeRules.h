#pragma once
// The per-window date-range rules (TarihTmp) and the file CustomDate.INI they come from.
#include <QList>
#include <QString>

namespace core {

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

// The X values a rule may use: ten years either way. A rule whose codes use an X beyond
// them (a hand-edited file) gives its window the default range, as if the file had no row
// for it, rather than a range decades away.
constexpr int MaxRuleMonths = 120;
constexpr int MaxRuleDays = 3660;

// Whether the X values the rule's codes use lie within the limits above.
bool ruleCountsInRange(const DateRangeRule& rule);

// One row per section of the file in file order; a missing file gives no rows. The section
// name (the window's display name) is not used. The X values are kept as read.
DateRangeRuleTable readCustomDateIni(const QString& path);

QString customDateIniPath(const QString& programFolder);

// The program-wide TarihTmp table. The main window fills it when it is created; it lives
// here so that the date-range helpers and their callers need no main window.
DateRangeRuleTable& TarihTmp();

} // namespace core
