#pragma once
// The one calculation of a trade document's totals from its running sums, shared by the
// document window (its boxes, print, orders, lists) and the accounting pre-report, so the two
// never disagree by a kuruş: subtotal, general discount, VAT and grand total, exact until each
// value's one rounding by the money rule.
#include "db/Decimal.h"
#include "db/ExactDouble.h"

#include <QList>

#include <optional>

namespace core {

// A document's general discount percentage with five decimals, an exact decimal of its own
// (whole numbers convert as percentages: Percent5(10) is 10 %; a count of hundred-thousandths
// enters through Percent5::fromUnits).
using Percent5 = db::FixedDecimal<5>;
constexpr qint64 kPercent5Scale = Percent5::Scale;

// An exact percentage (four decimals) with five.
Percent5 percent5Of(const db::Decimal& percent);
// An exact percentage of six decimals (a stored percentage read with Rate::fromVariant),
// rounded once to five decimals by the rule.
Percent5 percent5Of(const db::Rate& percent);
// A percentage from a binary box: the six-decimal value it stands for, then as above.
Percent5 percent5Of(double percent);

struct DocumentSums
{
    db::Decimal subtotal; // S0 to hundredths
    db::Decimal discount; // S0 x percent / 100 to four decimals; 0 without a discount
    db::Decimal vat;      // S1 less the percentage, to hundredths
    db::Decimal grand;    // (S0 - discount + VAT) to hundredths; the subtotal's when no discount
    // The net amount after the discount: grand total less VAT.
    db::Decimal net() const { return grand - vat; }
};

// What the clerk's prices include. With VAT-excluded prices the subtotal and the VAT are each
// rounded to the kuruş and the grand total is their sum. With VAT-included prices the lines'
// amounts and VATs (the price the clerk typed, split) are added exactly and the grand total is
// rounded once, so the debit is the typed price x quantity and not a kuruş more when the net
// has half a kuruş; the VAT is that total less the net.
enum class PriceBasis { VatExcluded, VatIncluded };

struct CompanySettingsRecord;

// The basis a document's prices are typed on, by its side: the company's switch of sales prices
// (SFKDVDAHIL) or of purchase prices (AFKDVDAHIL). Every reader that totals a stored document
// again takes it, so its figures are the ones its save debited.
PriceBasis priceBasisOf(bool salesSide, const CompanySettingsRecord& settings);

// S0 and S1 are the sums of the lines' amounts and VATs (four decimals). The percentage is the
// value its DOUBLE PRECISION column holds, every digit of it (one derived from a typed amount
// has as many as give the amount back; a typed one, or a Percent5, its five). A percentage of 0
// means no discount; the caller decides which percentages count (the window only those above
// 0).
DocumentSums documentSums(const db::Decimal& s0, const db::Decimal& s1,
                          const db::ExactDouble& percent,
                          PriceBasis basis = PriceBasis::VatExcluded);

// value x percent / 100 and value x (1 - percent / 100), exact and rounded once to `places`
// (at most four): the one discount arithmetic of every reader.
db::Decimal percentOf(const db::Decimal& value, const db::ExactDouble& percent, int places);
db::Decimal lessPercent(const db::Decimal& value, const db::ExactDouble& percent, int places);

// (1 - percent / 100) as kept / scale exactly, scale = 100 x 10^(percent's places): the factor
// a share of the VAT or of a base keeps after the general discount.
struct KeptShare
{
    __int128 kept;
    __int128 scale;
};
KeptShare keptShare(const db::ExactDouble& percent);

// The percentage a general discount typed as an amount is kept as: the fewest decimals (five
// or more) whose percentOf(s0, percent, 4) is the amount itself, and that the column gives back
// as stored. nullopt for a subtotal of 0 or less, or when no such value fits the column.
std::optional<db::ExactDouble> discountPercentOfAmount(const db::Decimal& s0,
                                                       const db::Decimal& amount);

// The same for a discount typed as an amount off the VAT-included total of a document of
// VAT-included prices: the fewest decimals whose grand total (documentSums, VatIncluded) is the
// one without a discount less the amount exactly; for an amount of more than two decimals, the
// one whose share of the exact VAT-included total is the amount to four decimals.
std::optional<db::ExactDouble>
vatIncludedDiscountPercent(const db::Decimal& s0, const db::Decimal& s1, const db::Decimal& amount);

// The percentage rounded by the rule to the five decimals its box shows.
Percent5 shownPercent5(const db::ExactDouble& percent);

// The running sums of a document's lines: S0 the sum of the amounts (four decimals each),
// S1 the sum of their exact VATs (amount x rate / 100), rounded once to four decimals.
class LineSums
{
public:
    void add(const db::Decimal& amount, const db::Decimal& ratePercent);
    db::Decimal s0() const { return s0_; }
    db::Decimal s1() const;
    // The exact VAT sum as a count of 10^-10.
    __int128 exactVat() const { return vat_; }

private:
    db::Decimal s0_;
    __int128 vat_ = 0;
};

// The exact VAT of a line in 10^-10 (amount 10^-4 x rate 10^-4 / 100).
__int128 exactLineVat(const db::Decimal& amount, const db::Decimal& ratePercent);

// Shares given exactly as numerator / denominator (a positive multiple of 100), each to
// hundredths, adding up to `target` hundredths: the largest remainders take the hundredths the
// rounded-down shares lack (the smallest give back any they have too many). Printed parts
// add up to the printed total.
QList<qint64> allocateHundredths(const QList<__int128>& numerators, __int128 denominator,
                                 qint64 target);

} // namespace core
