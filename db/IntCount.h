#pragma once
// Counts and positions of Qt containers (qsizetype) handed to the calls that take an int: a
// grid's row count, a model's column count. The lists behind them hold rows read from the
// books, far below 2^31; one that is not is refused rather than wrapped.
#include <QtGlobal>

#include <limits>
#include <stdexcept>

namespace counts {
inline int asInt(qsizetype n)
{
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
        throw std::length_error("More rows than a grid or a list can hold");
    return static_cast<int>(n);
}
} // namespace counts
