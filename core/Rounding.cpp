#include "core/Rounding.h"

#include <cmath>
#include <limits>

qint64 RoundToHundredths(const Decimal& value)
{
    return value.scaled(2);
}

qint64 RoundToHundredths(long double value)
{
    if (std::isfinite(value) && std::fabs(value) < 9e14L)
        return RoundToHundredths(Decimal::fromDouble(value));
    // Beyond any amount the books hold (a typed 10^20): the nearest count, held at the ends of
    // the 64-bit range, so the column that gets it refuses it rather than a wrapped value.
    if (std::isnan(value))
        return 0;
    const long double rounded = std::floor(value * 100.0L + 0.5L);
    if (rounded >= static_cast<long double>(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (rounded <= static_cast<long double>(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}
