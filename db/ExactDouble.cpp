#include "db/ExactDouble.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace db {

ExactDouble ExactDouble::of(__int128 digits, int places)
{
    // Trailing zeros say nothing; dropping them keeps products within 64 bits longer.
    while (places > 0 && digits % 10 == 0) {
        digits /= 10;
        --places;
    }
    ExactDouble f;
    f.digits_ = decimalmath::narrow(digits);
    f.places_ = places;
    return f;
}

std::optional<ExactDouble> ExactDouble::fromCText(const QString& text)
{
    const int point = static_cast<int>(text.indexOf(QLatin1Char('.')));
    const int places = point < 0 ? 0 : static_cast<int>(text.size()) - point - 1;
    if (places > 30)
        return std::nullopt;
    const std::optional<qint64> digits = decimalmath::scaledOfCText(text, places);
    if (!digits)
        return std::nullopt;
    return of(*digits, places);
}

ExactDouble ExactDouble::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw std::overflow_error("Decimal value out of range");
    const std::optional<ExactDouble> f =
        fromCText(QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest));
    if (!f)
        throw std::overflow_error("Decimal value out of range");
    return *f;
}

ExactDouble ExactDouble::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return *fromCText(value.value<Decimal>().toCText());
    if (value.metaType() == QMetaType::fromType<Rate>())
        return *fromCText(value.value<Rate>().toCText());
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return of(value.toLongLong(), 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        throw std::invalid_argument("Unit factor of an unreadable type");
    }
}

ExactDouble ExactDouble::operator*(const ExactDouble& other) const
{
    return of(static_cast<__int128>(digits_) * other.digits_, places_ + other.places_);
}

Decimal ExactDouble::dividing(const Decimal& quantity) const
{
    return Decimal::fromUnits(decimalmath::mulDivScaled(quantity.units(), Decimal::Places, 1, 0,
                                                        digits_, places_, Decimal::Places));
}

Decimal ExactDouble::dividedBy(const Rate& rate) const
{
    return Decimal::fromUnits(decimalmath::mulDivScaled(digits_, places_, 1, 0, rate.units(),
                                                        Rate::Places, Decimal::Places));
}

Decimal ExactDouble::times(const Decimal& quantity) const
{
    return Decimal::fromUnits(decimalmath::mulDivScaled(quantity.units(), Decimal::Places, digits_,
                                                        places_, 1, 0, Decimal::Places));
}

Decimal ExactDouble::times(const Rate& quantity) const
{
    return Decimal::fromUnits(decimalmath::mulDivScaled(quantity.units(), Rate::Places, digits_,
                                                        places_, 1, 0, Decimal::Places));
}

int ExactDouble::compare(const ExactDouble& other) const
{
    if (sign() != other.sign())
        return sign() < other.sign() ? -1 : 1;
    // Both on the larger places; a value that would need 19 more places than it has is beyond
    // any 18 digits the other can hold, so its sign decides.
    const int shift = places_ - other.places_;
    if (shift >= 19 && other.digits_ != 0)
        return -other.sign();
    if (-shift >= 19 && digits_ != 0)
        return sign();
    const __int128 a = shift < 0 ? digits_ * decimalmath::pow10(-shift) : __int128(digits_);
    const __int128 b =
        shift > 0 ? other.digits_ * decimalmath::pow10(shift) : __int128(other.digits_);
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool ExactDouble::storable() const
{
    return fromDouble(toDouble()) == *this;
}

Decimal ExactDouble::rounded() const
{
    return Decimal::fromUnits(decimalmath::rescale(digits_, places_, Decimal::Places));
}

namespace {

int digitCount(__int128 value)
{
    int n = 0;
    for (__int128 x = value < 0 ? -value : value; x > 0; x /= 10)
        ++n;
    return n;
}

ExactDouble longQuotient(__int128 numerator, __int128 denominator, int places)
{
    constexpr int kSignificant = 15;
    // ExactDouble::ofQuotient of a denominator too long to scale the numerator by (a product of
    // many typed decimals): the quotient digit by digit, each remainder below the denominator, so
    // nothing overflows while the denominator has fewer than 38 digits. Sixteen significant digits,
    // then the one rounding of the sixteenth with what remains, as divideHalfUp rounds (half up).
    if (digitCount(denominator) > 37)
        throw std::overflow_error("Decimal value out of range");
    const bool negative = numerator < 0;
    __int128 rest = negative ? -numerator : numerator;
    __int128 digits = rest / denominator;
    rest %= denominator;
    int shift = 0; // the value is digits x 10^-(shift + places), rest / denominator units more
    for (int count = digitCount(digits); count < kSignificant + 1; ++shift) {
        rest *= 10;
        digits = digits * 10 + rest / denominator;
        rest %= denominator;
        if (digits != 0)
            count = digitCount(digits);
    }
    // The sixteenth digit and what is left after it decide the fifteenth.
    const int last = static_cast<int>(digits % 10);
    digits /= 10;
    --shift;
    const bool tie = last == 5 && rest == 0;
    const bool up = last > 5 || (last == 5 && (!tie || !negative));
    if (up)
        ++digits;
    if (negative)
        digits = -digits;
    const int resultPlaces = shift + places;
    if (resultPlaces >= 0)
        return ExactDouble::fromScaled(digits, resultPlaces);
    if (-resultPlaces > 18)
        throw std::overflow_error("Decimal value out of range");
    return ExactDouble::fromScaled(digits * decimalmath::pow10(-resultPlaces), 0);
}

} // namespace

ExactDouble ExactDouble::ofQuotient(__int128 numerator, __int128 denominator, int places)
{
    constexpr int kSignificant = 15;
    if (denominator == 0)
        throw std::domain_error("Division by zero");
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    if (numerator == 0)
        return {};
    // Trailing zeros say nothing: they keep the digits within reach.
    for (; denominator % 10 == 0; denominator /= 10)
        ++places;
    for (; numerator % 10 == 0; numerator /= 10)
        --places;
    if (digitCount(denominator) > 23)
        return longQuotient(numerator, denominator, places);
    // numerator x 10^shift / denominator has 15 or 16 whole digits; one fewer when 16.
    int shift = kSignificant - digitCount(numerator) + digitCount(denominator);
    const auto scaled = [&](int k) {
        return k >= 0 ? std::pair{numerator * decimalmath::pow10(k), denominator}
                      : std::pair{numerator, denominator * decimalmath::pow10(-k)};
    };
    auto [n, d] = scaled(shift);
    if ((n < 0 ? -n : n) / d >= decimalmath::pow10(kSignificant)) {
        --shift;
        std::tie(n, d) = scaled(shift);
    }
    const __int128 digits = decimalmath::divideHalfUp(n, d);
    // The value is digits x 10^-(shift + places).
    const int resultPlaces = shift + places;
    if (resultPlaces >= 0)
        return of(digits, resultPlaces);
    if (-resultPlaces > 18)
        throw std::overflow_error("Decimal value out of range");
    return of(digits * decimalmath::pow10(-resultPlaces), 0);
}

QString ExactDouble::toCText() const
{
    return decimalmath::scaledText(digits_, places_, places_);
}

double ExactDouble::toDouble() const
{
    return QLocale::c().toDouble(toCText());
}

} // namespace db
