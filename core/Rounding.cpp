#include "core/Rounding.h"

qint64 RoundToHundredths(const Decimal& value)
{
    return value.scaled(2);
}

qint64 RoundToHundredths(long double value)
{
    return RoundToHundredths(Decimal::fromDouble(value));
}
