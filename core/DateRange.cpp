/*
 * Turns the session's working date into the start and end a window opens with. GetDefaultDateRange
 * looks for the window's own rule and evaluates it; without a usable one it falls back to the
 * month or year of Mode.
 */
#include "core/DateRange.h"

#include "core/Session.h"

namespace {

QDate firstOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate lastOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate startByRule(int code, int x, const QDate& workDate)
{
    switch (code) {
    case 0:
        return workDate;
    case 2:
        return QDate(workDate.year(), 1, 1);
    case 3:
        // With X 2, 15 March 2024 goes to 1 March and then to 1 January; a negative X moves the
        // start forward.
        return firstOfMonth(workDate).addMonths(-x);
    case 4:
        return workDate.addDays(-x);
    default:
        return firstOfMonth(workDate);
    }
}

QDate endByRule(int code, int x, const QDate& workDate)
{
    switch (code) {
    case 0:
        return workDate;
    case 1:
        return lastOfMonth(workDate);
    case 3:
        // Steps from the first of the month and finds the month's end last: 31 January 2024 with X
        // 1 becomes 1 February, then 29 February.
        return lastOfMonth(firstOfMonth(workDate).addMonths(x));
    case 4:
        return workDate.addDays(x);
    default:
        return QDate(workDate.year(), 12, 31);
    }
}

} // namespace

namespace core {

void GetPeriodDateRange(int Mode, QDate& Start, QDate& End)
{
    const QDate workDate = session().WorkDate;
    if (Mode == 0) {
        Start = firstOfMonth(workDate);
        End = lastOfMonth(workDate);
    } else if (Mode == 1) {
        Start = QDate(workDate.year(), 1, 1);
        End = QDate(workDate.year(), 12, 31);
    }
}

void EvalDateRangeRule(int StartCode, int EndCode, int StartX, int EndX, QDate& Start, QDate& End)
{
    const QDate workDate = session().WorkDate;
    Start = startByRule(StartCode, StartX, workDate);
    End = endByRule(EndCode, EndX, workDate);
}

void GetDefaultDateRange(const QString& FormName, int Mode, QDate& Start, QDate& End)
{
    for (const DateRangeRule& rule : TarihTmp()) {
        if (rule.FORMADI.compare(FormName, Qt::CaseInsensitive) != 0)
            continue;
        // The first row with the window's name decides; a later row of the same name is not tried.
        if (!ruleCountsInRange(rule))
            break; // the window's default range
        // Only codes 3 and 4 use an X, months for 3 and days for 4; the other codes get 0.
        const int startX =
            rule.BASTARIH == 3 ? rule.BTARIHXAY : (rule.BASTARIH == 4 ? rule.BTARIHXGUN : 0);
        const int endX =
            rule.SONTARIH == 3 ? rule.STARIHXAY : (rule.SONTARIH == 4 ? rule.STARIHXGUN : 0);
        EvalDateRangeRule(rule.BASTARIH, rule.SONTARIH, startX, endX, Start, End);
        return;
    }
    GetPeriodDateRange(Mode, Start, End);
}

} // namespace core
