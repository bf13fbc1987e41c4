#pragma once
// Lets GoogleTest show the decimal types as their text in failure messages ("2.5", not
// their bytes). Every test program has it: tests/support/CMakeLists.txt includes it ahead of
// each source.
#include "db/Decimal.h"

#include <ostream>

// Found through the type's own namespace, where GoogleTest looks for it.
namespace db {
inline void PrintTo(const Decimal& d, std::ostream* os)
{
    *os << d.toCText().toStdString();
}

inline void PrintTo(const Rate& r, std::ostream* os)
{
    *os << r.toCText().toStdString();
}
} // namespace db
