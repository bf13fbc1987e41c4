#pragma once
// The totals under a waybill or invoice: subtotal, general discount (percent and amount), VAT,
// grand total and the grand total in the alternate currency. Each value is held as its box
// shows it, rounded to the box's decimals, and every step reads the rounded values. The
// arithmetic is exact (Decimal) and each value is rounded once, by the money rule. Every
// caller that needs a document's totals (window, lists, reports, orders) uses this.
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// One line as the totals see it.
struct TotalsLine
{
    double TUTAR = 0;    // quantity x net unit price
    double KDVORAN = 0;  // percent
    double KDVTUTAR = 0; // KDVORAN / 100 x TUTAR
};

// The VAT of one rate: base before the general discount and VAT after it.
struct VatShare
{
    double base = 0;
    double vat = 0;
};

class DocumentTotals
{
public:
    // Running sums of the lines (S0 = sum of TUTAR, S1 = sum of KDVTUTAR, four decimals).
    void setSums(double s0, double s1);
    void setLines(const QList<TotalsLine>& lines);
    double s0() const { return s0_; }
    double s1() const { return s1_; }

    // The alternate-currency rate of the document; 0 or less = none.
    void setAlternateRate(double rate, bool currencyInUse);

    // Leaving the percent box (RecalcDocumentDiscount): the amount follows the percentage,
    // then every total is recomputed.
    void setDiscountPercent(double percent);
    void recalcDocumentDiscount();
    // Leaving the amount box: the percentage follows the amount; with vatInclusive (the
    // direction's prices include VAT) an amount typed while the percent is 0 includes VAT.
    void setDiscountAmount(double amount, bool vatInclusive);
    // The refusal of a general discount of 100 % or more (an amount at or above the
    // subtotal comes to that): the document would total less than nothing.
    static std::optional<QString> discountRefusal(double percent);
    // Back to a new document: percent and amount 0.
    void clearDiscount();

    // The totals run.
    void recalc();

    double subtotal() const { return subtotal_; }            // "Ara Toplam", 2 decimals
    double discountPercent() const { return percent_; }      // 5 decimals
    double discountAmount() const { return amount_; }        // "İskonto", 4 decimals
    double vat() const { return vat_; }                      // "KDV", 2 decimals
    double grandTotal() const { return grand_; }             // "Genel Toplam", 2 decimals
    double alternateGrandTotal() const { return altGrand_; } // 4 decimals

    // The VAT per rate with the general discount applied the same way as to the total; the
    // rates' bases add up to the subtotal and their VATs to the VAT.
    static QMap<double, VatShare> vatBreakdown(const QList<TotalsLine>& lines, double percent);

    // A value as a box of that many decimals holds it: the decimal the value stands for,
    // rounded by the money rule (an exact half up).
    static double box(double value, int decimals);

private:
    qint64 percent5() const;

    double s0_ = 0;
    double s1_ = 0;
    double subtotal_ = 0;
    double percent_ = 0;
    double amount_ = 0;
    double vat_ = 0;
    double grand_ = 0;
    double altGrand_ = 0;
    double rate_ = 0;
    bool currencyInUse_ = false;
};
