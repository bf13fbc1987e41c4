#pragma once
// Rounding of money to hundredths, the one place where amounts are rounded.
#include <QtGlobal>

// The amount in hundredths, to nearest with an exact half going up (towards plus infinity):
// 0.125 gives 13, -0.125 gives -12. The product with 100 is taken in 80-bit long double (the
// x87 extended precision of x86-64) and the half test is made on that product, so 0.015,
// held as a double just below the half, gives 1. Callers divide by 100.
qint64 RoundToHundredths(long double value);
