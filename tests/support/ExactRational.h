#pragma once
// Exact rationals (GMP) for checking the program's decimal arithmetic against an arithmetic
// that shares none of its code: values, the money rounding rule and random decimals.
#include "db/Decimal.h"
#include "db/ExactDouble.h"
#include "support/DecimalPrinter.h"

#include <gmpxx.h>

#include <QRandomGenerator>
#include <QString>

#include <charconv>
#include <ostream>
#include <string>

namespace exact {

inline mpq_class pow10q(int n)
{
    mpz_class p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return mpq_class(p);
}

// A scaled integer as a rational: value x 10^-places.
inline mpq_class scaled(qint64 value, int places)
{
    mpq_class q(mpz_class(std::to_string(value)), 1);
    return q / pow10q(places);
}

inline mpq_class of(const db::Decimal& d)
{
    return scaled(d.units(), db::Decimal::Places);
}

inline mpq_class of(const db::Rate& r)
{
    return scaled(r.units(), db::Rate::Places);
}

inline mpq_class of(const db::ExactDouble& v)
{
    return scaled(v.digits(), v.places());
}

// A DOUBLE PRECISION value as the decimal its shortest round-trip text names, printed by the
// standard library (not by the program's reading of binary values).
inline mpq_class ofDouble(double v)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    const std::string text(buffer, end.ptr);
    const auto point = text.find('.');
    if (point == std::string::npos)
        return mpq_class(mpz_class(text, 10), 1);
    const std::string digits = text.substr(0, point) + text.substr(point + 1);
    return mpq_class(mpz_class(digits, 10), 1) / pow10q(static_cast<int>(text.size() - point - 1));
}

// The nearest multiple of 10^-places, an exact half going up (floor(v x 10^p + 1/2)), as
// a scaled integer.
inline qint64 roundHalfUp(const mpq_class& v, int places)
{
    mpq_class shifted = v * pow10q(places) + mpq_class(1, 2);
    mpz_class floor;
    mpz_fdiv_q(floor.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    return std::stoll(floor.get_str());
}

// Whether a DOUBLE PRECISION column gives the multiple of 10^-places back as itself: the double
// nearest to its decimal text (read by the standard library) prints as that value again.
inline bool doubleHolds(const mpq_class& v, int places)
{
    const mpq_class shifted = v * pow10q(places);
    mpz_class digits = shifted.get_num();
    std::string text = digits.get_str();
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    if (static_cast<int>(text.size()) <= places)
        text.insert(0, static_cast<std::size_t>(places + 1) - text.size(), '0');
    text.insert(text.size() - static_cast<std::size_t>(places), ".");
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return ofDouble(negative ? -d : d) == v;
}

// The same as an integer of any size.
inline mpz_class roundHalfUpBig(const mpq_class& v, int places)
{
    mpq_class shifted = v * pow10q(places) + mpq_class(1, 2);
    mpz_class floor;
    mpz_fdiv_q(floor.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    return floor;
}

inline db::Decimal roundedDecimal(const mpq_class& v, int places)
{
    return db::Decimal::fromScaled(roundHalfUp(v, places), places);
}

// A random scaled integer in [-limit, limit] (or [0, limit]).
inline qint64 randomScaled(QRandomGenerator& rng, qint64 limit, bool allowNegative)
{
    const qint64 magnitude = static_cast<qint64>(rng.bounded(static_cast<quint64>(limit) + 1));
    return allowNegative && rng.bounded(2) ? -magnitude : magnitude;
}

// A random value with `places` decimals, |value| <= limit / 10^places.
inline db::Decimal randomDecimal(QRandomGenerator& rng, qint64 limit, int places,
                                 bool allowNegative = false)
{
    return db::Decimal::fromScaled(randomScaled(rng, limit, allowNegative), places);
}

// A random six-decimal value in [10^-6, limit x 10^-6].
inline db::Rate randomRate(QRandomGenerator& rng, qint64 limit)
{
    return db::Rate::fromUnits(1 + randomScaled(rng, limit - 1, false));
}

} // namespace exact
