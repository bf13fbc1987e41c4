#include "trade/DocumentTotals.h"

#include "core/Rounding.h"

#include <cmath>

double DocumentTotals::box(double value, int decimals)
{
    const long double scale = std::pow(10.0L, decimals);
    const long double scaled = static_cast<long double>(value) * scale;
    // A tiny allowance so that a binary value just below a decimal half still rounds up.
    const long double rounded = std::round(scaled + (scaled >= 0 ? 1e-9L : -1e-9L));
    return static_cast<double>(rounded / scale);
}

void DocumentTotals::setSums(double s0, double s1)
{
    s0_ = box(s0, 4);
    s1_ = box(s1, 4);
    recalc();
}

void DocumentTotals::setLines(const QList<TotalsLine>& lines)
{
    double s0 = 0;
    double s1 = 0;
    for (const TotalsLine& l : lines) {
        s0 += l.TUTAR;
        s1 += l.KDVTUTAR;
    }
    setSums(s0, s1);
}

void DocumentTotals::setAlternateRate(double rate, bool currencyInUse)
{
    rate_ = box(rate, 4);
    currencyInUse_ = currencyInUse;
    if (currencyInUse_ && rate_ > 0)
        altGrand_ = box(grand_ / rate_, 4);
}

void DocumentTotals::setDiscountPercent(double percent)
{
    percent_ = box(percent, 5);
    recalcDocumentDiscount();
}

void DocumentTotals::recalcDocumentDiscount()
{
    if (percent_ > 0 && subtotal_ >= 0)
        amount_ = box(subtotal_ * percent_ / 100, 4);
    else if (percent_ == 0)
        amount_ = 0;
    recalc();
}

void DocumentTotals::setDiscountAmount(double amount, bool vatInclusive)
{
    amount_ = box(amount, 4);
    if (subtotal_ > 0) {
        double a = amount_;
        if (percent_ == 0 && vatInclusive)
            a = a / (vat_ / subtotal_ + 1);
        percent_ = s0_ != 0 ? box(a / s0_ * 100, 5) : 0;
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

void DocumentTotals::recalc()
{
    subtotal_ = RoundToHundredths(s0_) / 100.0;
    vat_ = RoundToHundredths(s1_) / 100.0;
    if (percent_ > 0) {
        amount_ = box(percent_ / 100 * s0_, 4);
        vat_ = box(s1_ - percent_ * s1_ / 100, 2);
    } else {
        // Only the percentage is stored: an amount without a percentage above 0 (typed while
        // the subtotal was 0, or left by a negative percentage) would make the grand total
        // disagree with the reloaded document and its ledger row.
        amount_ = 0;
    }
    // Always recomputed at the end, so a cleared discount never leaves a stale total.
    const double grand = percent_ > 0 ? s0_ - amount_ + vat_ : subtotal_ - amount_ + vat_;
    grand_ = box(grand, 2);
    if (currencyInUse_ && rate_ > 0)
        altGrand_ = box(grand_ / rate_, 4);
}

QMap<double, VatShare> DocumentTotals::vatBreakdown(const QList<TotalsLine>& lines, double percent)
{
    QMap<double, VatShare> shares;
    for (const TotalsLine& l : lines) {
        VatShare& s = shares[l.KDVORAN];
        s.base += l.TUTAR;
        s.vat += l.KDVTUTAR;
    }
    for (VatShare& s : shares) {
        if (percent > 0)
            s.vat = s.vat - percent * s.vat / 100;
        s.vat = RoundToHundredths(s.vat) / 100.0;
        s.base = RoundToHundredths(s.base) / 100.0;
    }
    return shares;
}
