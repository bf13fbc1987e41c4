#include "core/Rounding.h"

#include <cmath>

qint64 RoundToHundredths(long double value)
{
    const long double product = value * 100.0L;
    // nearbyint rounds halves to the even neighbour in the default rounding mode; a half that
    // went down is then moved up.
    long double rounded = std::nearbyint(product);
    if (product - rounded == 0.5L)
        rounded += 1.0L;
    return static_cast<qint64>(rounded);
}
