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
    Decimal TUTAR;    // quantity x net unit price
    Decimal KDVORAN;  // percent
    Decimal KDVTUTAR; // KDVORAN / 100 x TUTAR
};

// The VAT of one rate: base before the general discount and VAT after it.
struct VatShare
{
    Decimal base;
    Decimal vat;
};

class DocumentTotals
{
public:
    // Running sums of the lines (S0 = sum of TUTAR, S1 = sum of KDVTUTAR, four decimals).
    void setSums(const Decimal& s0, const Decimal& s1);
    void setLines(const QList<TotalsLine>& lines);
    Decimal s0() const { return s0_; }
    Decimal s1() const { return s1_; }

    // The alternate-currency rate of the document; 0 or less = none.
    void setAlternateRate(const Rate& rate, bool currencyInUse);

    // Leaving the percent box (RecalcDocumentDiscount): the amount follows the percentage,
    // then every total is recomputed.
    void setDiscountPercent(Percent5 percent);
    void recalcDocumentDiscount();
    // Leaving the amount box: the percentage follows the amount; with vatInclusive (the
    // direction's prices include VAT) an amount typed while the percent is 0 includes VAT.
    void setDiscountAmount(const Decimal& amount, bool vatInclusive);
    // The refusal of a general discount of 100 % or more (an amount at or above the
    // subtotal comes to that): the document would total less than nothing.
    static std::optional<core::Refusal> discountRefusal(Percent5 percent);
    // Back to a new document: percent and amount 0.
    void clearDiscount();

    // The totals run.
    void recalc();

    Decimal subtotal() const { return sums_.subtotal; }       // "Ara Toplam", 2 decimals
    Percent5 discountPercent() const { return percent_; }     // 5 decimals
    Decimal discountAmount() const { return amount_; }        // "İskonto", 4 decimals
    Decimal vat() const { return sums_.vat; }                 // "KDV", 2 decimals
    Decimal grandTotal() const { return sums_.grand; }        // "Genel Toplam", 2 decimals
    Decimal alternateGrandTotal() const { return altGrand_; } // 4 decimals

    // The VAT per rate with the general discount applied the same way as to the total; the
    // rates' bases add up to the subtotal and their VATs to the VAT.
    static QMap<Decimal, VatShare> vatBreakdown(const QList<TotalsLine>& lines, Percent5 percent);

private:
    Decimal s0_;
    Decimal s1_;
    DocumentSums sums_;
    Percent5 percent_ = 0;
    Decimal amount_;
    Decimal altGrand_;
    Rate rate_;
    bool currencyInUse_ = false;
};

// The percentage a box's text holds, to its five decimals (nullopt for a refused text; an
// empty text is 0).
std::optional<Percent5> typedPercent5(const QString& text);

} // namespace trade
