#pragma once
// The totals under a waybill or invoice: subtotal, general discount (percent and amount), VAT,
// grand total and the grand total in the alternate currency. A thin state over the one totals
// calculation (core/DocumentSums): it keeps what the boxes hold between edits, and every value
// comes from documentSums() on the lines' exact running sums.
#include "core/DocumentSums.h"
#include "core/Refusal.h"
#include "db/Decimal.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace trade {

// One line as the totals see it.
struct TotalsLine
{
    db::Decimal TUTAR;    // quantity x net unit price
    db::Decimal KDVORAN;  // percent
    db::Decimal KDVTUTAR; // KDVORAN / 100 x TUTAR
};

// The VAT of one rate: base before the general discount and VAT after it.
struct VatShare
{
    db::Decimal base;
    db::Decimal vat;
};

class DocumentTotals
{
public:
    // Running sums of the lines (S0 = sum of TUTAR, S1 = sum of KDVTUTAR, four decimals).
    void setSums(const db::Decimal& s0, const db::Decimal& s1);
    void setLines(const QList<TotalsLine>& lines);
    db::Decimal s0() const { return s0_; }
    db::Decimal s1() const { return s1_; }

    // The alternate-currency rate of the document; 0 or less = none.
    void setAlternateRate(const db::Rate& rate, bool currencyInUse);

    // Leaving the percent box (RecalcDocumentDiscount): the amount follows the percentage,
    // then every total is recomputed. The percentage is kept as given: a typed one with its
    // five decimals, a stored one with every digit its column holds.
    void setDiscountPercent(const db::ExactDouble& percent);
    void recalcDocumentDiscount();
    // What the lines' prices include (the direction's setting); the totals follow it.
    void setPriceBasis(core::PriceBasis basis);
    core::PriceBasis priceBasis() const { return basis_; }
    // Leaving the amount box: the percentage follows the amount, with as many decimals as give
    // the amount back to the kuruş (core::discountPercentOfAmount). With vatInclusive (the
    // direction's prices include VAT) the amount is always the amount off the VAT-included
    // total, whatever percentage was there before: the grand total drops by exactly the amount
    // (core::vatIncludedDiscountPercent), and the prices are taken as VAT-included.
    void setDiscountAmount(const db::Decimal& amount, bool vatInclusive);
    // The refusal of a general discount of 100 % or more (an amount at or above the
    // subtotal comes to that): the document would total less than nothing.
    static std::optional<core::Refusal> discountRefusal(const db::ExactDouble& percent);
    // Back to a new document: percent and amount 0.
    void clearDiscount();

    // The totals run.
    void recalc();

    db::Decimal subtotal() const { return sums_.subtotal; }      // "Ara Toplam", 2 decimals
    db::ExactDouble discountPercent() const { return percent_; } // as kept and stored
    db::Decimal discountAmount() const { return amount_; }       // off the net, 4 decimals
    // The discount as the "İskonto" box shows it, in the terms a typed amount is read in: off
    // the net with VAT-excluded prices, off the VAT-included total with VAT-included ones.
    db::Decimal shownDiscountAmount() const;
    db::Decimal vat() const { return sums_.vat; }                 // "KDV", 2 decimals
    db::Decimal grandTotal() const { return sums_.grand; }        // "Genel Toplam", 2 decimals
    db::Decimal alternateGrandTotal() const { return altGrand_; } // 4 decimals

    // The VAT per rate with the general discount applied the same way as to the total; the
    // rates' bases add up to the subtotal and their VATs to the VAT.
    static QMap<db::Decimal, VatShare> vatBreakdown(const QList<TotalsLine>& lines,
                                                    const db::ExactDouble& percent);

private:
    db::Decimal s0_;
    db::Decimal s1_;
    core::DocumentSums sums_;
    db::ExactDouble percent_;
    db::Decimal amount_;
    db::Decimal altGrand_;
    db::Rate rate_;
    bool currencyInUse_ = false;
    core::PriceBasis basis_ = core::PriceBasis::VatExcluded;
};

// The percentage a box's text holds, to its five decimals (nullopt for a refused text; an
// empty text is 0).
std::optional<core::Percent5> typedPercent5(const QString& text);

} // namespace trade
