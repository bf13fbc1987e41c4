#include "trade/LinePricing.h"

#include "stock/MeasureCalc.h"

#include "core/MathExpression.h"
#include "core/Rounding.h"
#include "core/TurkishText.h"
#include "db/Decimal.h"

#include <QStringList>

namespace linepricing {

double vatExclusive(double price, double ratePercent)
{
    // price x 100 / (100 + rate), exact until its one rounding to four decimals.
    const Decimal divisor = Decimal(100) + Decimal::fromDouble(ratePercent);
    if (divisor == Decimal())
        return price;
    return Decimal::mulDiv(Decimal::fromDouble(price), 100, divisor).toDouble();
}

bool discountTextValid(const QString& text)
{
    for (const QChar c : text) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char(','))
            return false;
    }
    return true;
}

std::array<double, 4> discountTerms(const QString& text)
{
    std::array<double, 4> terms{0, 0, 0, 0};
    const QStringList parts = text.split(QLatin1Char('+'));
    for (int i = 0; i < parts.size() && i < 4; ++i)
        terms[i] = CommaToPoint(parts[i]).toDouble();
    return terms;
}

double discountChainRate(const QString& text)
{
    const auto d = discountTerms(text);
    double c = d[0];
    for (int i = 1; i < 4; ++i) {
        if (!(d[i] > 0))
            break;
        c = c + d[i] * (100 - c) / 100;
    }
    return c;
}

double discountedPrice(double priceBeforeDiscount, double combinedRate)
{
    if (combinedRate == 0)
        return priceBeforeDiscount;
    return priceBeforeDiscount * (1 - combinedRate / 100);
}

std::optional<double> listPrice(const std::array<double, 4>& prices, int priceGroup, double factor)
{
    if (priceGroup < 1 || priceGroup > 4)
        return std::nullopt;
    return prices[priceGroup - 1] * factor;
}

AmountResult amountTyped(double amount, double quantity, double price, bool vatInclusive,
                         bool salesVatInclusive, double stockVatRate)
{
    AmountResult r;
    r.price = price;
    r.quantity = quantity;
    if (amount == 0)
        return r;
    if (price == 0 && quantity == 0) {
        r.kind = AmountResult::Refused;
        return r;
    }
    if (quantity > 0) {
        r.kind = AmountResult::PriceSet;
        r.price = amount / quantity;
        r.separateVat = vatInclusive;
        return r;
    }
    if (price > 0) {
        double a = amount;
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

double formulaQuantity(const QString& formula)
{
    return measure::formulaQuantity(formula);
}

double measuredQuantity(double en, double boy, double adet)
{
    return en / 100 * boy / 100 * adet;
}

double priceFromCurrency(double rate, double currencyPrice)
{
    // Rates may carry more decimals than the decimal type; the product is rounded once.
    return RoundToHundredths(static_cast<long double>(rate) * currencyPrice) / 100.0;
}

} // namespace linepricing
