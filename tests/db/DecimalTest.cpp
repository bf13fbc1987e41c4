#include "db/Decimal.h"
#include "support/ExactRational.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace {

Decimal dec(const char* text)
{
    const auto d = Decimal::fromCText(QString::fromLatin1(text));
    if (!d)
        throw std::invalid_argument(text);
    return *d;
}

} // namespace

TEST(Decimal, ParsesTypedForms)
{
    struct Case
    {
        const char* typed;
        qint64 units; // ten-thousandths; -1 marks a refusal below
        bool valid;
    };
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
        const auto d = Decimal::parse(QString::fromLatin1(c.typed));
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
    EXPECT_EQ(dec("-1234.5000").toCText(), QStringLiteral("-1234.5"));
    EXPECT_EQ(dec("-0.00001").toCText(), QStringLiteral("0"));
}

TEST(Decimal, BinaryValuesEnterAtTheirDecimal)
{
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2), dec("0.3"));
    EXPECT_EQ(Decimal::fromDouble(0.3 - 0.1 - 0.2), Decimal());
    EXPECT_EQ(Decimal::fromDouble(1375.705), dec("1375.705"));
    EXPECT_EQ(Decimal::fromDouble(0.015).scaled(2), 2);
    EXPECT_EQ(Decimal::fromDouble(-2.675), dec("-2.675"));
    EXPECT_THROW(Decimal::fromDouble(1e300), std::overflow_error);
}

TEST(Decimal, ArithmeticIsExactAndOverflowIsRefused)
{
    EXPECT_EQ(dec("0.1") + dec("0.2") - dec("0.3"), Decimal());
    EXPECT_EQ(dec("0.5") * dec("2751.41"), dec("1375.705"));
    EXPECT_EQ(dec("10") / dec("3"), dec("3.3333"));
    EXPECT_EQ(dec("20") / dec("3"), dec("6.6667"));
    EXPECT_EQ(dec("-20") / dec("3"), dec("-6.6667"));
    EXPECT_EQ(Decimal::mulDiv(dec("10.00"), dec("2.35"), 100, 2), dec("0.24"));
    EXPECT_EQ(Decimal::mulMulDiv(dec("2420.25"), 6, 170, 3000, 2), dec("822.89"));
    EXPECT_THROW(dec("1") / Decimal(), std::domain_error);
    EXPECT_THROW(Decimal::fromUnits(std::numeric_limits<qint64>::max()) + dec("0.0001"),
                 std::overflow_error);
    EXPECT_THROW(dec("900000000000000") * dec("100"), std::overflow_error);
}

TEST(Decimal, TravelsInAVariant)
{
    const QVariant v = dec("1234.5678").toVariant();
    EXPECT_EQ(Decimal::fromVariant(v), dec("1234.5678"));
    EXPECT_DOUBLE_EQ(v.toDouble(), 1234.5678);
    EXPECT_EQ(v.toString(), QStringLiteral("1234.5678"));
    EXPECT_EQ(Decimal::fromVariant(QVariant(7)), Decimal(7));
    EXPECT_EQ(Decimal::fromVariant(QVariant(0.1 + 0.2)), dec("0.3"));
    EXPECT_EQ(Decimal::fromVariant(QVariant(QStringLiteral("1.234,5"))), dec("1234.5"));
    EXPECT_EQ(Decimal::fromVariant(QVariant()), Decimal());
}

// Against exact rationals over generated values: sums, products, quotients, roundings and
// the text round trip. A result beyond the type's range must be refused, never wrapped.
TEST(Decimal, AgreesWithExactRationals)
{
    const mpq_class range = exact::scaled(std::numeric_limits<qint64>::max(), 4);
    const auto fits = [&range](const mpq_class& q) { return abs(q) < range - 1; };
    QRandomGenerator rng(4401);
    for (int i = 0; i < 20000; ++i) {
        const int pa = static_cast<int>(rng.bounded(5));
        const int pb = static_cast<int>(rng.bounded(5));
        const int places = static_cast<int>(rng.bounded(5));
        const Decimal a = exact::randomDecimal(rng, 99999999999, pa, true);
        const Decimal b = exact::randomDecimal(rng, 99999999, pb, true);
        const Decimal c = exact::randomDecimal(rng, 99999, 2, false);
        const mpq_class qa = exact::of(a);
        const mpq_class qb = exact::of(b);
        const std::string shown = a.toCText().toStdString() + " " + b.toCText().toStdString();
        ASSERT_EQ(exact::of(a + b), qa + qb);
        ASSERT_EQ(exact::of(a - b), qa - qb);
        if (fits(qa * qb))
            ASSERT_EQ(a * b, exact::roundedDecimal(qa * qb, 4)) << shown;
        else
            ASSERT_THROW(a * b, std::overflow_error) << shown;
        ASSERT_EQ(a.rounded(places), exact::roundedDecimal(qa, places)) << shown;
        if (!b.isZero()) {
            const mpq_class quotient = qa / qb;
            const mpq_class scaledQuotient = qa * exact::of(c) / qb;
            if (fits(quotient))
                ASSERT_EQ(a / b, exact::roundedDecimal(quotient, 4)) << shown;
            else
                ASSERT_THROW(a / b, std::overflow_error) << shown;
            if (fits(scaledQuotient))
                ASSERT_EQ(Decimal::mulDiv(a, c, b, places),
                          exact::roundedDecimal(scaledQuotient, places))
                    << shown;
            else
                ASSERT_THROW(Decimal::mulDiv(a, c, b, places), std::overflow_error) << shown;
        }
        ASSERT_EQ(Decimal::fromCText(a.toCText()), a);
        ASSERT_EQ(Decimal::fromCText(a.toCText(places)), exact::roundedDecimal(qa, places));
        ASSERT_EQ(a < b, qa < qb);
    }
}
