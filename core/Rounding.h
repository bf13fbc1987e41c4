#pragma once
// Rounding of money to hundredths, the one place where amounts are rounded.
#include "db/Decimal.h"

#include <QtGlobal>

namespace core {

// The amount in hundredths, to nearest with an exact half going up (towards plus infinity):
// 0.125 gives 13, -0.125 gives -12, 0.015 gives 2. The rule is applied to the exact decimal
// value; callers divide by 100 or take Decimal::fromHundredths.
qint64 RoundToHundredths(const db::Decimal& value);
// A binary amount is first taken at its nearest four-decimal value (the decimal it stands
// for: 1375.705 computed in binary is 1375.7049999…, read as 1375.7050), then rounded as above.
// Not a number, an infinity or a value of 10^17 or beyond throws std::overflow_error.
qint64 RoundToHundredths(long double value);

// The amount rounded to hundredths by the same rule, as a decimal.
inline db::Decimal RoundedMoney(const db::Decimal& value)
{
    return value.rounded(2);
}

} // namespace core
