/*
 * Checks that numbers are shown and read by one rule: Turkish marks, and exact halves rounded
 * towards plus infinity. Tables of cases drive formatNumber, formatFixed and the typed-text
 * parsers, while generated values check that a rate's text reads back as the same rate and that a
 * double shows as the exact decimal it stands for. One group of tests sends the same amounts
 * through the formatter, two kinds of grid field and the report, and expects the same text from
 * each.
 */
#include "platform/NumberFormat.h"
#include "platform/DecimalText.h"
#include "platform/MemField.h"
#include "platform/report/ReportFormat.h"

#include <QLocale>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// The test programs start as the programs do, with the Turkish locale as the default.
struct FormatCase
{
    // Becomes the end of the test's name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    double value;
    const char* format;
    const char* shown;
};

// GoogleTest prints the parameter with this; the name says more than the bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberFormatTable : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(NumberFormatTable, ShowsTheTurkishForm)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(platform::formatNumber(c.value, QString::fromLatin1(c.format)),
              QString::fromUtf8(c.shown));
}

// A comma in the format asks for thousands points, 0 is a digit that is always shown, # one that
// is shown only if needed, and other text is copied. With ",0.00###" 12.5 keeps its two fixed
// decimals and shows as 12,50; with ",0.##" 42 loses the decimal mark too.
INSTANTIATE_TEST_SUITE_P(
    Formats, NumberFormatTable,
    ::testing::Values(FormatCase{"AmountWithThousands", 1234567.5, ",0.00", "1.234.567,50"},
                      FormatCase{"AmountRoundsHalfUpAsTheTextReads", 1.005, ",0.00", "1,01"},
                      FormatCase{"NegativeAmount", -1234.5, ",0.00", "-1.234,50"},
                      FormatCase{"NegativeRoundingToZeroHasNoSign", -0.001, ",0.00", "0,00"},
                      FormatCase{"NoCommaNoThousands", 1234.5, "0.00", "1234,50"},
                      FormatCase{"OptionalDecimalsDropTrailingZeros", 12.5, ",0.00###", "12,50"},
                      FormatCase{"OptionalDecimalsKeepSignificantOnes", 1234.56785, ",0.00###",
                                 "1.234,56785"},
                      FormatCase{"OptionalDecimalsOnlyDropTheMark", 42, ",0.##", "42"},
                      FormatCase{"OptionalDecimalsShown", 42.5, ",0.##", "42,5"},
                      FormatCase{"RateUpToSixDecimals", 32.123456789, ",0.######", "32,123457"},
                      FormatCase{"WholeNumberFormat", 1234.6, ",0", "1.235"},
                      FormatCase{"Zero", 0, ",0.00", "0,00"},
                      FormatCase{"TextAfterTheNumber", 1234, ",0 Adet Evrak", "1.234 Adet Evrak"},
                      FormatCase{"TextBeforeTheNumber", 277, "Toplam = ,0.00", "Toplam = 277,00"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(NumberFormat, FixedDecimalsAndThePlainEditText)
{
    EXPECT_EQ(platform::formatFixed(12.5, 2), QStringLiteral("12,50"));
    EXPECT_EQ(platform::formatFixed(1234.5, 4), QStringLiteral("1.234,5000"));
    EXPECT_EQ(platform::formatFixed(7.6, 0), QStringLiteral("8"));
    // What an edit starts from reads back as typed: no thousands, no trailing zeros.
    EXPECT_EQ(platform::formatPlain(1234.5), QStringLiteral("1234,5"));
    // The sum is 0.30000000000000004 as a double; an edit must not start from that tail.
    EXPECT_EQ(platform::formatPlain(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(platform::formatPlain(-3), QStringLiteral("-3"));
    bool ok = false;
    // The edit text has to be readable by the default locale and give the same number back.
    EXPECT_DOUBLE_EQ(QLocale().toDouble(platform::formatPlain(98765.4321), &ok), 98765.4321);
    EXPECT_TRUE(ok);
}

} // namespace

TEST(NumberFormat, ExactValuesShowRoundedByTheMoneyRule)
{
    struct Case
    {
        const char* value;
        int decimals;
        const char* shown;
    };
    // The values are texts, so no double comes between the case and the rounding. -0.125 is -12.5
    // hundredths and goes up to -12, while -0.126 is nearer to -13. 999.9999 carries over into a
    // new thousands group, and -0.004 loses its sign with its last digit.
    const Case cases[] = {
        {"1234567.895", 2, "1.234.567,90"},
        {"-0.125", 2, "-0,12"},
        {"-0.126", 2, "-0,13"},
        {"1.005", 2, "1,01"},
        {"-0.004", 2, "0,00"},
        {"0.5", 0, "1"},
        {"-1234.5", 4, "-1.234,5000"},
        {"999.9999", 2, "1.000,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::formatFixed(
                      db::Decimal::fromCText(QString::fromLatin1(c.value)).value(), c.decimals),
                  QString::fromUtf8(c.shown))
            << c.value;
}

namespace {

struct TypedRateCase
{
    const char* name;
    const char* text;
    // Says what the typed text may hold; the same text can be taken under one rule and refused
    // under another.
    platform::NumberRule rule;
    const char* rate; // nullptr: refused
};

void PrintTo(const TypedRateCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypedRate : public ::testing::TestWithParam<TypedRateCase>
{
};

// The first value set to false refuses a minus, and the second caps the decimals. With -1 the rule
// sets no cap, but a rate still holds six decimals, so 1,2345675 is refused under kAny too.
const platform::NumberRule kAny{true, -1};
const platform::NumberRule kSixDecimals{false, 6};
const platform::NumberRule kFourDecimals{false, 4};

// A point is only a thousands mark: 35.123 has three digits after it and reads as 35123, while
// 35.123456 fits no grouping and is refused instead of being taken for a decimal. Excess decimals
// are refused and never rounded away.
const TypedRateCase kTypedRates[] = {
    {"SixDecimalsStayExact", "1,234567", kAny, "1.234567"},
    {"PointIsNoDecimalMark", "35.123456", kSixDecimals, nullptr},
    {"PointBetweenThousands", "35.123", kSixDecimals, "35123"},
    {"ShownFormWithThousands", "1.234,567891", kAny, "1234.567891"},
    {"SeventhDecimalRefusedNotRounded", "1,2345675", kAny, nullptr},
    {"SeventhDecimalOfANegativeRefused", "-0,0000005", kAny, nullptr},
    {"SeventhDecimalRefusedByTheRule", "1,2345678", kSixDecimals, nullptr},
    {"FifthDecimalRefusedByAFourDecimalRule", "1,23456", kFourDecimals, nullptr},
    {"MinusRefusedByTheRule", "-5", kSixDecimals, nullptr},
    {"Letters", "12a", kAny, nullptr},
    {"TwoMarks", "1,2,3", kAny, nullptr},
    {"BareMark", ",", kAny, nullptr},
    {"Empty", "", kAny, nullptr},
};

} // namespace

// A rate is read from its text as exactly as an amount, and refused where an amount is.
TEST_P(TypedRate, IsReadExactlyOrRefused)
{
    const TypedRateCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const std::optional<db::Rate> rate = platform::parseTypedRate(text, c.rule);
    // ASSERT stops here on a mismatch, before the rate is compared with an expected text that may
    // be nullptr.
    ASSERT_EQ(rate.has_value(), c.rate != nullptr);
    if (rate) {
        EXPECT_EQ(*rate, *db::Rate::fromCText(QString::fromLatin1(c.rate)));
    }
    // An amount is read where the rate is and holds its four decimals, never rounded.
    const std::optional<db::Decimal> amount = platform::parseTypedDecimal(text, c.rule);
    // The amount must be there exactly when rounding the rate to four decimals changes nothing.
    // 1,234567 is a rate but would become 1.2346, so it is no amount; 1.234,567891 fails in the
    // same way, and 35.123 passes as 35123.
    EXPECT_EQ(amount.has_value(),
              rate.has_value() && db::Rate(db::Decimal::roundedFrom(*rate)) == *rate);
    if (amount) {
        EXPECT_EQ(db::Rate(*amount), *rate);
    }
}

INSTANTIATE_TEST_SUITE_P(NumberFormat, TypedRate, ::testing::ValuesIn(kTypedRates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberFormat, RatesShowExactly)
{
    // Dereferenced without a check, so the texts given here must be readable ones.
    const auto rate = [](const char* text) {
        return *db::Rate::fromCText(QString::fromLatin1(text));
    };
    EXPECT_EQ(platform::formatRate(rate("1234.567891")), QStringLiteral("1.234,567891"));
    EXPECT_EQ(platform::formatRate(rate("35.5")), QStringLiteral("35,5"));
    EXPECT_EQ(platform::formatRate(rate("-0.000001")), QStringLiteral("-0,000001"));
    // A five in the seventh decimal raises the sixth, so 1.0000005 shows as 1,000001. At four
    // decimals -0.000049 becomes zero and loses its sign.
    EXPECT_EQ(platform::formatFixed(rate("1.0000005"), 6), QStringLiteral("1,000001"));
    EXPECT_EQ(platform::formatFixed(rate("2.123456"), 4), QStringLiteral("2,1235"));
    EXPECT_EQ(platform::formatFixed(rate("-0.000049"), 4), QStringLiteral("0,0000"));
    EXPECT_EQ(platform::editableNumberText(rate("-1234.567800")), QStringLiteral("-1234,5678"));
}

// The editable text and the fixed six-decimal text of a rate read back as the same rate, over
// generated rates.
TEST(NumberFormat, RateTextsReadBackAsTheSameRate)
{
    // The seed is fixed, so a failure comes back with the same rate on the next run. Changing the
    // order of the draws changes the values.
    QRandomGenerator rng(61);
    for (int i = 0; i < 10000; ++i) {
        const qint64 units = static_cast<qint64>(rng.bounded(Q_UINT64_C(100000000000)));
        // The second draw picks the sign, so about half of the rates are negative.
        const db::Rate rate = db::Rate::fromUnits(rng.bounded(2) ? -units : units);
        ASSERT_EQ(platform::parseTypedRate(platform::editableNumberText(rate)), rate)
            << rate.toCText().toStdString();
        // formatFixed puts in thousands points, which the parser must skip, and keeps trailing
        // zeros, which must not change the rate.
        ASSERT_EQ(platform::parseTypedRate(platform::formatFixed(rate, 6)), rate)
            << rate.toCText().toStdString();
    }
}

namespace {

// Every way a number reaches the screen or the paper goes through the one formatter: the same
// exact value shows the same text, rounded as the money rule stores it.
enum class ShownBy { Formatter, GridMoneyField, GridFloatField, Report };

struct ShownCase
{
    const char* name;
    const char* value; // exact C text
    const char* shown; // with two decimals and thousands
};

void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.name;
}

// The last two are the ends of a signed 64-bit count of ten-thousandths, 9223372036854775807 and
// -9223372036854775808. A path that went through a double would lose digits there.
// 450000000000.005 is an exact half and goes up to ,01, while .0049 stays below it and goes down.
const ShownCase kShown[] = {
    {"NegativeHalfGoesUpAsStored", "-0.125", "-0,12"},
    {"PositiveHalfGoesUp", "0.125", "0,13"},
    {"NegativeBeyondHalf", "-0.126", "-0,13"},
    {"NegativeRoundingToZeroHasNoSign", "-0.004", "0,00"},
    {"LargeFigureKeepsItsKurus", "184467440737095.49", "184.467.440.737.095,49"},
    {"LargeFigureBelowHalfAKurus", "450000000000.0049", "450.000.000.000,00"},
    {"LargeFigureAtHalfAKurus", "450000000000.005", "450.000.000.000,01"},
    {"LargestDecimal", "922337203685477.5807", "922.337.203.685.477,58"},
    {"SmallestDecimal", "-922337203685477.5808", "-922.337.203.685.477,58"},
};

class OneFormatter : public ::testing::TestWithParam<std::tuple<ShownCase, ShownBy>>
{
};

// Takes one value along the chosen way. The grid ways call convert() first, as the value would be
// stored, and then displayText(): the Money field rounds when storing, the Float field when
// showing. The report has its own way of writing the same format, "#,##0.00".
QString shownBy(ShownBy by, const db::Decimal& value)
{
    switch (by) {
    case ShownBy::Formatter:
        return platform::formatNumber(value, QStringLiteral(",0.00"));
    case ShownBy::GridMoneyField: {
        platform::MemField f;
        f.name = QStringLiteral("TUTAR");
        f.type = platform::MemFieldType::Money;
        f.displayFormat = QStringLiteral(",0.00");
        return f.displayText(f.convert(value.toVariant()));
    }
    case ShownBy::GridFloatField: {
        platform::MemField f;
        f.name = QStringLiteral("MIKTAR");
        f.type = platform::MemFieldType::Float;
        f.displayFormat = QStringLiteral(",0.00");
        return f.displayText(f.convert(value.toVariant()));
    }
    case ShownBy::Report:
        return formatReportValue(value.toVariant(), QStringLiteral("#,##0.00"));
    }
    // Reached only by a value outside the enum, as each case above returns.
    return {};
}

TEST_P(OneFormatter, ShowsWhatTheMoneyRuleStores)
{
    const ShownCase& c = std::get<0>(GetParam());
    const db::Decimal value = *db::Decimal::fromCText(QString::fromLatin1(c.value));
    // The first check covers the chosen way. The second rounds the value beforehand and must give
    // the same text, so showing rounds no differently from storing.
    EXPECT_EQ(shownBy(std::get<1>(GetParam()), value), QString::fromUtf8(c.shown));
    // What is shown is what is stored: the value rounded to hundredths by the rule.
    EXPECT_EQ(platform::formatNumber(value.rounded(2), QStringLiteral(",0.00")),
              QString::fromUtf8(c.shown));
}

// The texts end up in test names, so they must stay distinct and free of spaces and signs.
std::string shownByName(ShownBy by)
{
    switch (by) {
    case ShownBy::Formatter:
        return "Formatter";
    case ShownBy::GridMoneyField:
        return "GridMoneyField";
    case ShownBy::GridFloatField:
        return "GridFloatField";
    case ShownBy::Report:
        return "Report";
    }
    return {};
}

void PrintTo(ShownBy by, std::ostream* os)
{
    *os << shownByName(by);
}

// Each amount is combined with each way of showing it, 9 * 4 = 36 tests, so an amount added to
// kShown is tried on all four.
INSTANTIATE_TEST_SUITE_P(
    NumberFormat, OneFormatter,
    ::testing::Combine(::testing::ValuesIn(kShown),
                       ::testing::Values(ShownBy::Formatter, ShownBy::GridMoneyField,
                                         ShownBy::GridFloatField, ShownBy::Report)),
    [](const auto& info) {
        // Gives names such as PositiveHalfGoesUp_Report, which tell both the amount and the way
        // that failed.
        return std::string(std::get<0>(info.param).name) + "_" +
               shownByName(std::get<1>(info.param));
    });

} // namespace

// A binary value shows as the decimal it stands for, rounded by the same rule, whatever the
// number of decimals asked for; an exact decimal and its nearest double agree over generated
// amounts within the range a double names to the ten-thousandth.
TEST(NumberFormat, BinaryValuesShowAsTheDecimalTheyStandFor)
{
    // -0.125 is exact in binary, so this is a true half and goes up. 0.1 + 0.2 is not exact, and
    // its tail must not show even with ten optional decimals.
    EXPECT_EQ(platform::formatNumber(-0.125, QStringLiteral(",0.00")), QStringLiteral("-0,12"));
    EXPECT_EQ(platform::formatNumber(0.1 + 0.2, QStringLiteral("0.##########")),
              QStringLiteral("0,3"));
    EXPECT_EQ(platform::formatNumber(0.0283495, QStringLiteral("0.##########")),
              QStringLiteral("0,0283495"));
    QRandomGenerator rng(5801);
    for (int i = 0; i < 20000; ++i) {
        // Gives units from -4500000000000000 up to just under 4500000000000000, amounts within
        // 450000000000. Doubles of that size lie about 0.00006 apart, closer than one
        // ten-thousandth, so the nearest double still names one amount. From 549755813888 on the
        // step is about 0.00012 and neighbouring amounts would share a double.
        const qint64 units = static_cast<qint64>(rng.bounded(Q_INT64_C(9000000000000000))) -
                             Q_INT64_C(4500000000000000);
        const db::Decimal d = db::Decimal::fromUnits(units);
        // The formats round to two decimals, to at most four and to none, so halves are met at
        // more than one place.
        for (const QString& format :
             {QStringLiteral(",0.00"), QStringLiteral(",0.00##"), QStringLiteral("0")})
            ASSERT_EQ(platform::formatNumber(d.toDouble(), format),
                      platform::formatNumber(d, format))
                << d.toCText().toStdString() << ' ' << format.toStdString();
    }
}
