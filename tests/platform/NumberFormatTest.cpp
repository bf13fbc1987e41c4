#include "platform/NumberFormat.h"
#include "platform/DecimalText.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// The test programs start as the programs do, with the Turkish locale as the default.
struct FormatCase
{
    const char* name;
    double value;
    const char* format;
    const char* shown;
};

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
    EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.format)), QString::fromUtf8(c.shown));
}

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
    EXPECT_EQ(formatFixed(12.5, 2), QStringLiteral("12,50"));
    EXPECT_EQ(formatFixed(1234.5, 4), QStringLiteral("1.234,5000"));
    EXPECT_EQ(formatFixed(7.6, 0), QStringLiteral("8"));
    // What an edit starts from reads back as typed: no thousands, no trailing zeros.
    EXPECT_EQ(formatPlain(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(formatPlain(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(formatPlain(-3), QStringLiteral("-3"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(QLocale().toDouble(formatPlain(98765.4321), &ok), 98765.4321);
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
        EXPECT_EQ(formatFixed(Decimal::fromCText(QString::fromLatin1(c.value)).value(), c.decimals),
                  QString::fromUtf8(c.shown))
            << c.value;
}
