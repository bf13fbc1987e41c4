#include "db/Decimal.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace decimalmath {

__int128 divideHalfUp(__int128 numerator, __int128 denominator)
{
    // floor(n / d + 1/2) = floor((2n + d) / 2d), with a floor that also holds below zero.
    const __int128 n = 2 * numerator + denominator;
    const __int128 d = 2 * denominator;
    __int128 q = n / d;
    if (n % d != 0 && n < 0)
        --q;
    return q;
}

qint64 narrow(__int128 value)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        throw std::overflow_error("Decimal value out of range");
    return static_cast<qint64>(value);
}

} // namespace decimalmath

namespace {

using decimalmath::divideHalfUp;
using decimalmath::narrow;

__int128 pow10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

void checkPlaces(int places)
{
    if (places < 0 || places > Decimal::Places)
        throw std::invalid_argument("Decimal places out of range");
}

void registerConversions()
{
    static const bool done = [] {
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(
            static_cast<QString (Decimal::*)() const>(&Decimal::toCText));
        return true;
    }();
    (void)done;
}

} // namespace

Decimal Decimal::fromScaled(qint64 value, int places)
{
    if (places >= Places)
        return fromUnits(narrow(divideHalfUp(value, pow10(places - Places))));
    return fromUnits(narrow(static_cast<__int128>(value) * pow10(Places - places)));
}

Decimal Decimal::fromDouble(long double value)
{
    const long double scaled = value * static_cast<long double>(Scale);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18L)
        throw std::overflow_error("Decimal value out of range");
    // The binary value lies within far less than a ten-thousandth of the decimal it stands
    // for, so the nearest count is that decimal; a true half (rare in binary) goes up.
    return fromUnits(static_cast<qint64>(std::floor(scaled + 0.5L)));
}

std::optional<Decimal> Decimal::fromCText(const QString& text)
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
    if (count == 0 || decimals > 30)
        return std::nullopt;
    const __int128 signedDigits = negative ? -digits : digits;
    __int128 units;
    if (decimals <= Places)
        units = signedDigits * pow10(Places - decimals);
    else
        units = divideHalfUp(signedDigits, pow10(decimals - Places));
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return fromUnits(static_cast<qint64>(units));
}

std::optional<Decimal> Decimal::parse(const QString& typed)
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
            if (len == 0 || len > 3 || (g > 0 && len != 3))
                return std::nullopt;
        }
        c = groups.join(QString());
        if (comma >= 0)
            c += QLatin1Char('.') + text.mid(comma + 1);
    } else {
        return std::nullopt;
    }
    return fromCText(sign + c);
}

Decimal Decimal::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return fromScaled(value.toLongLong(), 0);
    case QMetaType::QString:
        return parse(value.toString()).value_or(Decimal());
    default:
        return fromDouble(value.toDouble());
    }
}

qint64 Decimal::scaled(int places) const
{
    checkPlaces(places);
    return narrow(divideHalfUp(units_, pow10(Places - places)));
}

Decimal Decimal::rounded(int places) const
{
    checkPlaces(places);
    return fromScaled(scaled(places), places);
}

QVariant Decimal::toVariant() const
{
    registerConversions();
    return QVariant::fromValue(*this);
}

QString Decimal::toCText() const
{
    QString text = toCText(Places);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString Decimal::toCText(int decimals) const
{
    const qint64 value = scaled(decimals);
    // The magnitude in 128 bits, so the smallest 64-bit value has one too.
    const __int128 magnitude = value < 0 ? -static_cast<__int128>(value) : value;
    const __int128 unit = pow10(decimals);
    QString whole = QString::number(static_cast<quint64>(magnitude / unit));
    if (value < 0)
        whole.prepend(QLatin1Char('-'));
    if (decimals == 0)
        return whole;
    const QString fraction = QString::number(static_cast<quint64>(magnitude % unit))
                                 .rightJustified(decimals, QLatin1Char('0'));
    return whole + QLatin1Char('.') + fraction;
}

Decimal Decimal::abs() const
{
    return units_ < 0 ? -*this : *this;
}

Decimal Decimal::operator-() const
{
    return fromUnits(narrow(-static_cast<__int128>(units_)));
}

Decimal& Decimal::operator+=(const Decimal& other)
{
    units_ = narrow(static_cast<__int128>(units_) + other.units_);
    return *this;
}

Decimal& Decimal::operator-=(const Decimal& other)
{
    units_ = narrow(static_cast<__int128>(units_) - other.units_);
    return *this;
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    return Decimal::mulDiv(a, 1, b, Decimal::Places);
}

Decimal Decimal::mulDiv(const Decimal& a, const Decimal& b, const Decimal& c, int places)
{
    checkPlaces(places);
    if (c.units_ == 0)
        throw std::domain_error("Decimal division by zero");
    // a x b / c in units is (A x B / C) with A, B, C the unit counts; rounded to `places`
    // that is A x B / (C x 10^(4 - places)) whole steps of 10^-places.
    __int128 n = static_cast<__int128>(a.units_) * b.units_;
    __int128 d = static_cast<__int128>(c.units_) * pow10(Places - places);
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return fromScaled(narrow(divideHalfUp(n, d)), places);
}

Decimal Decimal::mulMulDiv(const Decimal& a, const Decimal& b, const Decimal& c, const Decimal& d,
                           int places)
{
    checkPlaces(places);
    if (d.units_ == 0)
        throw std::domain_error("Decimal division by zero");
    // A x B x C / (D x 10^4) units; each count is below 2^63, so the triple product is kept
    // within 128 bits by dividing out what it can first only when it must.
    const __int128 ab = static_cast<__int128>(a.units_) * b.units_;
    const __int128 limit = static_cast<__int128>(1) << 126;
    const __int128 cu = c.units_ < 0 ? -static_cast<__int128>(c.units_) : c.units_;
    const __int128 abAbs = ab < 0 ? -ab : ab;
    if (cu != 0 && abAbs > limit / cu)
        throw std::overflow_error("Decimal value out of range");
    __int128 n = ab * c.units_;
    __int128 den = static_cast<__int128>(d.units_) * Scale * pow10(Places - places);
    if (den < 0) {
        n = -n;
        den = -den;
    }
    return fromScaled(narrow(divideHalfUp(n, den)), places);
}
