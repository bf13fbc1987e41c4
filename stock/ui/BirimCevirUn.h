#pragma once
// TBirimCevirFrm ("Alternatif Birimli Hareket"): quantities typed in a stock's alternative
// units (STKALTBR) become one quantity in its base unit, handed back to the opener (none when
// there is no result).
#include "stock/MeasureCalc.h"

#include <QDialog>
#include <optional>

class Transaction;
class QTableWidget;
class QLabel;

class TBirimCevirFrm : public QDialog
{
    Q_OBJECT
public:
    // The stock whose quantity is converted, handed over by the opener.
    TBirimCevirFrm(Transaction& tr, int stockRefNo, const QString& stockName,
                   QWidget* parent = nullptr);
    TBirimCevirFrm(const TBirimCevirFrm&) = delete;
    TBirimCevirFrm& operator=(const TBirimCevirFrm&) = delete;

    // Loads the units and shows the dialog modally; a stock without alternative units is
    // refused with a message. The quantity confirmed, or none.
    std::optional<Decimal> run();
    // Loads the stock's units; false when it has none (message shown).
    bool load();
    void setQuantity(int row, const Decimal& quantity);
    Decimal total() const;
    // "Tamam" (F2).
    void confirm();
    // The quantity confirmed; none before "Tamam".
    std::optional<Decimal> chosenQuantity() const { return chosen_; }

private:
    void showTotal();

    Transaction& tr_;
    const int stockRefNo_;
    const QString stockName_;
    QTableWidget* grid_ = nullptr;
    QLabel* stockLabel_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    QList<measure::AltUnitQuantity> rows_;
    std::optional<Decimal> chosen_;
};
