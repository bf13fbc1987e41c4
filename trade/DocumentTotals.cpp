#include "trade/DocumentTotals.h"

#include "core/Rounding.h"

#include <stdexcept>

namespace trade {

std::optional<core::Percent5> typedPercent5(const QString& text)
{
    if (text.trimmed().isEmpty())
        return core::Percent5(0);
    // Read from the text itself, rounded once to five decimals (never through a binary value).
    const std::optional<QString> plain = decimalmath::plainTextOfTyped(text);
    if (!plain)
        return std::nullopt;
    const std::optional<qint64> percent = decimalmath::scaledOfCText(*plain, 5);
    if (!percent)
        return std::nullopt;
    return core::Percent5::fromUnits(*percent);
}

void DocumentTotals::setSums(const db::Decimal& s0, const db::Decimal& s1)
{
    s0_ = s0;
    s1_ = s1;
    recalc();
}

void DocumentTotals::setLines(const QList<TotalsLine>& lines)
{
    // Each line's VAT is its rate x amount / 100, taken exactly from the two.
    core::LineSums sums;
    for (const TotalsLine& l : lines)
        sums.add(l.TUTAR, l.KDVORAN);
    s0_ = sums.s0();
    s1_ = sums.s1();
    recalc();
}

void DocumentTotals::setAlternateRate(const db::Rate& rate, bool currencyInUse)
{
    rate_ = rate;
    currencyInUse_ = currencyInUse;
    if (currencyInUse_ && rate_ > db::Rate())
        altGrand_ = db::Decimal::mulDiv(sums_.grand, db::Decimal(1), rate_);
}

void DocumentTotals::setDiscountPercent(const db::ExactDouble& percent)
{
    percent_ = percent;
    recalcDocumentDiscount();
}

void DocumentTotals::recalcDocumentDiscount()
{
    if (percent_.isZero())
        amount_ = db::Decimal();
    recalc();
}

void DocumentTotals::setPriceBasis(core::PriceBasis basis)
{
    if (basis_ == basis)
        return;
    basis_ = basis;
    recalc();
}

void DocumentTotals::setDiscountAmount(const db::Decimal& amount, bool vatInclusive)
{
    basis_ = vatInclusive ? core::PriceBasis::VatIncluded : core::PriceBasis::VatExcluded;
    amount_ = amount;
    if (sums_.subtotal > db::Decimal()) {
        // The typed amount is the discount: the percentage keeps the digits that give it back
        // exactly, so the document, its posting, print and reports all show it.
        const std::optional<db::ExactDouble> percent =
            vatInclusive ? core::vatIncludedDiscountPercent(s0_, s1_, amount_)
                         : core::discountPercentOfAmount(s0_, amount_);
        if (!percent)
            throw std::overflow_error("discount percentage beyond its column");
        percent_ = *percent;
    }
    recalc();
}

db::Decimal DocumentTotals::shownDiscountAmount() const
{
    if (basis_ != core::PriceBasis::VatIncluded)
        return amount_;
    if (!(percent_.sign() > 0))
        return db::Decimal();
    return core::documentSums(s0_, s1_, db::ExactDouble(), basis_).grand - sums_.grand;
}

std::optional<core::Refusal> DocumentTotals::discountRefusal(const db::ExactDouble& percent)
{
    if (percent < db::ExactDouble(100))
        return std::nullopt;
    return core::Refusal{
        QStringLiteral("GENEL İSKONTO ARA TOPLAMA EŞİT YA DA ARA TOPLAMDAN BÜYÜK OLAMAZ"),
        QStringLiteral("Dikkat")};
}

void DocumentTotals::clearDiscount()
{
    percent_ = db::ExactDouble();
    amount_ = db::Decimal();
    recalc();
}

void DocumentTotals::recalc()
{
    // Only the percentage is stored: an amount without a percentage above 0 (typed while the
    // subtotal was 0, or left by a negative percentage) would make the grand total disagree
    // with the reloaded document and its ledger row. The grand total is always recomputed at
    // the end, so a cleared discount never leaves a stale total.
    sums_ =
        core::documentSums(s0_, s1_, percent_.sign() > 0 ? percent_ : db::ExactDouble(), basis_);
    amount_ = sums_.discount;
    if (currencyInUse_ && rate_ > db::Rate())
        altGrand_ = db::Decimal::mulDiv(sums_.grand, db::Decimal(1), rate_);
}

QMap<db::Decimal, VatShare> DocumentTotals::vatBreakdown(const QList<TotalsLine>& lines,
                                                         const db::ExactDouble& percent)
{
    QMap<db::Decimal, db::Decimal> bases;
    QMap<db::Decimal, __int128> vats;
    core::LineSums all;
    for (const TotalsLine& l : lines) {
        bases[l.KDVORAN] += l.TUTAR;
        vats[l.KDVORAN] += core::exactLineVat(l.TUTAR, l.KDVORAN);
        all.add(l.TUTAR, l.KDVORAN);
    }
    // The rates' exact shares, divided so that the printed lines add up to the document's
    // subtotal and VAT as the totals compute them.
    const db::ExactDouble kept = percent.sign() > 0 ? percent : db::ExactDouble();
    const core::DocumentSums document = core::documentSums(all.s0(), all.s1(), kept);
    const core::KeptShare share = core::keptShare(kept);
    QList<__int128> baseParts;
    QList<__int128> vatParts;
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        baseParts.append(static_cast<__int128>(it.value().units()));
        vatParts.append(vats.value(it.key()) * share.kept);
    }
    const QList<qint64> base = core::allocateHundredths(baseParts, db::Decimal::Scale,
                                                        core::RoundToHundredths(document.subtotal));
    const __int128 vatDenominator = static_cast<__int128>(10000000000LL) * share.scale;
    const QList<qint64> vat =
        core::allocateHundredths(vatParts, vatDenominator, core::RoundToHundredths(document.vat));
    QMap<db::Decimal, VatShare> shares;
    int i = 0;
    for (auto it = bases.cbegin(); it != bases.cend(); ++it, ++i)
        shares[it.key()] =
            VatShare{db::Decimal::fromHundredths(base[i]), db::Decimal::fromHundredths(vat[i])};
    return shares;
}

} // namespace trade
