#pragma once
// How many base units one alternative unit is (STKALTBR.ALTCARPAN and CARPAN, DOUBLE PRECISION
// columns). A factor such as 0.0283495 (an ounce in kilograms) has more decimals than a
// quantity holds, so it is kept whole: the decimal the stored value's shortest text names,
// as a digit count and its places. Quantities are multiplied by it exactly and rounded once.
#include "db/Decimal.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <type_traits>

namespace stock {

class UnitFactor
{
public:
    constexpr UnitFactor() = default;
    // A whole number of base units.
    constexpr UnitFactor(int whole) : digits_(whole) {}
    // A binary value would be cut to its whole part: it enters by name (fromDouble).
    template <typename Binary, typename = std::enable_if_t<std::is_floating_point_v<Binary>>>
    UnitFactor(Binary) = delete;

    // The decimal a binary value stands for: its shortest text (0.0283495 stays 0.0283495).
    // A value that is not finite throws std::overflow_error.
    static UnitFactor fromDouble(double value);
    // A stored column value (a double, a decimal or a whole number); null is 0.
    static UnitFactor fromVariant(const QVariant& value);
    // Plain C text ("0.0283495"); nullopt when it is none.
    static std::optional<UnitFactor> fromCText(const QString& text);
    // numerator / (denominator x 10^places), exact until the one rounding to the 15 significant
    // digits a DOUBLE PRECISION column gives back as stored (a quotient such as 1 / 3 recurs).
    // A zero denominator throws std::domain_error; a denominator beyond 23 digits or a value
    // beyond 18 digits std::overflow_error.
    static UnitFactor ofQuotient(__int128 numerator, __int128 denominator, int places);

    // The exact product of two factors (the chain of units); one beyond 18 digits throws
    // std::overflow_error.
    UnitFactor operator*(const UnitFactor& other) const;
    // quantity x factor, exact until the one rounding to four decimals.
    db::Decimal times(const db::Decimal& quantity) const;
    // quantity / factor (base units as alternative units), exact until the one rounding to four
    // decimals; a zero factor throws std::domain_error.
    db::Decimal dividing(const db::Decimal& quantity) const;

    // C text without trailing zeros ("0.0283495", "12").
    QString toCText() const;
    // The nearest double, for the DOUBLE PRECISION column.
    double toDouble() const;
    bool isZero() const { return digits_ == 0; }
    // The value as digits() x 10^-places(), for the one formatter of shown numbers.
    qint64 digits() const { return digits_; }
    int places() const { return places_; }

    friend bool operator==(const UnitFactor& a, const UnitFactor& b)
    {
        return a.toCText() == b.toCText();
    }
    friend bool operator!=(const UnitFactor& a, const UnitFactor& b) { return !(a == b); }

private:
    static UnitFactor of(__int128 digits, int places);

    qint64 digits_ = 0;
    int places_ = 0; // the value is digits_ x 10^-places_
};

} // namespace stock
