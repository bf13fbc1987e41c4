#include "trade/LinePricing.h"

#include "core/FormulaQuantity.h"
#include "core/TurkishText.h"

#include <QStringList>

#include <stdexcept>

namespace trade {

namespace linepricing {

namespace {

// A chain's remaining share of the price, prod((100 - dn) / 100) over the terms that count, as
// an exact fraction numerator / denominator (denominator > 0, the two without a common factor).
struct ChainShare
{
    __int128 numerator = 1;
    __int128 denominator = 1;
};

// Fractions of four terms stay far below this; a chain of absurd terms goes beyond it and is
// refused as a value too large.
constexpr __int128 kShareLimit = static_cast<__int128>(1) << 80;

__int128 absolute(__int128 v)
{
    return v < 0 ? -v : v;
}

__int128 gcd(__int128 a, __int128 b)
{
    a = absolute(a);
    b = absolute(b);
    while (b != 0) {
        const __int128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

ChainShare chainShare(const QString& text)
{
    const auto d = discountTerms(text);
    // Each factor (100 - dn) / 100 in units of 10^-4 percent: (1 000 000 - dn units) / 1 000 000.
    const __int128 hundred = static_cast<__int128>(100) * db::Decimal::Scale;
    ChainShare share;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && !(d[i] > db::Decimal()))
            break;
        const __int128 factor = hundred - d[i].units();
        if (absolute(factor) >= kShareLimit)
            throw std::overflow_error("Decimal value out of range");
        share.numerator *= factor;
        share.denominator *= hundred;
        const __int128 common = gcd(share.numerator, share.denominator);
        if (common > 1) {
            share.numerator /= common;
            share.denominator /= common;
        }
        if (absolute(share.numerator) >= kShareLimit || share.denominator >= kShareLimit)
            throw std::overflow_error("Decimal value out of range");
    }
    return share;
}

// units x numerator / denominator (|numerator|, denominator < 2^80), exact until its one
// rounding by the rule. The numerator is taken in two parts of 40 bits so that no product goes
// beyond 127 bits.
qint64 unitsTimesFraction(qint64 units, __int128 numerator, __int128 denominator)
{
    const __int128 high = numerator >> 40; // floor, so high x 2^40 + low = numerator
    const __int128 low = numerator - (high << 40);
    const __int128 a = static_cast<__int128>(units) * high;
    __int128 q = a / denominator;
    __int128 r = a % denominator;
    if (r < 0) {
        r += denominator;
        q -= 1;
    }
    // units x numerator / denominator = q x 2^40 + (r x 2^40 + units x low) / denominator
    const __int128 rest = (r << 40) + static_cast<__int128>(units) * low;
    return decimalmath::narrow((q << 40) + decimalmath::divideHalfUp(rest, denominator));
}

} // namespace

db::Decimal vatExclusive(const db::Decimal& price, const db::Decimal& ratePercent)
{
    // price x 100 / (100 + rate), exact until its one rounding to four decimals.
    const db::Decimal divisor = db::Decimal(100) + ratePercent;
    if (divisor.isZero())
        return price;
    return db::Decimal::mulDiv(price, 100, divisor);
}

bool discountTextValid(const QString& text)
{
    for (const QChar c : text) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char(','))
            return false;
    }
    return true;
}

std::array<db::Decimal, 4> discountTerms(const QString& text)
{
    std::array<db::Decimal, 4> terms{};
    const QStringList parts = text.split(QLatin1Char('+'));
    for (int i = 0; i < parts.size() && i < 4; ++i)
        terms[i] =
            db::Decimal::fromCText(core::CommaToPoint(parts[i]).trimmed()).value_or(db::Decimal());
    return terms;
}

db::Rate discountChainRate(const QString& text)
{
    // c = 100 x (1 - share), in units of 10^-6: 10^8 x (denominator - numerator) / denominator.
    const ChainShare share = chainShare(text);
    return db::Rate::fromUnits(decimalmath::narrow(decimalmath::divideHalfUp(
        (share.denominator - share.numerator) * 100 * db::Rate::Scale, share.denominator)));
}

db::Decimal discountedPrice(const db::Decimal& priceBeforeDiscount, const QString& chainText)
{
    const ChainShare share = chainShare(chainText);
    return db::Decimal::fromUnits(
        unitsTimesFraction(priceBeforeDiscount.units(), share.numerator, share.denominator));
}

db::Decimal discountedPrice(const db::Decimal& priceBeforeDiscount, const db::Rate& combinedRate)
{
    if (combinedRate.isZero())
        return priceBeforeDiscount;
    return db::Decimal::mulDiv(priceBeforeDiscount, db::Rate(100) - combinedRate, db::Rate(100));
}

std::optional<db::Decimal> listPrice(const std::array<db::Decimal, 4>& prices, int priceGroup,
                                     const db::Rate& factor)
{
    if (priceGroup < 1 || priceGroup > 4)
        return std::nullopt;
    return db::Decimal::mulDiv(prices[priceGroup - 1], factor, db::Decimal(1));
}

std::optional<db::ExactDouble> priceOfAmount(const db::Decimal& amount, const db::Decimal& quantity,
                                             const db::Rate& exactQuantity)
{
    const bool exact =
        !exactQuantity.isZero() && db::Decimal::roundedFrom(exactQuantity) == quantity;
    const qint64 divisor = exact ? exactQuantity.units() : quantity.units();
    const int divisorPlaces = exact ? db::Rate::Places : db::Decimal::Places;
    if (divisor <= 0)
        return std::nullopt;
    int amountDigits = 0;
    for (qint64 a = amount.units(); a != 0; a /= 10)
        ++amountDigits;
    // price x 10^places = amount units x 10^(places + divisor places - 4) / divisor; one more
    // decimal each step until the product gives the amount back or the column cannot hold it.
    for (int places = db::Decimal::Places; places <= 30; ++places) {
        const int shift = places + divisorPlaces - db::Decimal::Places;
        if (amountDigits + shift > 37)
            break;
        const __int128 digits = decimalmath::divideHalfUp(
            static_cast<__int128>(amount.units()) * decimalmath::pow10(shift), divisor);
        db::ExactDouble price;
        try {
            price = db::ExactDouble::fromScaled(digits, places);
        } catch (const std::overflow_error&) {
            break; // more digits than the column's value can carry
        }
        if (!price.storable())
            break;
        if (core::amountWithExactQuantity(price, quantity, exact ? exactQuantity : db::Rate()) ==
            amount)
            return price;
    }
    return std::nullopt;
}

AmountResult amountTyped(const db::Decimal& amount, const db::Decimal& quantity,
                         const db::ExactDouble& price, bool vatInclusive, bool salesVatInclusive,
                         const db::Decimal& vatRate, const db::Rate& exactQuantity)
{
    AmountResult r;
    r.price = price;
    r.quantity = quantity;
    if (amount.isZero())
        return r;
    if (price.isZero() && quantity.isZero()) {
        r.kind = AmountResult::Refused;
        return r;
    }
    if (quantity > db::Decimal()) {
        // A price beyond a line's figures is refused as too large (std::overflow_error), as
        // the quotient at four decimals would be.
        const bool exact =
            !exactQuantity.isZero() && db::Decimal::roundedFrom(exactQuantity) == quantity;
        static_cast<void>(exact ? db::Decimal::mulDiv(amount, db::Decimal(1), exactQuantity)
                                : amount / quantity);
        // An amount typed with its VAT: the line's amount is the amount without it, and the
        // price is taken from that, so it is not rounded again when the VAT is taken out.
        const db::Decimal lineAmount = vatInclusive ? vatExclusive(amount, vatRate) : amount;
        const std::optional<db::ExactDouble> kept =
            priceOfAmount(lineAmount, quantity, exactQuantity);
        if (!kept) {
            r.kind = AmountResult::Unkeepable;
            return r;
        }
        r.kind = AmountResult::PriceSet;
        r.price = *kept;
        return r;
    }
    if (price.sign() > 0) {
        db::Decimal a = amount;
        if (salesVatInclusive)
            a = vatExclusive(amount, vatRate);
        // The quantity column keeps four decimals: the quotient at four, or a neighbour when the
        // quotient's half went the other way, whose product with the price is the amount again;
        // none is refused rather than kept as an amount that moves.
        const db::Decimal nearest = price.dividing(a);
        const db::Decimal unit = db::Decimal::fromUnits(1);
        for (const db::Decimal& q : {nearest, nearest - unit, nearest + unit}) {
            if (q > db::Decimal() && price.times(q) == a) {
                r.kind = AmountResult::QuantitySet;
                r.quantity = q;
                return r;
            }
        }
        r.kind = AmountResult::Unkeepable;
    }
    return r;
}

QString amountRefusedMessage()
{
    return QStringLiteral("MİKTAR VE B.FİYAT HANELERİNDEN EN AZ BİRİ DOLU OLMADAN,\r"
                          "           TUTAR HANESİNE DEĞER GİREMEZSİNİZ.");
}

QString amountUnkeepableMessage()
{
    return QStringLiteral("GİRİLEN TUTAR BU MİKTARLA KURUŞU KURUŞUNA TUTULAMAZ,\r"
                          "           MİKTARI YA DA B.FİYATI DEĞİŞTİRİNİZ.");
}

QString amountUnkeepableByPriceMessage()
{
    return QStringLiteral("GİRİLEN TUTAR BU B.FİYATLA KURUŞU KURUŞUNA TUTULAMAZ,\r"
                          "           MİKTARI YA DA B.FİYATI DEĞİŞTİRİNİZ.");
}

db::Decimal formulaQuantity(const QString& formula)
{
    return db::Decimal::roundedFrom(core::exactFormulaQuantity(formula));
}

db::Decimal formulaLineAmount(const db::Decimal& price, const db::Rate& exactQuantity)
{
    return core::amountWithExactQuantity(price, db::Decimal::roundedFrom(exactQuantity),
                                         exactQuantity);
}

db::Decimal measuredQuantity(const db::Decimal& en, const db::Decimal& boy, const db::Decimal& adet)
{
    return db::Decimal::mulMulDiv(en, boy, adet, 10000);
}

db::Decimal priceFromCurrency(const db::Rate& rate, const db::Decimal& currencyPrice)
{
    return db::Decimal::mulDiv(rate, currencyPrice, db::Decimal(1), 2);
}

db::Decimal priceFromExactCurrency(const db::Decimal& sourcePrice, const db::Rate& sourceRate,
                                   const db::Rate& rate)
{
    // Without a rate the currency price was 0 (currencyPrice), and so is its price at any rate.
    if (sourceRate.isZero())
        return db::Decimal();
    return db::Decimal::mulDiv(sourcePrice, rate, sourceRate, 2);
}

db::Decimal currencyPrice(const db::Decimal& price, const db::Rate& rate)
{
    if (rate.isZero())
        return db::Decimal();
    return db::Decimal::mulDiv(price, db::Decimal(1), rate);
}

db::Decimal lineAmount(const db::ExactDouble& price, const db::Decimal& quantity)
{
    return price.times(quantity);
}

db::Decimal lineVat(const db::Decimal& ratePercent, const db::Decimal& amount)
{
    return db::Decimal::mulDiv(ratePercent, amount, 100);
}

} // namespace linepricing

} // namespace trade
