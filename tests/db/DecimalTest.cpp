/*
 * Tests two fixed-point number types: db::Decimal, counted in 64-bit steps of 0.0001, and
 * db::Rate, counted in steps of 0.000001. Compile-time assertions settle which types convert into
 * them, tables of worked values fix parsing, formatting and rounding, and two generated tests
 * compare the arithmetic with exact rationals. The helpers dec and rate turn text with a decimal
 * point into operands, so much of the file also leans on fromCText. One rounding rule runs through
 * it: an exact tie goes toward positive infinity, so 0.125 becomes 0.13 but -0.125 becomes -0.12.
 */
#include "db/Decimal.h"
#include "support/ExactRational.h"

#include <QDate>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

// Builds an operand from text with a decimal point. Text that does not parse throws, so a mistyped
// literal fails its test instead of being compared as some other value. Digits past the fourth
// place are already rounded here, before the tested call sees the value.
db::Decimal dec(const char* text)
{
    const auto d = db::Decimal::fromCText(QString::fromLatin1(text));
    if (!d)
        throw std::invalid_argument(text);
    return *d;
}

} // namespace

// A binary fraction never becomes a decimal by accident: only fromDouble takes one, while a
// whole number converts as it is.
static_assert(!std::is_constructible_v<db::Decimal, double>);
static_assert(!std::is_constructible_v<db::Decimal, float>);
static_assert(!std::is_constructible_v<db::Rate, double>);
static_assert(std::is_constructible_v<db::Decimal, int>);
// A whole number of any integer type keeps its value: a 64-bit count never narrows through
// int (5,000,000,000 is not 705,032,704). A truth value is no number.
static_assert(db::Decimal(Q_INT64_C(5000000000)).units() == Q_INT64_C(50000000000000));
// A Rate counts millionths, so the same whole number takes 100 times the units it takes in a
// Decimal and reaches the 64-bit limit 100 times sooner.
static_assert(db::Rate(Q_INT64_C(5000000000)).units() == Q_INT64_C(5000000000000000));
// The largest whole number a Decimal holds: one more would need 9223372036854780000 units, past
// the signed 64-bit maximum of 9223372036854775807.
static_assert(db::Decimal(Q_UINT64_C(922337203685477)).units() == Q_INT64_C(9223372036854770000));
// The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
// literal. Scaling by 10000 has to happen in 64 bits.
static_assert(db::Decimal(-2147483647 - 1).units() == Q_INT64_C(-21474836480000));
static_assert(!std::is_constructible_v<db::Decimal, bool>);
static_assert(std::is_constructible_v<db::Decimal, qint64>);
static_assert(std::is_constructible_v<db::Rate, quint64>);

TEST(Decimal, AWholeNumberBeyondTheRangeIsRefused)
{
    // The first whole number past the limit on either side; the last one inside it is accepted at
    // the end of this test.
    EXPECT_THROW(db::Decimal(Q_INT64_C(922337203685478)), std::overflow_error);
    EXPECT_THROW(db::Decimal(-Q_INT64_C(922337203685478)), std::overflow_error);
    // The Rate limit is 9223372036854.775807, so this whole number is the first one above it.
    EXPECT_THROW(db::Rate(Q_INT64_C(9223372036855)), std::overflow_error);
    // Reinterpreted as signed, this value would be -1 and pass as a small number, so the range
    // check has to see it as unsigned.
    EXPECT_THROW(db::Decimal(std::numeric_limits<quint64>::max()), std::overflow_error);
    EXPECT_EQ(db::Decimal(Q_INT64_C(922337203685477)).toCText(), QStringLiteral("922337203685477"));
}

TEST(Decimal, ParsesTypedForms)
{
    struct Case
    {
        const char* typed;
        qint64 units; // ten-thousandths; -1 marks a refusal below
        // Decides what is checked: a row with false only requires that parse returns no value, and
        // its units are not compared.
        bool valid;
    };
    // With a comma present, dots are group separators and must stand before groups of three
    // digits: 1.234,56 is read and 1.2345,6 is refused. Without a comma a single dot is the
    // decimal point, so 1.234 gives 12340 units, not 12340000. The fifth decimal is rounded:
    // 0,00005 is a tie and goes up to 1 unit, while -0,00005 goes up to 0.
    const Case cases[] = {
        {"1.234,56", 12345600, true},
        {"1234.56", 12345600, true},
        {"1234,56", 12345600, true},
        {"12,5", 125000, true},
        {",5", 5000, true},
        {"-3", -30000, true},
        {"-1.234.567,8", -12345678000, true},
        {"0,00005", 1, true},
        {"0,00004", 0, true},
        {"-0,00005", 0, true},
        {"1.005", 10050, true},
        {"1.234", 12340, true},
        {"  7 ", 70000, true},
        {"1.23.4", 0, false},
        {"1,2,3", 0, false},
        {"12a", 0, false},
        {"", 0, false},
        {"-", 0, false},
        {"1.2345,6", 0, false},
        {"--1", 0, false},
    };
    for (const Case& c : cases) {
        const auto d = db::Decimal::parse(QString::fromLatin1(c.typed));
        // Ends the test on a mismatch, so the dereference below is reached only when a value is
        // there.
        ASSERT_EQ(d.has_value(), c.valid) << c.typed;
        if (c.valid) {
            EXPECT_EQ(d->units(), c.units) << c.typed;
        }
    }
}

TEST(Decimal, FormatsAndRoundsByTheOneRule)
{
    struct Case
    {
        const char* value;
        int places;
        const char* text;
    };
    // The pairs with opposite signs show the tie rule: 1375.705 goes up to 1375.71 and -1375.705
    // goes up to -1375.70. A negative value that rounds to zero loses its sign, as -0.005 does,
    // while -0.0051 is past the tie and gives -0.01. The row 1.23456 is rounded by dec on reading,
    // not by toCText.
    const Case cases[] = {
        {"0.125", 2, "0.13"},
        {"-0.125", 2, "-0.12"},
        {"0.015", 2, "0.02"},
        {"1.005", 2, "1.01"},
        {"2.675", 2, "2.68"},
        {"1.115", 2, "1.12"},
        {"1375.705", 2, "1375.71"},
        {"-1375.705", 2, "-1375.70"},
        {"822.885", 2, "822.89"},
        {"0.235", 2, "0.24"},
        {"-0.005", 2, "0.00"},
        {"-0.0051", 2, "-0.01"},
        {"2.5", 0, "3"},
        {"-2.5", 0, "-2"},
        {"1.23456", 4, "1.2346"},
        {"0", 2, "0.00"},
        {"-922337203685477.5807", 4, "-922337203685477.5807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dec(c.value).toCText(c.places), QString::fromLatin1(c.text)) << c.value;
    // Without a place count the text drops trailing zeros; with one, as in the table, it keeps
    // them.
    EXPECT_EQ(dec("-1234.5000").toCText(), QStringLiteral("-1234.5"));
    EXPECT_EQ(dec("-0.00001").toCText(), QStringLiteral("0"));
}

TEST(Decimal, BinaryValuesEnterAtTheirDecimal)
{
    // The sum is 0.30000000000000004 in binary, and the difference on the next line is about
    // -2.8e-17 rather than 0. Rounding to four places on entry removes both errors.
    EXPECT_EQ(db::Decimal::fromDouble(0.1 + 0.2), dec("0.3"));
    EXPECT_EQ(db::Decimal::fromDouble(0.3 - 0.1 - 0.2), db::Decimal());
    EXPECT_EQ(db::Decimal::fromDouble(1375.705), dec("1375.705"));
    // The double nearest 0.015 lies slightly below it, so rounding it straight to hundredths would
    // give 1. Entering first as 150 units makes it an exact tie, which goes up to 2 hundredths.
    EXPECT_EQ(db::Decimal::fromDouble(0.015).scaled(2), 2);
    EXPECT_EQ(db::Decimal::fromDouble(-2.675), dec("-2.675"));
    EXPECT_THROW(db::Decimal::fromDouble(1e300), std::overflow_error);
}

TEST(Decimal, ArithmeticIsExactAndOverflowIsRefused)
{
    EXPECT_EQ(dec("0.1") + dec("0.2") - dec("0.3"), db::Decimal());
    EXPECT_EQ(dec("0.5") * dec("2751.41"), dec("1375.705"));
    // Quotients that do not end are rounded to the nearest fourth place, not cut off: 6.66666...
    // becomes 6.6667, and its negative -6.6667.
    EXPECT_EQ(dec("10") / dec("3"), dec("3.3333"));
    EXPECT_EQ(dec("20") / dec("3"), dec("6.6667"));
    EXPECT_EQ(dec("-20") / dec("3"), dec("-6.6667"));
    // 10.00 x 2.35 / 100 is exactly 0.235, a tie that goes up to 0.24. The product is not rounded
    // before the division.
    EXPECT_EQ(db::Decimal::mulDiv(dec("10.00"), dec("2.35"), 100, 2), dec("0.24"));
    // 2420.25 x 6 x 170 / 3000 is exactly 822.885, so the single rounding at the end gives 822.89.
    EXPECT_EQ(db::Decimal::mulMulDiv(dec("2420.25"), 6, 170, 3000, 2), dec("822.89"));
    EXPECT_THROW(dec("1") / db::Decimal(), std::domain_error);
    // One step above the largest value is already refused, so addition cannot wrap to a negative
    // number.
    EXPECT_THROW(db::Decimal::fromUnits(std::numeric_limits<qint64>::max()) + dec("0.0001"),
                 std::overflow_error);
    EXPECT_THROW(dec("900000000000000") * dec("100"), std::overflow_error);
}

TEST(Decimal, TravelsInAVariant)
{
    const QVariant v = dec("1234.5678").toVariant();
    EXPECT_EQ(db::Decimal::fromVariant(v), dec("1234.5678"));
    EXPECT_DOUBLE_EQ(v.toDouble(), 1234.5678);
    EXPECT_EQ(v.toString(), QStringLiteral("1234.5678"));
    EXPECT_EQ(db::Decimal::fromVariant(QVariant(7)), db::Decimal(7));
    EXPECT_EQ(db::Decimal::fromVariant(QVariant(0.1 + 0.2)), dec("0.3"));
    // Text in a variant is read in the typed form, with dots for groups and a comma for decimals.
    EXPECT_EQ(db::Decimal::fromVariant(QVariant(QStringLiteral("1.234,5"))), dec("1234.5"));
    // A null variant and a null string count as zero, unlike unreadable text, which throws.
    EXPECT_EQ(db::Decimal::fromVariant(QVariant()), db::Decimal());
    EXPECT_EQ(db::Decimal::fromVariant(QVariant(QString())), db::Decimal());
    EXPECT_EQ(db::Decimal::fromVariant(QVariant(Q_UINT64_C(5000000000))),
              db::Decimal(5000000000LL));
}

// What cannot be read is refused, never taken as 0: a text that is no number, a value of a type
// that is no number, a number beyond the range.
TEST(Decimal, FromVariantRefusesWhatItCannotRead)
{
    // The byte array is refused although it holds digits, and the truth value although QVariant
    // could convert it to 1: the type decides, not whether a conversion exists.
    const QVariant unreadable[] = {QVariant(QStringLiteral("12a")),
                                   QVariant(QStringLiteral("1,2,3")), QVariant(QDate(2026, 1, 1)),
                                   QVariant(true), QVariant(QByteArray("12"))};
    for (const QVariant& v : unreadable) {
        EXPECT_THROW(db::Decimal::fromVariant(v), std::invalid_argument) << v.typeName();
        EXPECT_THROW(db::Rate::fromVariant(v), std::invalid_argument) << v.typeName();
    }
    EXPECT_THROW(db::Decimal::fromVariant(QVariant(1e20)), std::overflow_error);
    // NaN is reported as out of range, not as invalid: its type is a number, but no unit count
    // stands for it.
    EXPECT_THROW(db::Decimal::fromVariant(QVariant(std::numeric_limits<double>::quiet_NaN())),
                 std::overflow_error);
    EXPECT_THROW(db::Decimal::fromVariant(QVariant(std::numeric_limits<quint64>::max())),
                 std::overflow_error);
}

// Against exact rationals over generated values: sums, products, quotients, roundings and
// the text round trip. A result beyond the type's range must be refused, never wrapped.
TEST(Decimal, AgreesWithExactRationals)
{
    const mpq_class range = exact::scaled(std::numeric_limits<qint64>::max(), 4);
    // The margin of one keeps rounding from carrying a fitting value over the limit, since
    // rounding to whole numbers can move it by up to a half.
    const auto fits = [&range](const mpq_class& q) { return abs(q) < range - 1; };
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    QRandomGenerator rng(4401);
    for (int i = 0; i < 20000; ++i) {
        const int pa = static_cast<int>(rng.bounded(5));
        const int pb = static_cast<int>(rng.bounded(5));
        const int places = static_cast<int>(rng.bounded(5));
        const db::Decimal a = exact::randomDecimal(rng, 99999999999, pa, true);
        const db::Decimal b = exact::randomDecimal(rng, 99999999, pb, true);
        const db::Decimal c = exact::randomDecimal(rng, 99999, 2, false);
        const mpq_class qa = exact::of(a);
        const mpq_class qb = exact::of(b);
        const std::string shown = a.toCText().toStdString() + " " + b.toCText().toStdString();
        // Sums and differences of four-place values are again four-place values, so they are
        // compared with no rounding, unlike products and quotients.
        ASSERT_EQ(exact::of(a + b), qa + qb);
        ASSERT_EQ(exact::of(a - b), qa - qb);
        if (fits(qa * qb))
            ASSERT_EQ(a * b, exact::roundedDecimal(qa * qb, 4)) << shown;
        else
            ASSERT_THROW(a * b, std::overflow_error) << shown;
        ASSERT_EQ(a.rounded(places), exact::roundedDecimal(qa, places)) << shown;
        // A zero divisor is left out, as the rational division has no result for it either.
        if (!b.isZero()) {
            const mpq_class quotient = qa / qb;
            const mpq_class scaledQuotient = qa * exact::of(c) / qb;
            if (fits(quotient))
                ASSERT_EQ(a / b, exact::roundedDecimal(quotient, 4)) << shown;
            else
                ASSERT_THROW(a / b, std::overflow_error) << shown;
            if (fits(scaledQuotient))
                ASSERT_EQ(db::Decimal::mulDiv(a, c, b, places),
                          exact::roundedDecimal(scaledQuotient, places))
                    << shown;
            else
                ASSERT_THROW(db::Decimal::mulDiv(a, c, b, places), std::overflow_error) << shown;
        }
        ASSERT_EQ(db::Decimal::fromCText(a.toCText()), a);
        // Formatting at a place count and rounding to it must agree, so shown and computed amounts
        // cannot differ. A text that fails to parse also fails this comparison.
        ASSERT_EQ(db::Decimal::fromCText(a.toCText(places)), exact::roundedDecimal(qa, places));
        ASSERT_EQ(a < b, qa < qb);
    }
}

namespace {

// Does for Rate what dec does for Decimal, but keeps six places; a tie at the seventh is settled
// on reading.
db::Rate rate(const char* text)
{
    const auto r = db::Rate::fromCText(QString::fromLatin1(text));
    if (!r)
        throw std::invalid_argument(text);
    return *r;
}

} // namespace

// Rates keep six decimals: the values below would change their meaning at four.
TEST(Rate, KeepsSixDecimalsExactly)
{
    struct Case
    {
        const char* typed;
        const char* text;
    };
    // Ties fall at the seventh decimal here: 2,0000005 goes up to 2.000001, while -2,5000005 goes
    // up to -2.5.
    const Case cases[] = {
        {"35,123456", "35.123456"},    {"1.234,567891", "1234.567891"},
        {"0,000051", "0.000051"},      {"-2,5000005", "-2.5"},
        {"2,0000005", "2.000001"},     {"0,00000049", "0"},
        {"12,345675", "12.345675"},    {"12.3456785", "12.345679"},
        {"-12,3456785", "-12.345678"}, {"7", "7"},
    };
    for (const Case& c : cases) {
        const std::optional<db::Rate> r = db::Rate::parse(QString::fromLatin1(c.typed));
        ASSERT_TRUE(r.has_value()) << c.typed;
        EXPECT_EQ(r->toCText(), QLatin1String(c.text)) << c.typed;
    }
    // Four places would round these to another rate.
    EXPECT_NE(rate("35.123456"), db::Rate(db::Decimal::roundedFrom(rate("35.123456"))));
    EXPECT_EQ(db::Decimal::roundedFrom(rate("35.123456")), dec("35.1235"));
    // -0.00005 lies midway between -0.0001 and 0, so the tie rule gives zero.
    EXPECT_EQ(db::Decimal::roundedFrom(rate("-0.00005")), db::Decimal());
    // Going from Decimal to Rate adds two places and loses nothing; only the other direction
    // rounds.
    EXPECT_EQ(db::Rate(dec("1.2345")), rate("1.2345"));
    EXPECT_EQ(rate("1.000001").toCText(4), QStringLiteral("1.0000"));
    EXPECT_EQ(rate("1.00005").toCText(4), QStringLiteral("1.0001"));
    EXPECT_EQ(rate("-1.00005").rounded(4), rate("-1.0000"));
    EXPECT_FALSE(db::Rate::parse(QStringLiteral("1,2,3")).has_value());
}

// A DOUBLE PRECISION rate enters at its nearest six decimals and goes back as the double
// nearest to the rate, so a stored rate reads, computes and writes as itself.
TEST(Rate, StoredBinaryRatesEnterAtTheirSixDecimals)
{
    const double stored[] = {35.123456, 0.000001, 1.1, 18.654321, 9999.999999, 0.3, 123456.789012};
    for (double x : stored) {
        const db::Rate r = db::Rate::fromDouble(x);
        // Compared for exact equality on purpose: a tolerance would hide a stored rate that
        // changes when it is read and written back.
        EXPECT_EQ(r.toDouble(), x) << x;
        EXPECT_EQ(db::Rate::fromVariant(QVariant(x)), r) << x;
        EXPECT_EQ(db::Rate::fromVariant(r.toVariant()), r) << x;
        EXPECT_EQ(r.toVariant().toDouble(), x) << x;
    }
    EXPECT_EQ(db::Rate::fromDouble(35.123456), rate("35.123456"));
    EXPECT_EQ(db::Rate::fromDouble(0.1 + 0.2), rate("0.3"));
    // As text, -1.0000005 would be an exact tie and go up to -1. As a double it is no tie, so both
    // signs move away from zero.
    EXPECT_EQ(db::Rate::fromDouble(1.0000005), rate("1.000001"));
    // The double of 1.0000005 lies just beyond the half, on either side of zero.
    EXPECT_EQ(db::Rate::fromDouble(-1.0000005), rate("-1.000001"));
    EXPECT_EQ(db::Rate::fromDouble(1e-300), db::Rate());
    EXPECT_EQ(db::Rate::fromVariant(dec("2.5").toVariant()), rate("2.5"));
    // A variant made from a Rate and read as a Decimal is rounded to four places, not refused.
    EXPECT_EQ(db::Decimal::fromVariant(rate("2.123456").toVariant()), dec("2.1235"));
    // 1e13 would need 1e19 units, above the 64-bit limit of about 9.22e18.
    EXPECT_THROW(db::Rate::fromDouble(1e13), std::overflow_error);
    EXPECT_THROW(db::Rate::fromDouble(std::numeric_limits<double>::infinity()),
                 std::overflow_error);
    // Past 2^53 steps the nearest double still comes from the exact value.
    const db::Rate big = db::Rate::fromUnits((qint64(1) << 53) + 1);
    // 2^53 + 1 units has no double of its own; turning the count into a double before dividing
    // would start from 9007199254740992.
    EXPECT_EQ(big.toDouble(), 9007199254.740993);
}

// An amount times a rate is carried exactly and rounded once, where its caller says.
TEST(Rate, AmountTimesRateRoundsOnce)
{
    struct Case
    {
        const char* amount;
        const char* rate;
        int places;
        const char* product;
        const char* quotient; // amount / rate at the same places
    };
    const Case cases[] = {
        // 100 x 35.123456 = 3512.3456; at four places the rate would give 3512.35.
        {"100", "35.123456", 2, "3512.35", "2.85"},
        {"1000", "35.123456", 4, "35123.456", "28.471"},
        {"12.5", "1.000004", 2, "12.5", "12.5"},
        // At four places this rate would be 0 and the quotient a division by zero.
        {"0.5", "0.000009", 4, "0", "55555.5556"},
        {"1375.705", "1", 2, "1375.71", "1375.71"},
        {"-1375.705", "1", 2, "-1375.7", "-1375.7"},
        // 2.5 x 18.654322 = 46.635805: one rounding to hundredths gives 46.64.
        {"2.5", "18.654322", 2, "46.64", "0.13"},
        {"0.01", "0.500001", 2, "0.01", "0.02"},
    };
    for (const Case& c : cases) {
        const db::Decimal amount = dec(c.amount);
        const db::Rate r = rate(c.rate);
        // Dividing by 1 makes mulDiv a plain product; below, multiplying by 1 makes it a plain
        // quotient. Both take the Rate at its full six places.
        EXPECT_EQ(db::Decimal::mulDiv(amount, r, db::Decimal(1), c.places), dec(c.product))
            << c.amount << " x " << c.rate;
        EXPECT_EQ(db::Decimal::mulDiv(amount, db::Decimal(1), r, c.places), dec(c.quotient))
            << c.amount << " / " << c.rate;
    }
    // amount x row rate / target rate, rounded once.
    EXPECT_EQ(db::Decimal::mulDiv(dec("1000"), rate("35.123456"), rate("38.654321"), 2),
              dec("908.66"));
    // The exact product is 1.5000015, a tie at the seventh place that goes up.
    EXPECT_EQ(rate("1.5") * rate("1.000001"), rate("1.500002"));
    EXPECT_EQ(rate("1") / rate("3"), rate("0.333333"));
    EXPECT_EQ(rate("2") / rate("3"), rate("0.666667"));
    EXPECT_THROW(db::Decimal::mulDiv(dec("1"), rate("1"), db::Rate(), 2), std::domain_error);
    EXPECT_THROW(db::Decimal::mulDiv(db::Decimal::fromUnits(std::numeric_limits<qint64>::max()),
                                     rate("1000000"), db::Decimal(1), 4),
                 std::overflow_error);
    EXPECT_THROW(db::Rate::fromUnits(std::numeric_limits<qint64>::max()) + rate("0.000001"),
                 std::overflow_error);
    // The largest Decimal is about 100 times the largest Rate, so this conversion can throw even
    // though it never rounds.
    EXPECT_THROW(db::Rate(db::Decimal::fromUnits(std::numeric_limits<qint64>::max())),
                 std::overflow_error);
}

// Amount x rate and amount / rate against exact rationals over generated values, with the
// amount's and the rate's full places and every rounding the callers ask for.
TEST(Rate, ConversionAgreesWithExactRationals)
{
    // The limit is Decimal's, not Rate's, because the results of mulDiv checked here are Decimals.
    const mpq_class range = exact::scaled(std::numeric_limits<qint64>::max(), 4);
    const auto fits = [&range](const mpq_class& q) { return abs(q) < range - 1; };
    QRandomGenerator rng(4406);
    for (int i = 0; i < 20000; ++i) {
        const int places = static_cast<int>(rng.bounded(5));
        const db::Decimal amount = exact::randomDecimal(rng, 999999999999999, 4, true);
        const db::Rate r =
            db::Rate::fromScaled(exact::randomScaled(rng, 99999999999, false) + 1, 6);
        const db::Rate target =
            db::Rate::fromScaled(exact::randomScaled(rng, 999999999, false) + 1, 6);
        const mpq_class qa = exact::of(amount);
        const mpq_class qr = exact::of(r);
        const mpq_class qt = exact::of(target);
        const std::string shown = amount.toCText().toStdString() + " " + r.toCText().toStdString() +
                                  " " + target.toCText().toStdString();
        const mpq_class product = qa * qr;
        if (fits(product))
            ASSERT_EQ(db::Decimal::mulDiv(amount, r, db::Decimal(1), places),
                      exact::roundedDecimal(product, places))
                << shown;
        else
            ASSERT_THROW(db::Decimal::mulDiv(amount, r, db::Decimal(1), places),
                         std::overflow_error)
                << shown;
        const mpq_class quotient = qa / qr;
        if (fits(quotient)) {
            ASSERT_EQ(db::Decimal::mulDiv(amount, db::Decimal(1), r, places),
                      exact::roundedDecimal(quotient, places))
                << shown;
        }
        const mpq_class converted = qa * qr / qt;
        // Amount x rate / target must equal one rounding of the exact value, which converting in
        // two rounded steps would not ensure.
        if (fits(converted)) {
            ASSERT_EQ(db::Decimal::mulDiv(amount, r, target, places),
                      exact::roundedDecimal(converted, places))
                << shown;
        }
        ASSERT_EQ(exact::of(db::Rate(amount)), qa);
        ASSERT_EQ(db::Rate::fromCText(r.toCText()), r);
        // Each generated rate must survive the trip through a double unchanged, which extends the
        // hand-picked stored rates above to many more values.
        ASSERT_EQ(exact::of(db::Rate::fromDouble(r.toDouble())), qr) << shown;
        ASSERT_EQ(exact::of(db::Decimal::roundedFrom(r)), exact::of(exact::roundedDecimal(qr, 4)))
            << shown;
    }
}
