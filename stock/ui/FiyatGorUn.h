#pragma once
// TFiyatGorFrm ("Stok Satış Fiyatları"): the four sale prices of the stock DialogRefNo; a
// double-click on one hands it back in DialogPrice, converted to the base currency at the
// day's rate of the price row's currency (0 when none was chosen).
#include <QDialog>

class Transaction;
class QLineEdit;

class TFiyatGorFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TFiyatGorFrm(Transaction& tr, QWidget* parent = nullptr);
    TFiyatGorFrm(const TFiyatGorFrm&) = delete;
    TFiyatGorFrm& operator=(const TFiyatGorFrm&) = delete;

    // A double-click on "Fiyat (index)", 1..4.
    void choose(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Transaction& tr_;
    QLineEdit* prices_[4] = {};
};
