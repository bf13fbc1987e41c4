#include "core/Rounding.h"

#include <cmath>
#include <limits>

qint64 RoundToHundredths(const Decimal& value)
{
    return value.scaled(2);
}

qint64 RoundToHundredths(long double value)
{
    if (std::isnan(value))
        return 0;
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    // Beyond any amount the books hold (a typed 10^20): held at the ends of the 64-bit range,
    // so the column that gets it refuses it rather than a wrapped value.
    if (value >= 1e17L)
        return top;
    if (value <= -1e17L)
        return bottom;
    // The whole part (the conversion truncates towards zero, exactly below 10^17) and the
    // fraction left (exact for a binary value) are split without any rounding; the whole
    // hundredths are counted in integers and the fraction enters at its nearest four-decimal
    // value, so an amount past the decimal's range rounds by the same rule as every other.
    const qint64 whole = static_cast<qint64>(value);
    const __int128 hundredths =
        static_cast<__int128>(whole) * 100 + RoundToHundredths(Decimal::fromDouble(value - whole));
    if (hundredths > top)
        return top;
    if (hundredths < bottom)
        return bottom;
    return static_cast<qint64>(hundredths);
}
