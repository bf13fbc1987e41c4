/*
 * Checks how one value and its format string become printed text. A table of cases covers numbers,
 * dates, text, null and database decimals, and a single parameterised test compares the result
 * with the Turkish form: a dot between thousands and a comma before the decimals.
 */
#include "platform/report/ReportFormat.h"

#include "db/Decimal.h"
#include "support/DefaultLocale.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. Format and expected text are UTF-8.
struct FormatCase
{
    const char* name;
    QVariant value;
    const char* format;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

// GoogleTest builds a new fixture for each case, so the locale member lives exactly as long as
// that case.
class ReportFormat : public ::testing::TestWithParam<FormatCase>
{
protected:
    // The printed form is Turkish whatever the user's locale says.
    DefaultLocale english{QLocale(QLocale::English, QLocale::UnitedStates)};
};

TEST_P(ReportFormat, PrintsTheTurkishForm)
{
    EXPECT_EQ(formatReportValue(GetParam().value, QString::fromUtf8(GetParam().format)),
              QString::fromUtf8(GetParam().expected));
}

// Rounding goes by the decimal digits as written: the double nearest to 1.005 lies slightly below
// it and would round to 1,00, yet 1,01 is expected. A # after the decimal point prints only when
// needed, so 2.5 gives 2,50 while 2.12345 fills all four places as 2,1235. -0.001 rounds to zero
// and loses its sign. Text ignores a number format, and null prints as nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFormat,
    ::testing::Values(
        FormatCase{"Grouped", 1234.56, "#,##0.00", "1.234,56"},
        FormatCase{"GroupedMillions", -1234567.5, "#,##0.00", "-1.234.567,50"},
        FormatCase{"HalfUpAsWritten", 1.005, "#,##0.00", "1,01"},
        FormatCase{"NegativeZeroHasNoSign", -0.001, "#,##0.00", "0,00"},
        FormatCase{"FixedDecimalsNoGrouping", 1234.5, "0.000", "1234,500"},
        FormatCase{"OptionalDecimals", 2.5, "#,##0.00##", "2,50"},
        FormatCase{"OptionalDecimalsUsed", 2.12345, "#,##0.00##", "2,1235"},
        FormatCase{"NoDecimals", 1234.5, "#,##0", "1.235"},
        FormatCase{"IntegerWithFormat", 1500, "#,##0.00", "1.500,00"},
        FormatCase{"IntegerPlain", 1500, "", "1500"},
        FormatCase{"DoublePlain", 1234.25, "", "1234,25"},
        FormatCase{"Date", QDate(2026, 3, 9), "", "09.03.2026"},
        FormatCase{"DateFormat", QDate(2026, 3, 9), "yyyy-MM", "2026-03"},
        FormatCase{"DateTime", QDateTime(QDate(2026, 3, 9), QTime(7, 5, 1)), "",
                   "09.03.2026 07:05:01"},
        FormatCase{"TextUntouched", QStringLiteral("12.5"), "#,##0.00", "12.5"},
        FormatCase{"Null", QVariant(), "#,##0.00", ""},
        // A database value beyond a double's exact reach comes as a decimal.
        FormatCase{"DecimalGrouped",
                   db::Decimal::fromCText(QStringLiteral("600000000000.01"))->toVariant(),
                   "#,##0.00", "600.000.000.000,01"},
        FormatCase{"RatePlain", db::Rate::fromCText(QStringLiteral("35.12345"))->toVariant(), "",
                   "35,12345"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

} // namespace
