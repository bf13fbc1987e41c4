// A typed number is taken as typed or refused: a text that is no number, or a number beyond what
// its field's column stores or the exact types hold, is refused with the Turkish message that
// names the field, never read as 0, as the range's end or as any other value.
#include "core/TypedNumber.h"

#include "support/DecimalPrinter.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

namespace {

const QString kCaption = QStringLiteral("Tutar");

// Each refusal here stands for one message function, which the test calls to build the text it
// expects.
enum class Outcome { Taken, NotRead, TooLarge, StrayPoint, Decimals, Negative };

struct TypedCase
{
    const char* name;
    core::TypedKind kind;
    const char* text;
    // 0 sets no column limit, so the exact type alone bounds the number; 7 takes 9999999,99 and
    // refuses 10000000.
    int wholeDigits;
    // Decides what an empty text means: with true it is taken as 0, with false it is refused as
    // not read, and so is a text of blanks.
    bool emptyIsZero;
    Outcome outcome;
    const char* value; // the value taken, as C text
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the bytes of the struct.
void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

using K = core::TypedKind;
using O = Outcome;

const TypedCase kCases[] = {
    {"SeventeenDigits", K::Number, "99999999999999999", 0, true, O::TooLarge, ""},
    {"JustBeyondTheExactType", K::Number, "922337203685477,5808", 0, true, O::TooLarge, ""},
    {"AThousandTrillion", K::Number, "1000000000000000", 0, true, O::TooLarge, ""},
    {"TheExactTypesLargest", K::Number, "922337203685477,5807", 0, true, O::Taken,
     "922337203685477.5807"},
    {"ShownForm", K::Number, "1.234,56", 0, true, O::Taken, "1234.56"},
    {"APointIsNoDecimalMark", K::Number, "12.5", 0, true, O::StrayPoint, ""},
    {"APointBetweenThousands", K::Number, "1.250", 0, true, O::Taken, "1250"},
    {"ThousandsAndAFraction", K::Number, "1.250,5", 0, true, O::Taken, "1250.5"},
    {"PointsNotBetweenThousands", K::Number, "12.34.56", 0, true, O::StrayPoint, ""},
    {"MoreDecimalsThanAnAmountHolds", K::Number, "0,00005", 0, true, O::Decimals, ""},
    {"MoreDecimalsThanARateHolds", K::Rate, "0,0000005", 0, true, O::Decimals, ""},
    {"EmptyIsZero", K::Number, "", 0, true, O::Taken, "0"},
    {"EmptyRefused", K::Number, "  ", 0, false, O::NotRead, ""},
    {"Letters", K::Number, "abc", 0, true, O::NotRead, ""},
    {"AMinusAlone", K::Number, "-", 0, true, O::Negative, ""},
    {"NegativeWhereNoneIsAllowed", K::Number, "-5", 0, true, O::Negative, ""},
    {"Numeric92Largest", K::Number, "9999999,99", 7, true, O::Taken, "9999999.99"},
    {"Numeric92Beyond", K::Number, "10000000", 7, true, O::TooLarge, ""},
    {"VatRateOfTenToTheThirteenth", K::Number, "10000000000000", 7, true, O::TooLarge, ""},
    {"RateSixDecimals", K::Rate, "1,234567", 0, true, O::Taken, "1.234567"},
    {"RateBeyondItsType", K::Rate, "9223372036855", 0, true, O::TooLarge, ""},
    {"WholeLargest", K::Whole, "2147483647", 0, true, O::Taken, "2147483647"},
    {"WholeBeyondAnInteger", K::Whole, "2147483648", 0, true, O::TooLarge, ""},
    {"WholeWithDecimals", K::Whole, "1,5", 0, true, O::Decimals, ""},
    {"WholeWithATrailingMark", K::Whole, "12,", 0, true, O::Taken, "12"},
    {"AmountWithATrailingMark", K::Number, "12,", 0, true, O::Taken, "12"},
};

class TypedNumberTest : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedNumberTest, TakesTheTypedValueOrRefusesItWithTheFieldsMessage)
{
    const TypedCase& c = GetParam();
    const core::NumberField field{kCaption, platform::NumberRule::decimal(), c.wholeDigits,
                                  c.emptyIsZero};
    const QString text = QString::fromUtf8(c.text);
    // The check answers without throwing; the reading functions called below must come to the same
    // verdict on the same text and field.
    const std::optional<core::Refusal> refused = core::typedCheck(text, field, c.kind);
    switch (c.outcome) {
    case Outcome::Taken: {
        // The assertion ends the test on an unexpected refusal, since the reading that follows
        // would throw instead of returning a value.
        ASSERT_FALSE(refused) << refused->message.toStdString();
        // The expected value is written with a point and no thousands separators and parsed by
        // another function, so a mistake in reading typed text cannot hide in both sides of the
        // comparison.
        const QString expected = QString::fromLatin1(c.value);
        if (c.kind == K::Rate)
            EXPECT_EQ(core::typedRate(text, field), *db::Rate::fromCText(expected));
        else if (c.kind == K::Whole)
            EXPECT_EQ(core::typedWhole(text, field), expected.toInt());
        else
            EXPECT_EQ(core::typedNumber(text, field), *db::Decimal::fromCText(expected));
        break;
    }
    case Outcome::NotRead:
    case Outcome::TooLarge:
    case Outcome::StrayPoint:
    case Outcome::Decimals:
    case Outcome::Negative: {
        ASSERT_TRUE(refused);
        // The message for too many decimals also takes the number of places the kind holds: 6 for
        // a rate, 0 for a whole number, 4 for an amount. The others need just the caption.
        const QString told =
            c.outcome == Outcome::NotRead      ? core::typedNumberNotReadMessage(kCaption)
            : c.outcome == Outcome::TooLarge   ? core::typedNumberTooLargeMessage(kCaption)
            : c.outcome == Outcome::StrayPoint ? core::typedNumberStrayPointMessage(kCaption)
            : c.outcome == Outcome::Negative
                ? core::typedNumberNegativeMessage(kCaption)
                : core::typedNumberDecimalsMessage(kCaption, c.kind == K::Rate    ? 6
                                                             : c.kind == K::Whole ? 0
                                                                                  : 4);
        EXPECT_EQ(refused->message, told);
        EXPECT_EQ(refused->caption, QStringLiteral("DİKKAT"));
        // The reading refuses the same text: nothing stands in for it.
        try {
            if (c.kind == K::Rate)
                core::typedRate(text, field);
            else if (c.kind == K::Whole)
                core::typedWhole(text, field);
            else
                core::typedNumber(text, field);
            // Reached only if the reading returned a value, which means that check and reading
            // disagree.
            ADD_FAILURE() << "the refused text was read";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), refused->message);
        }
        break;
    }
    }
}

// GoogleTest wants unique test names made of ASCII letters, digits and underscores; a new row in
// the table needs a name that keeps to this.
INSTANTIATE_TEST_SUITE_P(Texts, TypedNumberTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TypedCase>& info) {
                             return std::string(info.param.name);
                         });

// Over generated numbers: a column of d whole digits takes exactly the numbers of at most d whole
// digits (counted from the text, independently of the reading).
TEST(TypedNumberDigitsTest, AColumnTakesExactlyTheNumbersOfItsWholeDigits)
{
    // A fixed seed makes the engine give the same sequence on each run, so a failing number comes
    // up again when the test is repeated.
    std::mt19937 random(7301);
    std::uniform_int_distribution<int> digit(0, 9), lead(1, 9), count(1, 16), decimals(0, 2),
        columnDigits(1, 14);
    for (int i = 0; i < 3000; ++i) {
        const int whole = count(random);
        // The first digit is 1 to 9. A leading zero would make the count of written digits differ
        // from the number's whole digits, and the expectation rests on that count.
        QString text = QString::number(lead(random));
        // Starts at 1 because the leading digit is already there: for whole = 3 the loop adds two
        // more.
        for (int d = 1; d < whole; ++d)
            text += QString::number(digit(random));
        // At most two places, below the four an amount holds, so a refusal cannot come from the
        // decimals.
        const int places = decimals(random);
        if (places > 0) {
            text += QLatin1Char(',');
            for (int d = 0; d < places; ++d)
                text += QString::number(digit(random));
        }
        const int column = columnDigits(random);
        // The fraction does not count against the column: 123,45 fits a column of 3 whole digits,
        // while 1234 does not.
        const core::NumberField field{kCaption, platform::NumberRule::decimal(), column};
        // Every column here holds at most 14 whole digits, within the exact type's range.
        EXPECT_EQ(!core::typedNumberCheck(text, field), whole <= column)
            << text.toStdString() << " in " << column << " digits";
    }
}

} // namespace
