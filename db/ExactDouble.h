#pragma once
// The decimal a DOUBLE PRECISION column holds exactly: the value its stored binary's shortest
// text names, kept whole as a digit count and its places. A unit's multiplier such as 0.0283495
// (an ounce in kilograms) or a line's price derived from a typed amount (100 over 3 pieces is
// 33.33333) has more decimals than a Decimal keeps; rounding it to four would move what it is
// multiplied into. Products are exact and rounded once.
#include "db/Decimal.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <type_traits>

namespace db {

class ExactDouble
{
public:
    constexpr ExactDouble() = default;
    // A whole number.
    constexpr ExactDouble(int whole) : digits_(whole) {}
    // A four-decimal value, exactly (a typed price, a stored quantity).
    ExactDouble(const Decimal& value) { *this = of(value.units(), Decimal::Places); }
    // Any other exact decimal (a five-decimal percentage, a six-decimal rate), exactly.
    template <int P> ExactDouble(const FixedDecimal<P>& value) { *this = of(value.units(), P); }
    // A binary value would be cut to its whole part: it enters by name (fromDouble).
    template <typename Binary, typename = std::enable_if_t<std::is_floating_point_v<Binary>>>
    ExactDouble(Binary) = delete;

    // The decimal a binary value stands for: its shortest text (0.0283495 stays 0.0283495).
    // A value that is not finite throws std::overflow_error.
    static ExactDouble fromDouble(double value);
    // A stored column value (a double, a decimal or a whole number); null is 0.
    static ExactDouble fromVariant(const QVariant& value);
    // Plain C text ("0.0283495"); nullopt when it is none.
    static std::optional<ExactDouble> fromCText(const QString& text);
    // digits x 10^-places (places 0..30); one beyond 18 digits throws std::overflow_error.
    static ExactDouble fromScaled(__int128 digits, int places) { return of(digits, places); }
    // numerator / (denominator x 10^places), exact until the one rounding to the 15 significant
    // digits a DOUBLE PRECISION column gives back as stored (a quotient such as 1 / 3 recurs).
    // A zero denominator throws std::domain_error; a denominator beyond 37 digits or a value
    // beyond 18 digits std::overflow_error.
    static ExactDouble ofQuotient(__int128 numerator, __int128 denominator, int places);

    // The exact product of two values (the chain of units); one beyond 18 digits throws
    // std::overflow_error.
    ExactDouble operator*(const ExactDouble& other) const;
    // quantity x value, exact until the one rounding to four decimals.
    Decimal times(const Decimal& quantity) const;
    // An exact quantity of six decimals (a formula's result) x value, rounded once to four.
    Decimal times(const Rate& quantity) const;
    // quantity / value, exact until the one rounding to four decimals; a zero value throws
    // std::domain_error.
    Decimal dividing(const Decimal& quantity) const;
    // value / rate (a price in another currency), exact until the one rounding to four
    // decimals; a zero rate throws std::domain_error.
    Decimal dividedBy(const Rate& rate) const;

    // Whether the column gives the value back as itself: its nearest double names it.
    bool storable() const;
    // The value rounded by the rule to four decimals (a figure for a four-decimal reader).
    Decimal rounded() const;

    // C text without trailing zeros ("0.0283495", "12").
    QString toCText() const;
    // The nearest double, for the DOUBLE PRECISION column.
    double toDouble() const;
    // The nearest double as a variant (a grid cell, a bound column value).
    QVariant toVariant() const { return QVariant(toDouble()); }
    bool isZero() const { return digits_ == 0; }
    int sign() const { return digits_ > 0 ? 1 : (digits_ < 0 ? -1 : 0); }
    // The value as digits() x 10^-places(), for the one formatter of shown numbers.
    qint64 digits() const { return digits_; }
    int places() const { return places_; }

    // Values are kept without trailing zeros, so equal values have equal digits and places.
    friend bool operator==(const ExactDouble& a, const ExactDouble& b)
    {
        return a.digits_ == b.digits_ && a.places_ == b.places_;
    }
    friend bool operator!=(const ExactDouble& a, const ExactDouble& b) { return !(a == b); }
    friend bool operator<(const ExactDouble& a, const ExactDouble& b) { return a.compare(b) < 0; }
    friend bool operator>(const ExactDouble& a, const ExactDouble& b) { return a.compare(b) > 0; }
    friend bool operator<=(const ExactDouble& a, const ExactDouble& b) { return a.compare(b) <= 0; }
    friend bool operator>=(const ExactDouble& a, const ExactDouble& b) { return a.compare(b) >= 0; }
    // -1, 0 or 1 as the value is below, at or above the other.
    int compare(const ExactDouble& other) const;

private:
    static ExactDouble of(__int128 digits, int places);

    qint64 digits_ = 0;
    int places_ = 0; // the value is digits_ x 10^-places_
};

} // namespace db
