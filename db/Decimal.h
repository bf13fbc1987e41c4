#pragma once
// The one exact number of the suite for money, quantities, rates and percentages: a fixed
// point value held as a 64-bit count of its smallest step. `Decimal` has four decimals (the
// finest NUMERIC(…,4) columns hold) and carries money and quantities; `Rate` has six (rates
// and the percentages typed with more than four decimals), so a stored rate such as 35.123456
// keeps its meaning. Both are one template over their places, with one arithmetic.
//
// Sums and differences are exact; a product or quotient is carried exactly in 128 bits and
// rounded once. Every rounding, to the type's places or to fewer, takes the nearest value with
// an exact half going up (towards plus infinity): 0.125 to hundredths is 0.13, -0.125 is
// -0.12. A result outside the 64-bit range throws std::overflow_error.
//
// A value of fewer places widens into one of more places exactly (a Decimal is a Rate); the
// other way is a rounding and is asked for by name (roundedFrom). Arithmetic between the two
// types is refused: an amount times a rate says where it rounds (mulDiv).
//
// It lives beside the database layer because that layer reads and binds it; it knows nothing
// of the business.
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace decimalmath {
// numerator / denominator (denominator > 0) to the nearest integer, an exact half going up.
__int128 divideHalfUp(__int128 numerator, __int128 denominator);
// The 128-bit value as a 64-bit one; throws std::overflow_error when it does not fit.
qint64 narrow(__int128 value);
// 10^n (0 <= n <= 38).
__int128 pow10(int n);
// A scaled integer of `from` places as one of `to` places, rounded by the rule.
qint64 rescale(qint64 value, int from, int to);
// a x b / c, each a scaled integer with its places, as a scaled integer of `places`: exact
// until the one rounding. A zero c throws std::domain_error; an intermediate beyond 127 bits
// or a result beyond 64 throws std::overflow_error.
qint64 mulDivScaled(qint64 a, int aPlaces, qint64 b, int bPlaces, qint64 c, int cPlaces,
                    int places);
// a x b x c / d in the same way.
qint64 mulMulDivScaled(qint64 a, int aPlaces, qint64 b, int bPlaces, qint64 c, int cPlaces,
                       qint64 d, int dPlaces, int places);
// The binary value exactly as a scaled integer of `places`, rounded by the rule; a value
// beyond the range (or not finite) throws std::overflow_error.
qint64 scaledOfBinary(double value, int places);
// C text of a scaled integer with exactly `decimals` of its `places` (rounded by the rule).
QString scaledText(qint64 value, int places, int decimals);
// The double nearest to the scaled integer's value.
double nearestDouble(qint64 value, int places);
// Plain C text ("-1234.5", ".5", "12.") as a scaled integer of `places`; nullopt when it is
// not such a text or does not fit.
std::optional<qint64> scaledOfCText(const QString& text, int places);
// A typed number (plain with a comma or a point, or the shown Turkish form "1.234,56") as
// plain C text; nullopt when it is neither.
std::optional<QString> plainTextOfTyped(const QString& text);
} // namespace decimalmath

namespace db {

template <int P> class FixedDecimal
{
    static_assert(P >= 0 && P <= 9, "FixedDecimal keeps 0 to 9 decimals");

public:
    static constexpr int Places = P;
    static constexpr qint64 Scale = [] {
        qint64 s = 1;
        for (int i = 0; i < P; ++i)
            s *= 10;
        return s;
    }();

    constexpr FixedDecimal() = default;
    // Whole numbers of any integer type, exactly: a 64-bit count (5,000,000,000) keeps its
    // value, one beyond the range throws std::overflow_error. A binary fraction must come
    // through fromDouble, so it is refused here.
    template <typename Whole,
              std::enable_if_t<std::is_integral_v<Whole> && !std::is_same_v<Whole, bool>, int> = 0>
    constexpr FixedDecimal(Whole whole) : units_(unitsOfWhole(whole))
    {
    }
    template <typename Binary, typename = std::enable_if_t<std::is_floating_point_v<Binary>>>
    FixedDecimal(Binary) = delete;
    // A value of fewer places, exactly.
    template <int Q, typename = std::enable_if_t<(Q < P)>>
    FixedDecimal(const FixedDecimal<Q>& other) : units_(decimalmath::rescale(other.units(), Q, P))
    {
    }

    // The value of `units` steps of 10^-P.
    static constexpr FixedDecimal fromUnits(qint64 units)
    {
        FixedDecimal d;
        d.units_ = units;
        return d;
    }
    // The value of a scaled integer: value x 10^-places (a NUMERIC column's raw value).
    // Places above the type's are rounded by the rule; below zero they multiply.
    static FixedDecimal fromScaled(qint64 value, int places)
    {
        return fromUnits(decimalmath::rescale(value, places, P));
    }
    static FixedDecimal fromHundredths(qint64 hundredths) { return fromScaled(hundredths, 2); }
    // A value of more places rounded by the rule to this type's places.
    template <int Q> static FixedDecimal roundedFrom(const FixedDecimal<Q>& other)
    {
        return fromScaled(other.units(), Q);
    }
    // A binary value enters at its nearest value of this type (a DOUBLE PRECISION quantity or
    // rate, a double of older code): 0.1 + 0.2 computed in binary enters as exactly 0.3, the
    // stored rate 35.123456 as exactly 35.123456.
    static FixedDecimal fromDouble(double value)
    {
        return fromUnits(decimalmath::scaledOfBinary(value, P));
    }
    // Plain C text: an optional minus, digits, at most one point ("-1234.5", ".5", "12.").
    // More decimals than the type's are rounded by the rule. Anything else gives nullopt.
    static std::optional<FixedDecimal> fromCText(const QString& text)
    {
        const std::optional<qint64> units = decimalmath::scaledOfCText(text, P);
        if (!units)
            return std::nullopt;
        return fromUnits(*units);
    }
    // A typed number: the plain form with a comma or a point as its one decimal mark ("12,5",
    // "1234.56"), or the shown Turkish form with dots between thousands ("1.234,56").
    static std::optional<FixedDecimal> parse(const QString& text)
    {
        const std::optional<QString> plain = decimalmath::plainTextOfTyped(text);
        if (!plain)
            return std::nullopt;
        return fromCText(*plain);
    }
    // A QVariant of either decimal type, an integer, a number text or a double (through
    // fromDouble); null or an empty text gives 0. A text that is no number, or a value of any
    // other type, is refused with std::invalid_argument; one beyond the range throws
    // std::overflow_error. A NUMERIC/DECIMAL column read by Query comes as the double nearest
    // to its scaled value, which names that value uniquely below 4.5 x 10^11 (4.5 x 10^9 for
    // six decimals), so it is read back exactly.
    static FixedDecimal fromVariant(const QVariant& value);

    constexpr qint64 units() const { return units_; }
    // The value as a scaled integer of that many places (0..P), rounded by the rule.
    qint64 scaled(int places) const
    {
        checkPlaces(places);
        return decimalmath::rescale(units_, P, places);
    }
    // The value rounded by the rule to that many decimals (0..P).
    FixedDecimal rounded(int places) const { return fromScaled(scaled(places), places); }
    // Whole part towards zero.
    qint64 truncatedWhole() const { return units_ / Scale; }

    // The double nearest to the value (display, a still-double API, a DOUBLE PRECISION column).
    double toDouble() const
    {
        constexpr qint64 exactLimit = qint64(1) << 53;
        if (units_ > -exactLimit && units_ < exactLimit)
            return static_cast<double>(units_) / static_cast<double>(Scale);
        return decimalmath::nearestDouble(units_, P);
    }
    // A QVariant that also converts to double and to text (toDouble(), toString()).
    QVariant toVariant() const;
    // C text without trailing zeros: "-1234.5", "0", "0.0001".
    QString toCText() const;
    // C text with exactly that many decimals (0..P), rounded by the rule: "1234.50".
    QString toCText(int decimals) const
    {
        checkPlaces(decimals);
        return decimalmath::scaledText(units_, P, decimals);
    }

    bool isZero() const { return units_ == 0; }
    int sign() const { return units_ > 0 ? 1 : (units_ < 0 ? -1 : 0); }
    FixedDecimal abs() const { return units_ < 0 ? -*this : *this; }

    FixedDecimal operator-() const
    {
        return fromUnits(decimalmath::narrow(-static_cast<__int128>(units_)));
    }
    FixedDecimal& operator+=(const FixedDecimal& other)
    {
        units_ = decimalmath::narrow(static_cast<__int128>(units_) + other.units_);
        return *this;
    }
    FixedDecimal& operator-=(const FixedDecimal& other)
    {
        units_ = decimalmath::narrow(static_cast<__int128>(units_) - other.units_);
        return *this;
    }
    friend FixedDecimal operator+(FixedDecimal a, const FixedDecimal& b) { return a += b; }
    friend FixedDecimal operator-(FixedDecimal a, const FixedDecimal& b) { return a -= b; }
    // The exact product rounded once to the type's places.
    friend FixedDecimal operator*(const FixedDecimal& a, const FixedDecimal& b)
    {
        return mulDiv(a, b, 1, P);
    }
    // The exact quotient rounded once to the type's places; a zero divisor throws
    // std::domain_error.
    friend FixedDecimal operator/(const FixedDecimal& a, const FixedDecimal& b)
    {
        return mulDiv(a, 1, b, P);
    }
    // Between a Decimal and a Rate no operator guesses the rounding: see mulDiv.
    template <int Q>
    friend std::enable_if_t<Q != P, FixedDecimal> operator*(const FixedDecimal&,
                                                            const FixedDecimal<Q>&) = delete;
    template <int Q>
    friend std::enable_if_t<Q != P, FixedDecimal> operator/(const FixedDecimal&,
                                                            const FixedDecimal<Q>&) = delete;

    // a x b / c, exact until the one rounding to `places` decimals (0..P).
    static FixedDecimal mulDiv(const FixedDecimal& a, const FixedDecimal& b, const FixedDecimal& c,
                               int places = P)
    {
        return mulDiv<P, P, P>(a, b, c, places);
    }
    // The same over values of any places (an amount x a rate / 100), rounded once to `places`
    // (0..P) of this type.
    template <int A, int B, int C>
    static FixedDecimal mulDiv(const FixedDecimal<A>& a, const FixedDecimal<B>& b,
                               const FixedDecimal<C>& c, int places = P)
    {
        checkPlaces(places);
        return fromScaled(
            decimalmath::mulDivScaled(a.units(), A, b.units(), B, c.units(), C, places), places);
    }
    // a x b x c / d, exact until the one rounding (a late fee: amount x rate x days / 3000).
    static FixedDecimal mulMulDiv(const FixedDecimal& a, const FixedDecimal& b,
                                  const FixedDecimal& c, const FixedDecimal& d, int places = P)
    {
        return mulMulDiv<P, P, P, P>(a, b, c, d, places);
    }
    // The same over values of any places (quantity x price x rate / 1).
    template <int A, int B, int C, int D>
    static FixedDecimal mulMulDiv(const FixedDecimal<A>& a, const FixedDecimal<B>& b,
                                  const FixedDecimal<C>& c, const FixedDecimal<D>& d,
                                  int places = P)
    {
        checkPlaces(places);
        return fromScaled(decimalmath::mulMulDivScaled(a.units(), A, b.units(), B, c.units(), C,
                                                       d.units(), D, places),
                          places);
    }

    friend bool operator==(const FixedDecimal& a, const FixedDecimal& b)
    {
        return a.units_ == b.units_;
    }
    friend bool operator!=(const FixedDecimal& a, const FixedDecimal& b)
    {
        return a.units_ != b.units_;
    }
    friend bool operator<(const FixedDecimal& a, const FixedDecimal& b)
    {
        return a.units_ < b.units_;
    }
    friend bool operator<=(const FixedDecimal& a, const FixedDecimal& b)
    {
        return a.units_ <= b.units_;
    }
    friend bool operator>(const FixedDecimal& a, const FixedDecimal& b)
    {
        return a.units_ > b.units_;
    }
    friend bool operator>=(const FixedDecimal& a, const FixedDecimal& b)
    {
        return a.units_ >= b.units_;
    }

private:
    static void checkPlaces(int places);
    template <typename Whole> static constexpr qint64 unitsOfWhole(Whole whole)
    {
        const __int128 units = static_cast<__int128>(whole) * Scale;
        if (units > std::numeric_limits<qint64>::max() ||
            units < std::numeric_limits<qint64>::min())
            throw std::overflow_error("Decimal value out of range");
        return static_cast<qint64>(units);
    }

    qint64 units_ = 0;
};

using Decimal = FixedDecimal<4>;
using Rate = FixedDecimal<6>;

extern template class FixedDecimal<4>;
extern template class FixedDecimal<5>; // a document's general discount percentage (Percent5)
extern template class FixedDecimal<6>;

} // namespace db

Q_DECLARE_METATYPE(db::Decimal)
Q_DECLARE_METATYPE(db::FixedDecimal<5>)
Q_DECLARE_METATYPE(db::Rate)
