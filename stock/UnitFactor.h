#pragma once
// How many base units one alternative unit is (STKALTBR.ALTCARPAN and CARPAN, DOUBLE PRECISION
// columns). A factor such as 0.0283495 (an ounce in kilograms) has more decimals than a
// quantity holds, so it is kept as the decimal its stored value names; quantities are
// multiplied by it exactly and rounded once.
#include "db/ExactDouble.h"

namespace stock {

using UnitFactor = db::ExactDouble;

} // namespace stock
