/*
 * Turns the sums of a document's lines into its subtotal, discount, VAT and grand total, and works
 * back from a discount typed as an amount to a percentage. LineSums gathers S0 and the unrounded
 * VAT; documentSums takes the two sums with the percentage and the price basis. Products are
 * formed in 128-bit integers and divided once, so no binary fraction enters. The backward search
 * tries each candidate with the same forward functions, so a percentage it returns reproduces the
 * typed amount.
 */
#include "core/DocumentSums.h"

#include "core/CompanySettings.h"

#include <algorithm>
#include <stdexcept>

namespace core {

Percent5 percent5Of(const db::Decimal& percent)
{
    return Percent5(percent);
}

Percent5 percent5Of(const db::Rate& percent)
{
    return Percent5::roundedFrom(percent);
}

Percent5 percent5Of(double percent)
{
    return percent5Of(db::Rate::fromDouble(percent));
}

namespace {

// value (four decimals) x factor x 10^-factorPlaces / 100, rounded once to `places`.
db::Decimal scaledPercent(const db::Decimal& value, __int128 factor, int factorPlaces, int places)
{
    if (places < 0 || places > db::Decimal::Places)
        throw std::invalid_argument("percent places");
    // (v / 10^4) x (f / 10^fp) / 100 in steps of 10^-places = v x f / 10^(6 + fp - places).
    const __int128 product = static_cast<__int128>(value.units()) * factor;
    // For 10 % of 200.00 to two places: 2000000 x 10 / 10^4 = 2000 hundredths, which the line
    // below scales to 200000 units, 20.0000.
    const __int128 steps =
        decimalmath::divideHalfUp(product, decimalmath::pow10(6 + factorPlaces - places));
    return db::Decimal::fromUnits(
        decimalmath::narrow(steps * decimalmath::pow10(db::Decimal::Places - places)));
}

} // namespace

db::Decimal percentOf(const db::Decimal& value, const db::ExactDouble& percent, int places)
{
    return scaledPercent(value, percent.digits(), percent.places(), places);
}

db::Decimal lessPercent(const db::Decimal& value, const db::ExactDouble& percent, int places)
{
    // Multiplies by the share that remains instead of subtracting a rounded discount, so the
    // result is rounded once only.
    const KeptShare share = keptShare(percent);
    return scaledPercent(value, share.kept, percent.places(), places);
}

KeptShare keptShare(const db::ExactDouble& percent)
{
    // 12.5 % held as 125 with one place gives scale 1000 and kept 875. A percentage above 100
    // makes kept negative.
    const __int128 scale = 100 * decimalmath::pow10(percent.places());
    return KeptShare{scale - percent.digits(), scale};
}

namespace {

// The percentage of base that amount is, with the fewest decimals (five or more) that gives
// back: one more decimal each step until gives says so or the column cannot hold it.
template <typename Gives>
std::optional<db::ExactDouble> percentGivingBack(const db::Decimal& base, const db::Decimal& amount,
                                                 Gives gives)
{
    // Also keeps the division below away from a zero divisor.
    if (!(base > db::Decimal()))
        return std::nullopt;
    // percent x 10^places = amount x 100 x 10^places / base (both four decimals).
    for (int places = Percent5::Places; places <= 18; ++places) {
        // For 100000 of 300000, 33.33333 gives back only 99999.99; the eighth decimal,
        // 33.33333333, is the first whose share rounds to 100000.0000.
        const __int128 digits = decimalmath::divideHalfUp(
            static_cast<__int128>(amount.units()) * 100 * decimalmath::pow10(places), base.units());
        db::ExactDouble percent;
        try {
            percent = db::ExactDouble::fromScaled(digits, places);
        } catch (const std::overflow_error&) {
            break;
        }
        if (!percent.storable())
            break;
        if (gives(percent))
            return percent;
    }
    return std::nullopt;
}

} // namespace

std::optional<db::ExactDouble> discountPercentOfAmount(const db::Decimal& s0,
                                                       const db::Decimal& amount)
{
    return percentGivingBack(s0, amount, [&](const db::ExactDouble& percent) {
        return percentOf(s0, percent, db::Decimal::Places) == amount;
    });
}

std::optional<db::ExactDouble>
vatIncludedDiscountPercent(const db::Decimal& s0, const db::Decimal& s1, const db::Decimal& amount)
{
    const db::Decimal gross = s0 + s1;
    // A grand total has whole hundredths, so only an amount of whole hundredths can be met as a
    // difference of two totals. If no percentage meets it, the search below on the exact gross
    // still runs.
    if (amount.rounded(2) == amount) {
        const db::Decimal target =
            documentSums(s0, s1, db::ExactDouble(), PriceBasis::VatIncluded).grand - amount;
        if (const auto percent =
                percentGivingBack(gross, amount, [&](const db::ExactDouble& percent) {
                    return documentSums(s0, s1, percent, PriceBasis::VatIncluded).grand == target;
                }))
            return percent;
    }
    return percentGivingBack(gross, amount, [&](const db::ExactDouble& percent) {
        return percentOf(gross, percent, db::Decimal::Places) == amount;
    });
}

Percent5 shownPercent5(const db::ExactDouble& percent)
{
    return Percent5::fromUnits(
        decimalmath::rescale(percent.digits(), percent.places(), Percent5::Places));
}

PriceBasis priceBasisOf(bool salesSide, const CompanySettingsRecord& settings)
{
    // Only a switch of exactly 1 means VAT-included; any other value counts as excluded.
    const qint16 included = salesSide ? settings.SFKDVDAHIL : settings.AFKDVDAHIL;
    return included == 1 ? PriceBasis::VatIncluded : PriceBasis::VatExcluded;
}

DocumentSums documentSums(const db::Decimal& s0, const db::Decimal& s1,
                          const db::ExactDouble& percent, PriceBasis basis)
{
    DocumentSums sums;
    sums.subtotal = s0.rounded(2);
    if (basis == PriceBasis::VatIncluded) {
        // The typed prices: net and VAT together, rounded once.
        const db::Decimal gross = s0 + s1;
        if (!percent.isZero()) {
            sums.discount = percentOf(s0, percent, 4);
            // The VAT is what the rounded total leaves over the rounded net, so net and VAT always
            // add up to the grand total.
            sums.grand = lessPercent(gross, percent, 2);
            sums.vat = sums.grand - (s0 - sums.discount).rounded(2);
        } else {
            // S0 0.1260 and S1 0.0260 give 0.15 here, where rounding each alone would give 0.13 +
            // 0.03 = 0.16.
            sums.grand = gross.rounded(2);
            sums.vat = sums.grand - sums.subtotal;
        }
        return sums;
    }
    sums.vat = s1.rounded(2);
    if (!percent.isZero()) {
        sums.discount = percentOf(s0, percent, 4);
        // Replaces the full VAT set above. S0 100, S1 20 and 10 % give discount 10.0000, VAT 18.00
        // and grand total 108.00, while the subtotal stays 100.00.
        sums.vat = lessPercent(s1, percent, 2);
        sums.grand = (s0 - sums.discount + sums.vat).rounded(2);
    } else {
        sums.grand = (sums.subtotal + sums.vat).rounded(2);
    }
    return sums;
}

__int128 exactLineVat(const db::Decimal& amount, const db::Decimal& ratePercent)
{
    // (A / 10^4) x (R / 10^4) / 100 = A x R / 10^10.
    return static_cast<__int128>(amount.units()) * ratePercent.units();
}

void LineSums::add(const db::Decimal& amount, const db::Decimal& ratePercent)
{
    s0_ += amount;
    // Kept unrounded, so the VAT of many small lines does not gather one rounding error per line.
    vat_ += exactLineVat(amount, ratePercent);
}

db::Decimal LineSums::s1() const
{
    // From 10^-10 to 10^-4 is a division by 10^6: 10.00 at 18 % is 100000 x 180000, which becomes
    // 18000 units, 1.8000.
    return db::Decimal::fromUnits(decimalmath::narrow(decimalmath::divideHalfUp(vat_, 1000000)));
}

QList<qint64> allocateHundredths(const QList<__int128>& numerators, __int128 denominator,
                                 qint64 target)
{
    // What one hundredth is worth in the numerators' unit; a denominator below 100 would make it
    // zero and the divisions below fail.
    const __int128 step = denominator / 100;
    QList<qint64> shares;
    QList<__int128> remainders;
    qint64 floors = 0;
    for (const __int128 n : numerators) {
        // Integer division cuts towards zero, so a negative share with a rest goes one lower. With
        // step 100, -250 gives -3 and remainder 50, and no remainder is negative.
        __int128 q = n / step;
        if (n % step != 0 && n < 0)
            --q;
        shares.append(decimalmath::narrow(q));
        remainders.append(n - q * step);
        floors += shares.last();
    }
    // The loops below take the index modulo the size, which must not be zero.
    if (shares.isEmpty())
        return shares;
    QList<qsizetype> order;
    for (qsizetype i = 0; i < shares.size(); ++i)
        order.append(i);
    // Stable, so shares with equal remainders keep their order and the same input gives the same
    // split.
    std::stable_sort(order.begin(), order.end(), [&remainders](qsizetype a, qsizetype b) {
        return remainders[a] > remainders[b];
    });
    // Three numerators of 100 over 300 give 33 each; the target 100 leaves one, and the result is
    // 34, 33, 33.
    qint64 left = target - floors;
    for (qsizetype i = 0; left > 0; i = (i + 1) % order.size(), --left)
        ++shares[order[i]];
    // Walks from the smallest remainder upwards and wraps round if more must be taken back than
    // there are shares.
    for (qsizetype i = order.size() - 1; left < 0;
         i = (i + order.size() - 1) % order.size(), ++left)
        --shares[order[i]];
    return shares;
}

} // namespace core
