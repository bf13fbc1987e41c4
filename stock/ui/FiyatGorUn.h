#pragma once
// TFiyatGorFrm ("Stok Satış Fiyatları"): the four sale prices of one stock; a double-click on
// one hands it back to the opener, converted to the base currency at the day's rate of the
// price row's currency (none when no price was chosen).
#include "db/Decimal.h"

#include <QDialog>
#include <optional>

namespace db {
class Transaction;
}
class QLineEdit;

class TFiyatGorFrm : public QDialog
{
    Q_OBJECT
public:
    TFiyatGorFrm(db::Transaction& tr, int stockRefNo, QWidget* parent = nullptr);
    TFiyatGorFrm(const TFiyatGorFrm&) = delete;
    TFiyatGorFrm& operator=(const TFiyatGorFrm&) = delete;

    // Shows the prices of the stock modally over parent; the price chosen, or none.
    static std::optional<db::Decimal> askPrice(db::Transaction& tr, int stockRefNo,
                                               QWidget* parent);

    // A double-click on "Fiyat (index)", 1..4.
    void choose(int index);
    // The price chosen; none before a choice.
    std::optional<db::Decimal> chosenPrice() const { return chosen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Transaction& tr_;
    int stock_;
    QLineEdit* prices_[4] = {};
    std::optional<db::Decimal> chosen_;
};
