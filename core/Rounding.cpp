#include "core/Rounding.h"

#include <cmath>
#include <stdexcept>

namespace core {

qint64 RoundToHundredths(const db::Decimal& value)
{
    return value.scaled(2);
}

} // namespace core

namespace {
// The fraction (|fraction| < 1) at its nearest ten-thousandth, from every bit of the long
// double: taken through a double first, a fraction just beside a half step could round twice.
qint64 tenThousandthsOf(long double fraction)
{
    constexpr int digits = std::numeric_limits<long double>::digits;
    static_assert(digits <= 64, "the mantissa times 10^4 is held in 128 bits");
    if (fraction == 0)
        return 0;
    int exponent = 0;
    const long double normal = std::frexp(fraction, &exponent);              // 0.5 <= |normal| < 1
    const auto mantissa = static_cast<__int128>(std::ldexp(normal, digits)); // exact
    const int shift = digits - exponent; // fraction = mantissa / 2^shift, shift >= digits
    if (shift > 120)
        return 0; // below 2^-56 before the 10^4
    return decimalmath::narrow(
        decimalmath::divideHalfUp(mantissa * 10000, static_cast<__int128>(1) << shift));
}
} // namespace

namespace core {

qint64 RoundToHundredths(long double value)
{
    // Not a number, or beyond any amount the books hold (a typed 10^20): refused, so no
    // column gets a made-up 0 or a clamped figure.
    if (!std::isfinite(value) || value >= 1e17L || value <= -1e17L)
        throw std::overflow_error("Decimal value out of range");
    // The whole part (the conversion truncates towards zero, exactly below 10^17) and the
    // fraction left (exact for a binary value) are split without any rounding; the whole
    // hundredths are counted in integers and the fraction enters at its nearest four-decimal
    // value, so an amount past the decimal's range rounds by the same rule as every other.
    const qint64 whole = static_cast<qint64>(value);
    const __int128 hundredths =
        static_cast<__int128>(whole) * 100 +
        RoundToHundredths(db::Decimal::fromUnits(tenThousandthsOf(value - whole)));
    return decimalmath::narrow(hundredths);
}

} // namespace core
