/*
 * Checks how a working date becomes a start and an end date, at three levels. GetPeriodDateRange
 * gives the month or year around the date, EvalDateRangeRule applies a start code and an end code
 * with their counts, and GetDefaultDateRange looks for a window's rule in core::TarihTmp() and
 * falls back to a mode when there is none. All three read the working date from the session, so
 * the fixture fixes it at 15 March 2011 and empties the table around each test.
 */
#include "core/DateRange.h"
#include "core/Session.h"

#include <gtest/gtest.h>

namespace {

class DateRangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the assignment below, so that the fixed working date is what the
        // test sees.
        core::resetSession();
        core::TarihTmp().clear();
        core::session().WorkDate = QDate(2011, 3, 15);
    }
    void TearDown() override
    {
        core::TarihTmp().clear();
        core::resetSession();
    }
};

core::DateRangeRule rule(const QString& form, int start, int end)
{
    core::DateRangeRule r;
    r.FORMADI = form;
    r.BASTARIH = start;
    r.SONTARIH = end;
    return r;
}

} // namespace

TEST_F(DateRangeTest, PeriodIsTheMonthOrTheYearOfTheWorkingDate)
{
    QDate start, end;
    core::GetPeriodDateRange(0, start, end);
    EXPECT_EQ(start, QDate(2011, 3, 1));
    EXPECT_EQ(end, QDate(2011, 3, 31));

    core::GetPeriodDateRange(1, start, end);
    EXPECT_EQ(start, QDate(2011, 1, 1));
    EXPECT_EQ(end, QDate(2011, 12, 31));

    core::session().WorkDate = QDate(2012, 2, 10);
    core::GetPeriodDateRange(0, start, end);
    EXPECT_EQ(end, QDate(2012, 2, 29));
    core::session().WorkDate = QDate(2011, 2, 10);
    core::GetPeriodDateRange(0, start, end);
    EXPECT_EQ(end, QDate(2011, 2, 28));

    // A mode other than 0 and 1, here 2, leaves the caller's dates as they were.
    QDate keptStart(2000, 1, 2), keptEnd(2000, 1, 3);
    core::GetPeriodDateRange(2, keptStart, keptEnd);
    EXPECT_EQ(keptStart, QDate(2000, 1, 2));
    EXPECT_EQ(keptEnd, QDate(2000, 1, 3));
}

TEST_F(DateRangeTest, EveryRuleCode)
{
    // Start counts go back and end counts go forward. Code 3 moves by whole months and then takes
    // the month's first or last day: from 31 January 2011, 2 back gives 1 November 2010 and 1
    // forward gives 28 February. Code 4 moves by days. The unknown codes -1 and 9 give the first
    // of the month and the end of the year.
    struct Case
    {
        QDate workDate;
        int startCode, endCode, startX, endX;
        QDate start, end;
    };
    const QDate march15(2011, 3, 15);
    const Case cases[] = {
        {march15, 0, 0, 0, 0, march15, march15},
        {march15, 1, 1, 0, 0, QDate(2011, 3, 1), QDate(2011, 3, 31)},
        {march15, 2, 2, 0, 0, QDate(2011, 1, 1), QDate(2011, 12, 31)},
        {march15, 3, 3, 2, 1, QDate(2011, 1, 1), QDate(2011, 4, 30)},
        {march15, 4, 4, 10, 10, QDate(2011, 3, 5), QDate(2011, 3, 25)},
        {march15, -1, -1, 0, 0, QDate(2011, 3, 1), QDate(2011, 12, 31)},
        {march15, 9, 9, 5, 5, QDate(2011, 3, 1), QDate(2011, 12, 31)},
        {QDate(2011, 4, 30), 0, 3, 0, 1, QDate(2011, 4, 30), QDate(2011, 5, 31)},
        {QDate(2011, 1, 31), 3, 3, 2, 1, QDate(2010, 11, 1), QDate(2011, 2, 28)},
        {QDate(2011, 12, 25), 4, 4, 30, 10, QDate(2011, 11, 25), QDate(2012, 1, 4)},
    };
    for (const Case& c : cases) {
        core::session().WorkDate = c.workDate;
        QDate start, end;
        core::EvalDateRangeRule(c.startCode, c.endCode, c.startX, c.endX, start, end);
        EXPECT_EQ(start, c.start) << c.startCode << " from " << c.workDate.toString().toStdString();
        EXPECT_EQ(end, c.end) << c.endCode << " from " << c.workDate.toString().toStdString();
    }
}

TEST_F(DateRangeTest, WithoutRulesTheWindowUsesItsMode)
{
    QDate start, end;
    core::GetDefaultDateRange(QStringLiteral("SatisRapFrm"), 1, start, end);
    EXPECT_EQ(start, QDate(2011, 1, 1));
    EXPECT_EQ(end, QDate(2011, 12, 31));

    // A rule for another window must not apply; if it did, both dates would be 15 March.
    core::TarihTmp().append(rule(QStringLiteral("KasaRapFrm"), 0, 0));
    core::GetDefaultDateRange(QStringLiteral("SatisRapFrm"), 0, start, end);
    EXPECT_EQ(start, QDate(2011, 3, 1));
    EXPECT_EQ(end, QDate(2011, 3, 31));
}

TEST_F(DateRangeTest, TheWindowsRuleIsFoundWhateverTheLetterCase)
{
    core::DateRangeRule r = rule(QStringLiteral("satisrapfrm"), 4, 3);
    r.BTARIHXAY = 6; // belongs to start rule 3, not used by rule 4
    r.BTARIHXGUN = 10;
    r.STARIHXAY = 1;
    r.STARIHXGUN = 99; // belongs to end rule 4
    // The whole name must match, so SatisRapFrm1 is passed over, and the first match wins over the
    // later exact spelling. Either of those two rules would give 15 March for both ends.
    core::TarihTmp() = {rule(QStringLiteral("SatisRapFrm1"), 0, 0), r,
                        rule(QStringLiteral("SatisRapFrm"), 0, 0)};

    QDate start, end;
    core::GetDefaultDateRange(QStringLiteral("SatisRapFrm"), 1, start, end);
    EXPECT_EQ(start, QDate(2011, 3, 5));
    EXPECT_EQ(end, QDate(2011, 4, 30));
}

TEST_F(DateRangeTest, CountsOnlyServeTheRuleThatUsesThem)
{
    core::DateRangeRule r = rule(QStringLiteral("CariHrk"), 3, 4);
    r.BTARIHXAY = 2;
    r.BTARIHXGUN = 40;
    r.STARIHXAY = 7;
    r.STARIHXGUN = 3;
    core::TarihTmp() = {r};

    QDate start, end;
    core::GetDefaultDateRange(QStringLiteral("CariHrk"), 0, start, end);
    // Two months back from March is January; the 40 days would have led to 3 February. The end is
    // 15 + 3 = 18 March, not the end of October that 7 months would give.
    EXPECT_EQ(start, QDate(2011, 1, 1));
    EXPECT_EQ(end, QDate(2011, 3, 18));
}
