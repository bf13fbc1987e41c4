#include "trade/LinePricing.h"

#include "stock/MeasureCalc.h"

#include "core/TurkishText.h"

#include <QStringList>

namespace linepricing {

namespace {

// The chain's remaining share of the price is a product of (100 - dn) / 100 terms; while the
// product stays this small it is carried exactly in 128 bits.
constexpr __int128 kExactLimit = static_cast<__int128>(1) << 100;

__int128 absolute(__int128 v)
{
    return v < 0 ? -v : v;
}

} // namespace

Decimal vatExclusive(const Decimal& price, const Decimal& ratePercent)
{
    // price x 100 / (100 + rate), exact until its one rounding to four decimals.
    const Decimal divisor = Decimal(100) + ratePercent;
    if (divisor.isZero())
        return price;
    return Decimal::mulDiv(price, 100, divisor);
}

bool discountTextValid(const QString& text)
{
    for (const QChar c : text) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char(','))
            return false;
    }
    return true;
}

std::array<Decimal, 4> discountTerms(const QString& text)
{
    std::array<Decimal, 4> terms{};
    const QStringList parts = text.split(QLatin1Char('+'));
    for (int i = 0; i < parts.size() && i < 4; ++i)
        terms[i] = Decimal::fromCText(CommaToPoint(parts[i]).trimmed()).value_or(Decimal());
    return terms;
}

Decimal discountChainRate(const QString& text)
{
    const auto d = discountTerms(text);
    // 100 - c = 100 x prod((100 - dn) / 100): the product's numerator in units of 10^-4 per
    // factor, over 100^(k-1) x 10^(4(k-1)).
    const __int128 hundred = static_cast<__int128>(100) * Decimal::Scale;
    __int128 numerator = hundred - d[0].units();
    __int128 denominator = 1;
    Decimal stepwise = d[0]; // the same chain to four decimals, should the product grow too large
    bool exact = true;
    for (int i = 1; i < 4; ++i) {
        if (!(d[i] > Decimal()))
            break;
        stepwise = stepwise + Decimal::mulDiv(d[i], Decimal(100) - stepwise, 100);
        const __int128 factor = hundred - d[i].units();
        if (exact && absolute(numerator) < kExactLimit / (absolute(factor) + 1) &&
            denominator < kExactLimit / hundred) {
            numerator *= factor;
            denominator *= hundred;
        } else {
            exact = false;
        }
    }
    if (!exact)
        return stepwise;
    // c = 100 - numerator / denominator, in units: (100 x den - num) x 10^4 / (den x 10^4)
    // = (hundred x den - num) / den units.
    return Decimal::fromUnits(decimalmath::narrow(
        decimalmath::divideHalfUp(hundred * denominator - numerator, denominator)));
}

Decimal discountedPrice(const Decimal& priceBeforeDiscount, const Decimal& combinedRate)
{
    if (combinedRate.isZero())
        return priceBeforeDiscount;
    return Decimal::mulDiv(priceBeforeDiscount, Decimal(100) - combinedRate, 100);
}

std::optional<Decimal> listPrice(const std::array<Decimal, 4>& prices, int priceGroup,
                                 const Rate& factor)
{
    if (priceGroup < 1 || priceGroup > 4)
        return std::nullopt;
    return Decimal::mulDiv(prices[priceGroup - 1], factor, Decimal(1));
}

AmountResult amountTyped(const Decimal& amount, const Decimal& quantity, const Decimal& price,
                         bool vatInclusive, bool salesVatInclusive, const Decimal& stockVatRate)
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
    if (quantity > Decimal()) {
        r.kind = AmountResult::PriceSet;
        r.price = amount / quantity;
        r.separateVat = vatInclusive;
        return r;
    }
    if (price > Decimal()) {
        Decimal a = amount;
        if (salesVatInclusive)
            a = vatExclusive(amount, stockVatRate);
        r.kind = AmountResult::QuantitySet;
        r.quantity = a / price;
    }
    return r;
}

QString amountRefusedMessage()
{
    return QStringLiteral("MİKTAR VE B.FİYAT HANELERİNDEN EN AZ BİRİ DOLU OLMADAN,\r"
                          "           TUTAR HANESİNE DEĞER GİREMEZSİNİZ.");
}

Decimal formulaQuantity(const QString& formula)
{
    // The formula calculator gives a binary value; it enters at the decimal it stands for.
    return Decimal::fromDouble(measure::formulaQuantity(formula));
}

Decimal measuredQuantity(const Decimal& en, const Decimal& boy, const Decimal& adet)
{
    return Decimal::mulMulDiv(en, boy, adet, 10000);
}

Decimal priceFromCurrency(const Rate& rate, const Decimal& currencyPrice)
{
    return Decimal::mulDiv(rate, currencyPrice, Decimal(1), 2);
}

Decimal currencyPrice(const Decimal& price, const Rate& rate)
{
    if (rate.isZero())
        return Decimal();
    return Decimal::mulDiv(price, Decimal(1), rate);
}

Decimal lineAmount(const Decimal& price, const Decimal& quantity)
{
    return price * quantity;
}

Decimal lineVat(const Decimal& ratePercent, const Decimal& amount)
{
    return Decimal::mulDiv(ratePercent, amount, 100);
}

} // namespace linepricing
