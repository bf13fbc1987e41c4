#pragma once
// The boxes under the lines of a waybill or invoice: subtotal, discount percent and amount,
// VAT, grand total, the quick sale's large total and the alternate-currency boxes. It shows a
// DocumentTotals and reports what the user typed into its editable boxes.
#include "core/DocumentSums.h"
#include "db/Decimal.h"

#include <QWidget>

#include <functional>

namespace trade {
class DocumentTotals;
}
class QLineEdit;

class TotalsBar : public QWidget
{
    Q_OBJECT
public:
    explicit TotalsBar(QWidget* parent = nullptr);

    void showTotals(const trade::DocumentTotals& totals);
    void setQuickSale(bool quickSale);
    void setCurrencyVisible(bool visible);
    void setCurrencyName(const QString& abbreviation);
    // The alternate rate, shown to the box's four decimals (a day's rate may have six: leaving
    // the box unchanged hands back nothing, so the rate stays whole).
    void setRate(const db::Rate& rate);

    // What the window does with a discount percentage, a discount amount or a rate typed into
    // its box: false when it refused it (and told the clerk why).
    struct Takers
    {
        std::function<bool(const db::ExactDouble&)> percent;
        std::function<bool(const db::Decimal&)> amount;
        std::function<bool(const db::Rate&)> rate;
    };
    void setTakers(Takers takers);

private:
    enum class Typed { Percent, Amount, Rate };
    // Hands the box's text to the window as leaving it does. A text the clerk did not change
    // gives back nothing (a derived amount shown at four decimals would move a typed
    // percentage). A text the box refuses is told when tell (the box's guard tells it as the
    // box is left) and kept, the focus back in the box; false then and when the window refused
    // the value.
    bool take(Typed typed, bool tell);
    QLineEdit* boxOf(Typed typed) const;

    Takers takers_;
    // What the bar last showed in each editable box.
    QString shownPercent_;
    QString shownAmount_;
    QString shownRate_;
    QLineEdit* CurrencyEdit1 = nullptr;      // "Ara Toplam"
    QLineEdit* CurrencyEdit5 = nullptr;      // discount percent
    QLineEdit* CurrencyEdit2 = nullptr;      // "İskonto"
    QLineEdit* CurrencyEdit3 = nullptr;      // "KDV"
    QLineEdit* CurrencyEdit4 = nullptr;      // "Genel Toplam"
    QLineEdit* CurrencyEdit6 = nullptr;      // large grand total of the quick sale
    QLineEdit* EnterEdit1 = nullptr;         // "Alternatif Döviz"
    QLineEdit* EnterCurrencyEdit1 = nullptr; // "Alternatif Döviz Kuru"
    QLineEdit* CurrencyEdit7 = nullptr;      // "Genel Toplam (Alt. Döviz)"
    QWidget* altBox_ = nullptr;
};
