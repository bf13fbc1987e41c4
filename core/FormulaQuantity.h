#pragma once
// A quantity typed as a formula ("Miktar Hesabı", square centimetres to square metres) and the
// amount of a line whose quantity came from one. The quantity a line stores and shows has four
// decimals (0,0123 for 10,5 x 11,7 cm²); the formula's result has six (0,012285), and the
// line's amount is that exact result x price, rounded once. Every reader of stored lines that
// computes their amounts (documents, reports) takes the amount from here, so a report gives
// the 12,29 the invoice gave, not 0,0123 x 1.000 = 12,30.
#include "db/Decimal.h"
#include "db/ExactDouble.h"

#include <QString>

#include <optional>

namespace core {

// RoundToHundredths(result in cm²) as ten-thousandths of a square metre: exactly six decimals,
// read from the calculator's text (never through a binary value); 0 on an error.
db::Rate exactFormulaQuantity(const QString& formula);

// A line's amount: price x quantity rounded once to four decimals; while the quantity is the
// exact quantity (not 0) rounded to four decimals, the exact quantity x price, rounded once.
// The price is the one its DOUBLE PRECISION column holds: a price derived from a typed amount
// keeps more than four decimals so that the amount comes back as typed.
db::Decimal amountWithExactQuantity(const db::ExactDouble& price, const db::Decimal& quantity,
                                    const db::Rate& exactQuantity);

// The amount the document gave a stored line while its quantity is its formula's exact result
// rounded to four decimals (that result x price, rounded once); none for a typed quantity (no
// formula, or a quantity typed over the formula's). Readers that keep a line's parts (a cost
// that takes part of a receipt) ask this once per line.
std::optional<db::Decimal> storedFormulaAmount(const db::ExactDouble& price,
                                               const db::Decimal& quantity, const QString& formula);

// A stored line's quantity as exactly as it is known: its formula's exact result while the
// stored quantity is that result rounded (0,012285 for the 0,0123 of 10,5 x 11,7), else the
// stored quantity. A sum of quantities that amounts computed from the formula are divided by
// (an average price) takes these, or the quotient is off by the quantities' rounding.
db::Rate exactStoredQuantity(const db::Decimal& quantity, const QString& formula);

// The same for a stored line with its formula text (empty for none).
db::Decimal storedLineAmount(const db::ExactDouble& price, const db::Decimal& quantity,
                             const QString& formula);

// What a reader that multiplies quantity x price with more in the same exact product (a
// discount's kept share, a VAT rate) takes for a stored line: the stored quantity and price,
// or, while the quantity is its formula's exact result rounded or the price has more than four
// decimals, 1 x the line's amount, so the product starts from the amount the document gave the
// line.
struct LineFactors
{
    db::Decimal quantity;
    db::Decimal price;
};
LineFactors storedLineFactors(const db::ExactDouble& price, const db::Decimal& quantity,
                              const QString& formula);

} // namespace core
