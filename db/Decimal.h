#pragma once
// The one exact number of the suite for money, quantities, rates and percentages: a fixed
// point value with four decimals held as a 64-bit count of ten-thousandths (the finest
// NUMERIC(…,4) columns hold). Sums and differences are exact; a product or quotient is carried
// exactly in 128 bits and rounded once. Every rounding, to four decimals or to fewer, takes
// the nearest value with an exact half going up (towards plus infinity): 0.125 to hundredths
// is 0.13, -0.125 is -0.12. A result outside the 64-bit range throws std::overflow_error.
//
// It lives beside the database layer because that layer reads and binds it; it knows nothing
// of the business.
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

class Decimal
{
public:
    static constexpr int Places = 4;
    static constexpr qint64 Scale = 10000;

    constexpr Decimal() = default;
    // Whole numbers; a binary fraction must come through fromDouble, so it is refused here.
    constexpr Decimal(int whole) : units_(static_cast<qint64>(whole) * Scale) {}
    Decimal(double) = delete;
    Decimal(long double) = delete;

    // The value of `units` ten-thousandths.
    static constexpr Decimal fromUnits(qint64 units)
    {
        Decimal d;
        d.units_ = units;
        return d;
    }
    // The value of a scaled integer: value x 10^-places (a NUMERIC column's raw value).
    // Places above four are rounded by the rule; below zero they multiply.
    static Decimal fromScaled(qint64 value, int places);
    static Decimal fromHundredths(qint64 hundredths) { return fromScaled(hundredths, 2); }
    // A binary value enters at its nearest four-decimal value (a DOUBLE PRECISION quantity, a
    // double of older code): 0.1 + 0.2 computed in binary enters as exactly 0.3.
    static Decimal fromDouble(long double value);
    // Plain C text: an optional minus, digits, at most one point ("-1234.5", ".5", "12.").
    // More than four decimals are rounded by the rule. Anything else gives nullopt.
    static std::optional<Decimal> fromCText(const QString& text);
    // A typed number: the plain form with a comma or a point as its one decimal mark ("12,5",
    // "1234.56"), or the shown Turkish form with dots between thousands ("1.234,56").
    static std::optional<Decimal> parse(const QString& text);
    // A QVariant of this type, an integer, a number text or a double (through fromDouble);
    // null or unreadable gives 0. A NUMERIC/DECIMAL column read by Query comes as the double
    // nearest to its scaled value, which names that value uniquely below 4.5 x 10^11, so it is
    // read back exactly.
    static Decimal fromVariant(const QVariant& value);

    qint64 units() const { return units_; }
    // The value as a scaled integer of that many places (0..4), rounded by the rule.
    qint64 scaled(int places) const;
    // The value rounded by the rule to that many decimals (0..4).
    Decimal rounded(int places) const;
    // Whole part towards zero.
    qint64 truncatedWhole() const { return units_ / Scale; }

    double toDouble() const { return static_cast<double>(units_) / Scale; }
    // A QVariant that also converts to double and to text (toDouble(), toString()).
    QVariant toVariant() const;
    // C text without trailing zeros: "-1234.5", "0", "0.0001".
    QString toCText() const;
    // C text with exactly that many decimals (0..4), rounded by the rule: "1234.50".
    QString toCText(int decimals) const;

    bool isZero() const { return units_ == 0; }
    int sign() const { return units_ > 0 ? 1 : (units_ < 0 ? -1 : 0); }
    Decimal abs() const;

    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other);
    Decimal& operator-=(const Decimal& other);
    friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
    // The exact product rounded once to four decimals.
    friend Decimal operator*(const Decimal& a, const Decimal& b) { return mulDiv(a, b, 1, 4); }
    // The exact quotient rounded once to four decimals; a zero divisor throws
    // std::domain_error.
    friend Decimal operator/(const Decimal& a, const Decimal& b);

    // a x b / c, exact until the one rounding to `places` decimals (0..4).
    static Decimal mulDiv(const Decimal& a, const Decimal& b, const Decimal& c, int places = 4);
    // a x b x c / d, exact until the one rounding (a late fee: amount x rate x days / 3000).
    static Decimal mulMulDiv(const Decimal& a, const Decimal& b, const Decimal& c, const Decimal& d,
                             int places = 4);

    friend bool operator==(const Decimal& a, const Decimal& b) { return a.units_ == b.units_; }
    friend bool operator!=(const Decimal& a, const Decimal& b) { return a.units_ != b.units_; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return a.units_ < b.units_; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return a.units_ <= b.units_; }
    friend bool operator>(const Decimal& a, const Decimal& b) { return a.units_ > b.units_; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return a.units_ >= b.units_; }

private:
    qint64 units_ = 0;
};

Q_DECLARE_METATYPE(Decimal)

namespace decimalmath {
// numerator / denominator (denominator > 0) to the nearest integer, an exact half going up.
__int128 divideHalfUp(__int128 numerator, __int128 denominator);
// The 128-bit value as a 64-bit one; throws std::overflow_error when it does not fit.
qint64 narrow(__int128 value);
} // namespace decimalmath
