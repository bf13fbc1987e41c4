#pragma once
// The price and quantity rules of a document line that need no database: VAT taken out of a
// typed price, the line-discount chain, the list price by price group, the amount typed into a
// line and the quantity calculators. Exact decimals, each result rounded once to the four
// decimals of a line value unless its rule names another rounding.
#include "db/Decimal.h"
#include "db/ExactDouble.h"

#include <QString>
#include <array>
#include <optional>

namespace trade {

namespace linepricing {

// "Vergi Ayır": the price without VAT, p / (r / 100 + 1), to four decimals with halves up.
db::Decimal vatExclusive(const db::Decimal& price, const db::Decimal& ratePercent);

// Whether a discount text holds only digits, "+" and ",".
bool discountTextValid(const QString& text);
// The terms of a chain text (decimal comma), at most four; later terms are ignored. A term
// with more than four decimals is rounded to four.
std::array<db::Decimal, 4> discountTerms(const QString& text);
// The combined percentage of a chain: c = d1, then c + dn x (100 - c) / 100 for each further
// term, stopping at the first term not above 0. Carried exactly, rounded once to the six
// decimals of a rate (what is stored and shown; the price never goes through it). A chain of
// absurd terms whose fraction is too large throws std::overflow_error.
db::Rate discountChainRate(const QString& text);
// The price after the chain: p x (100 - d1) / 100 x (100 - d2) / 100 ..., with the chain's
// exact combined rate, rounded once to four decimals. Throws std::overflow_error as above and
// when the price does not fit.
db::Decimal discountedPrice(const db::Decimal& priceBeforeDiscount, const QString& chainText);
// The price after a combined discount of c percent: p x (1 - c / 100), to four decimals (for a
// rate without its chain text).
db::Decimal discountedPrice(const db::Decimal& priceBeforeDiscount, const db::Rate& combinedRate);

// The list price of a price group (1..4) at the currency's rate: price x rate, exact until its
// one rounding to four decimals; nullopt for another group.
std::optional<db::Decimal> listPrice(const std::array<db::Decimal, 4>& prices, int priceGroup,
                                     const db::Rate& factor);

// The price a typed amount gives a line of that quantity (with a formula, its exact result; 0
// for a typed quantity): the one of the fewest decimals, four at least, whose product with the
// quantity is the amount again at the four decimals of a line's amount (100 over 3 pieces is
// 33,33333, 99,99999 to the line and 100,00 to the kuruş). Kept in the price's DOUBLE PRECISION
// column, so never more digits than it gives back as stored; nullopt when no such price is
// held (an amount of many digits over a quantity it does not divide). The quantity is above 0.
std::optional<db::ExactDouble> priceOfAmount(const db::Decimal& amount, const db::Decimal& quantity,
                                             const db::Rate& exactQuantity = {});

// What typing an amount into a line does.
struct AmountResult
{
    // Unkeepable: no price the column holds gives the amount back over the quantity.
    enum Kind { Refused, Unkeepable, PriceSet, QuantitySet, Unchanged } kind = Unchanged;
    db::ExactDouble price;
    db::Decimal quantity;
};
// amount typed into "Tutar" of a line with that quantity and price (Unkeepable over a price
// without a quantity: no quantity of four decimals gives the amount back); vatInclusive: the
// direction's prices include VAT; salesVatInclusive: SFKDVDAHIL (used for the quantity case);
// vatRate: the line's rate (its own, else the stock card's by trade type); exactQuantity: the
// line's formula's exact result (0 for a typed quantity). A new price is priceOfAmount of the
// amount typed, or with VAT included of the amount without it ("Vergi Ayır" of the amount, to
// four decimals), so the line's amount is that amount to the last decimal; a new quantity (a
// price without one) is the quotient to four decimals (or its neighbour) whose product with the
// price is that amount again.
AmountResult amountTyped(const db::Decimal& amount, const db::Decimal& quantity,
                         const db::ExactDouble& price, bool vatInclusive, bool salesVatInclusive,
                         const db::Decimal& vatRate, const db::Rate& exactQuantity = {});
QString amountRefusedMessage();
// Told when a typed amount cannot be kept over the line's quantity.
QString amountUnkeepableMessage();
// Told when no quantity of four decimals gives a typed amount back at the line's price.
QString amountUnkeepableByPriceMessage();

// "Miktar Hesabı": the formula's exact quantity (core/FormulaQuantity) at four decimals, what
// the quantity cell shows and stores.
db::Decimal formulaQuantity(const QString& formula);
// A line's amount with a formula quantity: the formula's exact quantity x price, rounded once to
// four decimals (0,012285 m² at 1.000 is 12,285, not 0,0123 x 1.000).
db::Decimal formulaLineAmount(const db::Decimal& price, const db::Rate& exactQuantity);
// Width and length in cm times pieces, in square metres, to four decimals.
db::Decimal measuredQuantity(const db::Decimal& en, const db::Decimal& boy,
                             const db::Decimal& adet);

// The price in the document currency from an alternate-currency price:
// RoundToHundredths(rate x currency price) / 100, the exact product rounded once.
db::Decimal priceFromCurrency(const db::Rate& rate, const db::Decimal& currencyPrice);
// The price at a new rate from a currency price that is exactly sourcePrice / sourceRate:
// RoundToHundredths(rate x sourcePrice / sourceRate) / 100, the exact value rounded once (0 for
// a source rate of 0: the currency price it gave was 0).
db::Decimal priceFromExactCurrency(const db::Decimal& sourcePrice, const db::Rate& sourceRate,
                                   const db::Rate& rate);
// The alternate-currency price of a price: price / rate, exact until its one rounding to four
// decimals (0 without a rate).
db::Decimal currencyPrice(const db::Decimal& price, const db::Rate& rate);

// A line's amount and VAT: price x quantity, and rate / 100 x amount, each to four decimals.
db::Decimal lineAmount(const db::ExactDouble& price, const db::Decimal& quantity);
db::Decimal lineVat(const db::Decimal& ratePercent, const db::Decimal& amount);

} // namespace linepricing

} // namespace trade
