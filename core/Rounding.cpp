#include "core/Rounding.h"

#include <cmath>
#include <stdexcept>

qint64 RoundToHundredths(const Decimal& value)
{
    return value.scaled(2);
}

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
        static_cast<__int128>(whole) * 100 + RoundToHundredths(Decimal::fromDouble(value - whole));
    return decimalmath::narrow(hundredths);
}
