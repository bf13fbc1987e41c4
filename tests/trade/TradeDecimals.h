#pragma once
// Exact figures written as text in the trade tests: D("1375.71").
#include "db/Decimal.h"

#include <QString>

#include <ostream>

inline Decimal D(const char* text)
{
    return *Decimal::fromCText(QString::fromLatin1(text));
}

// An exact rate written as text: R("32.123456").
inline Rate R(const char* text)
{
    return *Rate::fromCText(QString::fromLatin1(text));
}

// A five-decimal percentage written as text: P("11.8") is 11,8 %.
inline FixedDecimal<5> P(const char* text)
{
    return *FixedDecimal<5>::fromCText(QString::fromLatin1(text));
}

inline void PrintTo(const FixedDecimal<5>& p, std::ostream* os)
{
    *os << p.toCText().toStdString();
}
