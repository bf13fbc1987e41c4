#include "trade/DocumentTotals.h"

#include "core/DocumentSums.h"
#include "core/Rounding.h"
#include "db/Decimal.h"

#include <algorithm>
#include <cmath>

namespace {

// Every value is carried as an exact decimal; a line's binary amount enters at the decimal it
// stands for (four decimals, the precision of the running sums).
Decimal exact(double value)
{
    return Decimal::fromDouble(value);
}

// percent / 100 as a fraction over 10^7.
constexpr qint64 kPercentDenominator = 100 * kPercent5Scale;

} // namespace

double DocumentTotals::box(double value, int decimals)
{
    if (decimals <= Decimal::Places)
        return exact(value).rounded(decimals).toDouble();
    // Finer boxes (the five-decimal percentage) by the same rule: the value is taken at the
    // decimal it stands for, four places finer, then rounded once.
    const long double fine = std::nearbyint(static_cast<long double>(value) *
                                            std::pow(10.0L, decimals + Decimal::Places));
    const __int128 rounded = decimalmath::divideHalfUp(static_cast<qint64>(fine), Decimal::Scale);
    return static_cast<double>(rounded) / std::pow(10.0, decimals);
}

void DocumentTotals::setSums(double s0, double s1)
{
    s0_ = box(s0, 4);
    s1_ = box(s1, 4);
    recalc();
}

void DocumentTotals::setLines(const QList<TotalsLine>& lines)
{
    // Each line's VAT is its rate x amount / 100, taken exactly from the two.
    LineSums sums;
    for (const TotalsLine& l : lines)
        sums.add(exact(l.TUTAR), exact(l.KDVORAN));
    s0_ = sums.s0().toDouble();
    s1_ = sums.s1().toDouble();
    recalc();
}

void DocumentTotals::setAlternateRate(double rate, bool currencyInUse)
{
    rate_ = box(rate, 4);
    currencyInUse_ = currencyInUse;
    if (currencyInUse_ && rate_ > 0)
        altGrand_ = (exact(grand_) / exact(rate_)).toDouble();
}

void DocumentTotals::setDiscountPercent(double percent)
{
    percent_ = box(percent, 5);
    recalcDocumentDiscount();
}

void DocumentTotals::recalcDocumentDiscount()
{
    if (percent_ > 0 && subtotal_ >= 0)
        amount_ = percentOf(exact(subtotal_), percent5(), 4).toDouble();
    else if (percent_ == 0)
        amount_ = 0;
    recalc();
}

void DocumentTotals::setDiscountAmount(double amount, bool vatInclusive)
{
    amount_ = box(amount, 4);
    if (subtotal_ > 0) {
        // percent = a / S0 x 100, with a = amount / (VAT / subtotal + 1) for an amount that
        // includes VAT: one exact quotient, rounded once to the box's five decimals.
        const __int128 a = exact(amount_).units();
        const __int128 s0 = exact(s0_).units();
        __int128 numerator = a * kPercentDenominator;
        __int128 denominator = s0;
        if (percent_ == 0 && vatInclusive) {
            const __int128 subtotal = exact(subtotal_).units();
            numerator *= subtotal;
            denominator *= exact(vat_).units() + subtotal;
        }
        if (denominator < 0) {
            numerator = -numerator;
            denominator = -denominator;
        }
        percent_ = denominator != 0 ? static_cast<double>(decimalmath::narrow(
                                          decimalmath::divideHalfUp(numerator, denominator))) /
                                          kPercent5Scale
                                    : 0;
    }
    recalc();
}

std::optional<QString> DocumentTotals::discountRefusal(double percent)
{
    if (box(percent, 5) < 100)
        return std::nullopt;
    return QStringLiteral("GENEL İSKONTO ARA TOPLAMA EŞİT YA DA ARA TOPLAMDAN BÜYÜK OLAMAZ");
}

void DocumentTotals::clearDiscount()
{
    percent_ = 0;
    amount_ = 0;
    recalc();
}

qint64 DocumentTotals::percent5() const
{
    return percent5Of(percent_);
}

void DocumentTotals::recalc()
{
    // Only the percentage is stored: an amount without a percentage above 0 (typed while the
    // subtotal was 0, or left by a negative percentage) would make the grand total disagree
    // with the reloaded document and its ledger row. The grand total is always recomputed at
    // the end, so a cleared discount never leaves a stale total.
    const DocumentSums sums = documentSums(exact(s0_), exact(s1_), percent_ > 0 ? percent5() : 0);
    subtotal_ = sums.subtotal.toDouble();
    vat_ = sums.vat.toDouble();
    amount_ = sums.discount.toDouble();
    grand_ = sums.grand.toDouble();
    if (currencyInUse_ && rate_ > 0)
        altGrand_ = (sums.grand / exact(rate_)).toDouble();
}

QMap<double, VatShare> DocumentTotals::vatBreakdown(const QList<TotalsLine>& lines, double percent)
{
    QMap<double, Decimal> bases;
    QMap<double, __int128> vats;
    LineSums all;
    for (const TotalsLine& l : lines) {
        bases[l.KDVORAN] += exact(l.TUTAR);
        vats[l.KDVORAN] += exactLineVat(exact(l.TUTAR), exact(l.KDVORAN));
        all.add(exact(l.TUTAR), exact(l.KDVORAN));
    }
    // The rates' exact shares, divided so that the printed lines add up to the document's
    // subtotal and VAT as the totals compute them.
    const qint64 p5 = percent > 0 ? percent5Of(percent) : 0;
    const DocumentSums document = documentSums(all.s0(), all.s1(), p5);
    QList<__int128> baseParts;
    QList<__int128> vatParts;
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        baseParts.append(static_cast<__int128>(it.value().units()));
        vatParts.append(vats.value(it.key()) * (kPercentDenominator - p5));
    }
    const QList<qint64> base =
        allocateHundredths(baseParts, Decimal::Scale, RoundToHundredths(document.subtotal));
    const __int128 vatDenominator = static_cast<__int128>(10000000000LL) * kPercentDenominator;
    const QList<qint64> vat =
        allocateHundredths(vatParts, vatDenominator, RoundToHundredths(document.vat));
    QMap<double, VatShare> shares;
    int i = 0;
    for (auto it = bases.cbegin(); it != bases.cend(); ++it, ++i)
        shares[it.key()] = VatShare{Decimal::fromHundredths(base[i]).toDouble(),
                                    Decimal::fromHundredths(vat[i]).toDouble()};
    return shares;
}
