#pragma once
// The boxes under the lines of a waybill or invoice: subtotal, discount percent and amount,
// VAT, grand total, the quick sale's large total and the alternate-currency boxes. It shows a
// DocumentTotals and reports what the user typed into its editable boxes.
#include "core/DocumentSums.h"
#include "db/Decimal.h"

#include <QWidget>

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
    // The alternate rate: shown to the box's four decimals, kept whole (a day's rate may have
    // six), so leaving the box unchanged hands back the same rate.
    void setRate(const db::Rate& rate);

signals:
    void percentEdited(const db::ExactDouble& percent);
    void amountEdited(const db::Decimal& amount);
    void rateEdited(const db::Rate& rate);

private:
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
    db::Rate rate_;
    // The kept discount percentage: shown to the box's five decimals, kept whole (one that
    // follows a typed amount has more), so leaving the box unchanged hands back the same one.
    db::ExactDouble percent_;
};
