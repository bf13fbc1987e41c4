#pragma once
// Exact rationals (GMP) for checking the program's decimal arithmetic against an arithmetic
// that shares none of its code: values, the money rounding rule and random decimals.
#include "db/Decimal.h"
#include "support/DecimalPrinter.h"

#include <gmpxx.h>

#include <QRandomGenerator>
#include <QString>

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

// The nearest multiple of 10^-places, an exact half going up (floor(v x 10^p + 1/2)), as
// a scaled integer.
inline qint64 roundHalfUp(const mpq_class& v, int places)
{
    mpq_class shifted = v * pow10q(places) + mpq_class(1, 2);
    mpz_class floor;
    mpz_fdiv_q(floor.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    return std::stoll(floor.get_str());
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

} // namespace exact
