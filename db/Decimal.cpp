/*
 * Carries out the scaled-integer arithmetic behind FixedDecimal, reads and writes its number texts
 * and moves it in and out of QVariant. The decimalmath functions work on raw 64-bit units with a
 * count of places: products gather a numerator and a denominator in 128 bits, divideHalfUp rounds
 * them and narrow checks the range. Typed text passes first through plainTextOfTyped, which
 * settles the decimal mark, then through scaledOfCText, which checks the characters. The db
 * templates at the end rest on these functions. The only lasting state is the one-time
 * registration of the QVariant converters.
 */
#include "db/Decimal.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace decimalmath {

__int128 divideHalfUp(__int128 numerator, __int128 denominator)
{
    // floor(n / d + 1/2): the floored quotient, one more when the remainder is at least half
    // the divisor (compared without doubling, so no intermediate can overflow).
    __int128 q = numerator / denominator;
    __int128 r = numerator % denominator;
    // C++ division truncates towards zero, so a negative remainder means q lies one above the
    // floor: -5 / 2 gives q = -2, r = -1, corrected to -3 and 1. The half then lifts it back to
    // -2.
    if (r < 0) {
        --q;
        r += denominator;
    }
    if (r >= denominator - r)
        ++q;
    return q;
}

qint64 narrow(__int128 value)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        throw std::overflow_error("Decimal value out of range");
    return static_cast<qint64>(value);
}

__int128 pow10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

namespace {

// Signed overflow of __int128 is undefined and would pass unnoticed into the rounding, so each
// product is tested.
__int128 checkedProduct(__int128 a, __int128 b)
{
    __int128 product;
    if (__builtin_mul_overflow(a, b, &product))
        throw std::overflow_error("Decimal value out of range");
    return product;
}

// numerator / denominator rounded by the rule, the denominator of either sign (not zero).
qint64 quotient(__int128 numerator, __int128 denominator)
{
    if (denominator == 0)
        throw std::domain_error("Decimal division by zero");
    // divideHalfUp needs a positive divisor, so both signs are flipped: 7 / -2 becomes -7 / 2 =
    // -3.5, which rounds up to -3.
    if (denominator < 0) {
        numerator = checkedProduct(numerator, -1);
        denominator = checkedProduct(denominator, -1);
    }
    return narrow(divideHalfUp(numerator, denominator));
}

// The exact fraction product(factors) / (divisor x 10^shift) (a negative shift multiplies the
// numerator), rounded by the rule.
qint64 scaledQuotient(std::initializer_list<qint64> factors, qint64 divisor, int shift)
{
    __int128 numerator = 1;
    for (qint64 f : factors)
        numerator = checkedProduct(numerator, f);
    __int128 denominator = divisor;
    // The places of both types keep |shift| far below 38, where 10^shift still fits.
    if (shift < 0)
        numerator = checkedProduct(numerator, pow10(-shift));
    else
        denominator = checkedProduct(denominator, pow10(shift));
    return quotient(numerator, denominator);
}

} // namespace

qint64 rescale(qint64 value, int from, int to)
{
    if (to >= from) {
        // 10^19 is already beyond 64 bits, so with more than 18 added places no nonzero value can
        // fit.
        if (value != 0 && to - from > 18)
            throw std::overflow_error("Decimal value out of range");
        return narrow(checkedProduct(value, pow10(to - from)));
    }
    // A 64-bit value is below 10^19, so dropping more than 36 places leaves far less than a half.
    // Returning early also keeps the divisor within what pow10 can hold.
    if (from - to > 36)
        return 0;
    return narrow(divideHalfUp(value, pow10(from - to)));
}

// 200.0000 x 18.000000 / 100.0000 to 2 places: 2000000 x 18000000 / 1000000 = 36000000, the shift
// is 4 + 6 - 4 - 2 = 4, and 36000000 / 10^4 = 3600, or 36.00.
qint64 mulDivScaled(qint64 a, int aPlaces, qint64 b, int bPlaces, qint64 c, int cPlaces, int places)
{
    // Tested before the factors are multiplied, so a zero divisor is reported as such whatever the
    // size of the numerator.
    if (c == 0)
        throw std::domain_error("Decimal division by zero");
    // (a 10^-ap)(b 10^-bp) / (c 10^-cp) in steps of 10^-places is a x b / c x 10^(cp + places
    // - ap - bp).
    return scaledQuotient({a, b}, c, aPlaces + bPlaces - cPlaces - places);
}

qint64 mulMulDivScaled(qint64 a, int aPlaces, qint64 b, int bPlaces, qint64 c, int cPlaces,
                       qint64 d, int dPlaces, int places)
{
    if (d == 0)
        throw std::domain_error("Decimal division by zero");
    // Two 64-bit factors always fit 128 bits, three may not: here the bare product can already
    // throw, even where the final quotient would fit.
    return scaledQuotient({a, b, c}, d, aPlaces + bPlaces + cPlaces - dPlaces - places);
}

qint64 scaledOfBinary(double value, int places)
{
    if (!std::isfinite(value))
        throw std::overflow_error("Decimal value out of range");
    if (value == 0)
        return 0;
    // The binary value is exactly mantissa x 2^exponent with a 53-bit integer mantissa; its
    // decimal steps are mantissa x 10^places x 2^exponent, rounded once.
    int exponent = 0;
    // frexp gives a fraction of magnitude 0.5 up to below 1, which times 2^53 is whole without
    // loss. For 0.5 the exponent is 0, the mantissa 2^52 and the shift -53; at 4 places 2^52 x
    // 10^4 / 2^53 = 5000.
    const double fraction = std::frexp(value, &exponent);
    const auto mantissa = static_cast<__int128>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    // Here the magnitude is at least 2^52, about 4.5 x 10^15, which at the four or more places of
    // the types instantiated below exceeds the 64-bit range.
    if (shift >= 0)
        throw std::overflow_error("Decimal value out of range");
    // The bound also keeps 1 << -shift a positive __int128.
    if (-shift > 120)
        return 0; // below 2^-67
    return narrow(divideHalfUp(mantissa * pow10(places), static_cast<__int128>(1) << -shift));
}

QString scaledText(qint64 units, int places, int decimals)
{
    // Rounding comes first, so a carry reaches the whole part (9.9999 to 2 decimals is 1000 steps,
    // 10.00) and the sign is that of the rounded value: -0.001 to 2 decimals gives 0.00 without a
    // minus.
    const qint64 value = rescale(units, places, decimals);
    // The magnitude in 128 bits, so the smallest 64-bit value has one too.
    const __int128 magnitude = value < 0 ? -static_cast<__int128>(value) : value;
    const __int128 unit = pow10(decimals);
    QString whole = QString::number(static_cast<quint64>(magnitude / unit));
    // Added apart, because the whole part of -0.5 is 0 and carries no sign.
    if (value < 0)
        whole.prepend(QLatin1Char('-'));
    if (decimals == 0)
        return whole;
    // Puts back the leading zeros of the fraction: 105 hundredths leave 5, padded to 05, for 1.05.
    const QString fraction = QString::number(static_cast<quint64>(magnitude % unit))
                                 .rightJustified(decimals, QLatin1Char('0'));
    return whole + QLatin1Char('.') + fraction;
}

double nearestDouble(qint64 value, int places)
{
    // The text's reading is correctly rounded where a division of two rounded doubles is not.
    return QLocale::c().toDouble(scaledText(value, places, places));
}

// Gathers the digits into one integer, counts those after the point and scales once at the end:
// -1234.5 at 4 places is 12345 with 1 decimal, so -12345 x 10^3 units.
std::optional<qint64> scaledOfCText(const QString& text, int places)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && text.at(i) == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    __int128 digits = 0;
    int decimals = 0;
    int count = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            if (point)
                return std::nullopt;
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Tested before the multiplication: ten times 2^100 stays below 2^104, which leaves
            // room for the later scaling by up to 10^6.
            if (digits > (static_cast<__int128>(1) << 100))
                return std::nullopt;
            digits = digits * 10 + (c.unicode() - '0');
            ++count;
            if (point)
                ++decimals;
        } else {
            return std::nullopt;
        }
    }
    // The count refuses texts without a digit, such as "-" or "."; the limit on decimals keeps the
    // divisor below within 128 bits.
    if (count == 0 || decimals > 30)
        return std::nullopt;
    const __int128 signedDigits = negative ? -digits : digits;
    __int128 units;
    if (decimals <= places)
        units = signedDigits * pow10(places - decimals);
    else
        units = divideHalfUp(signedDigits, pow10(decimals - places));
    // Unlike narrow, this answers a value beyond the range with nullopt and does not throw.
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(units);
}

// Decides only which mark is the decimal one. Letters or a second minus pass through and are
// refused by scaledOfCText.
std::optional<QString> plainTextOfTyped(const QString& typed)
{
    QString text = typed.trimmed();
    QString sign;
    if (text.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        text.remove(0, 1);
    }
    const int commas = static_cast<int>(text.count(QLatin1Char(',')));
    const int points = static_cast<int>(text.count(QLatin1Char('.')));
    QString c;
    // A single dot counts as the decimal mark, not as a thousands dot: "1.234" is read as 1.234,
    // while "1.234.567" takes the next branch and gives 1234567.
    if (commas + points <= 1) {
        // Plain form: one decimal mark, a comma or a point.
        c = text;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (commas <= 1 && points >= 1) {
        // Shown form: dots between groups of three, then at most one decimal comma.
        const int comma = static_cast<int>(text.indexOf(QLatin1Char(',')));
        const QString whole = comma < 0 ? text : text.left(comma);
        const QStringList groups = whole.split(QLatin1Char('.'));
        for (int g = 0; g < groups.size(); ++g) {
            const auto len = groups.at(g).size();
            // Only the first group may be shorter than three characters, so "12.345,6" passes and
            // "1.23.456" is refused.
            if (len == 0 || len > 3 || (g > 0 && len != 3))
                return std::nullopt;
        }
        c = groups.join(QString());
        // The part after the comma is copied unchecked: "1,234.56" becomes "1.234.56", which
        // scaledOfCText refuses at its second point.
        if (comma >= 0)
            c += QLatin1Char('.') + text.mid(comma + 1);
    } else {
        return std::nullopt;
    }
    return sign + c;
}

} // namespace decimalmath

namespace {

template <int P> QString plainText(const db::FixedDecimal<P>& d)
{
    return d.toCText();
}

// Whole numbers as a double QVariant gives them: the nearest, a half away from zero.
template <int P> qlonglong nearestWhole(const db::FixedDecimal<P>& d)
{
    return qRound64(d.toDouble());
}

template <int P> int nearestInt(const db::FixedDecimal<P>& d)
{
    return qRound(d.toDouble());
}

void registerConversions()
{
    // The static initialiser runs the lambda once, even when several threads arrive together; Qt
    // does not accept a second converter for the same pair of types.
    static const bool done = [] {
        QMetaType::registerConverter<db::Decimal, double>(&db::Decimal::toDouble);
        QMetaType::registerConverter<db::Decimal, QString>(&plainText<4>);
        QMetaType::registerConverter<db::Rate, double>(&db::Rate::toDouble);
        QMetaType::registerConverter<db::Rate, QString>(&plainText<6>);
        QMetaType::registerConverter<db::Decimal, qlonglong>(&nearestWhole<4>);
        QMetaType::registerConverter<db::Rate, qlonglong>(&nearestWhole<6>);
        QMetaType::registerConverter<db::Decimal, int>(&nearestInt<4>);
        QMetaType::registerConverter<db::Rate, int>(&nearestInt<6>);
        return true;
    }();
    (void)done;
}

} // namespace

namespace db {

template <int P> void FixedDecimal<P>::checkPlaces(int places)
{
    if (places < 0 || places > P)
        throw std::invalid_argument("Decimal places out of range");
}

template <int P> FixedDecimal<P> FixedDecimal<P>::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return fromScaled(value.value<Decimal>().units(), Decimal::Places);
    // The units are rescaled from the source's places: a Rate of 35.123456 read as a Decimal is
    // 35123456 / 100, rounded to 351235, or 35.1235.
    if (value.metaType() == QMetaType::fromType<Rate>())
        return fromScaled(value.value<Rate>().units(), Rate::Places);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return fromScaled(value.toLongLong(), 0);
    // Kept apart from the signed types because toLongLong cannot hold counts above 2^63 - 1; the
    // constructor checks the range in 128 bits.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return FixedDecimal(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return {};
        if (const std::optional<FixedDecimal> d = parse(text))
            return *d;
        throw std::invalid_argument("Decimal value is not a number: " + text.toStdString());
    }
    // A bool ends here too, having no case above.
    default:
        throw std::invalid_argument(std::string("Decimal value of an unreadable type: ") +
                                    value.metaType().name());
    }
}

template <int P> QVariant FixedDecimal<P>::toVariant() const
{
    registerConversions();
    return QVariant::fromValue(*this);
}

template <int P> QString FixedDecimal<P>::toCText() const
{
    QString text = toCText(P);
    if (text.contains(QLatin1Char('.'))) {
        // Stops at the point, so zeros of the whole part stay: "100.0000" becomes "100." and then
        // "100".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The members defined in this source are compiled for these places only. Another number of places
// needs a line here and its extern declaration in the header.
template class FixedDecimal<4>;
template class FixedDecimal<5>;
template class FixedDecimal<6>;

} // namespace db
