#pragma once
// The price and quantity rules of a document line that need no database: VAT taken out of a
// typed price, the line-discount chain, the list price by price group, the amount typed into a
// line and the quantity calculators.
#include <QString>
#include <array>
#include <optional>

namespace linepricing {

// "Vergi Ayır": the price without VAT, p / (r / 100 + 1), to four decimals with halves up.
double vatExclusive(double price, double ratePercent);

// Whether a discount text holds only digits, "+" and ",".
bool discountTextValid(const QString& text);
// The terms of a chain text (decimal comma), at most four; later terms are ignored.
std::array<double, 4> discountTerms(const QString& text);
// The combined percentage of a chain: c = d1, then c + dn x (100 - c) / 100 for each further
// term, stopping at the first term not above 0.
double discountChainRate(const QString& text);
// The price after a combined discount of c percent.
double discountedPrice(double priceBeforeDiscount, double combinedRate);

// The list price of a price group (1..4) at the currency factor; nullopt for another group.
std::optional<double> listPrice(const std::array<double, 4>& prices, int priceGroup, double factor);

// What typing an amount into a line does.
struct AmountResult
{
    enum Kind { Refused, PriceSet, QuantitySet, Unchanged } kind = Unchanged;
    double price = 0;
    double quantity = 0;
    bool separateVat = false; // run "Vergi Ayır" on the new price
};
// amount typed into "Tutar" of a line with that quantity and price; vatInclusive: the
// direction's prices include VAT; salesVatInclusive: SFKDVDAHIL (used for the quantity case);
// stockVatRate: the stock card's rate by trade type.
AmountResult amountTyped(double amount, double quantity, double price, bool vatInclusive,
                         bool salesVatInclusive, double stockVatRate);
QString amountRefusedMessage();

// "Miktar Hesabı": a formula in square centimetres to square metres; 0 on an error.
double formulaQuantity(const QString& formula);
// Width and length in cm times pieces, in square metres.
double measuredQuantity(double en, double boy, double adet);

// The price in the document currency from an alternate-currency price:
// RoundToHundredths(rate x currency price) / 100.
double priceFromCurrency(double rate, double currencyPrice);

} // namespace linepricing
