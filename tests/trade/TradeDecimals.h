#pragma once
// Exact figures written as text in the trade tests: D("1375.71").
#include "db/Decimal.h"

#include <QString>

#include <ostream>

inline db::Decimal D(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

// An exact rate written as text: R("32.123456").
inline db::Rate R(const char* text)
{
    return *db::Rate::fromCText(QString::fromLatin1(text));
}

// A five-decimal percentage written as text: P("11.8") is 11,8 %.
inline db::FixedDecimal<5> P(const char* text)
{
    return *db::FixedDecimal<5>::fromCText(QString::fromLatin1(text));
}

// Found through the type's own namespace, where GoogleTest looks for it.
namespace db {
inline void PrintTo(const FixedDecimal<5>& p, std::ostream* os)
{
    *os << p.toCText().toStdString();
}
} // namespace db
