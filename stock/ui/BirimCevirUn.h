#pragma once
// TBirimCevirFrm ("Alternatif Birimli Hareket"): quantities typed in a stock's alternative
// units (STKALTBR) become one quantity in its base unit, handed back to the opener (none when
// there is no result).
#include "stock/MeasureCalc.h"

#include <QDialog>
#include <optional>

namespace db {
class Transaction;
}
class QTableWidget;
class QLabel;

class TBirimCevirFrm : public QDialog
{
    Q_OBJECT
public:
    // The stock whose quantity is converted, handed over by the opener.
    TBirimCevirFrm(db::Transaction& tr, int stockRefNo, const QString& stockName,
                   QWidget* parent = nullptr);
    TBirimCevirFrm(const TBirimCevirFrm&) = delete;
    TBirimCevirFrm& operator=(const TBirimCevirFrm&) = delete;

    // Loads the units and shows the dialog modally; a stock without alternative units is
    // refused with a message. The quantity confirmed, or none.
    std::optional<db::Decimal> run();
    // Loads the stock's units; false when it has none (message shown).
    bool load();
    void setQuantity(int row, const db::Decimal& quantity);
    db::Decimal total() const;
    // "Tamam" (F2).
    void confirm();
    // The quantity confirmed; none before "Tamam".
    std::optional<db::Decimal> chosenQuantity() const { return chosen_; }

private:
    void showTotal();

    db::Transaction& tr_;
    const int stockRefNo_;
    const QString stockName_;
    QTableWidget* grid_ = nullptr;
    QLabel* stockLabel_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    QList<measure::AltUnitQuantity> rows_;
    std::optional<db::Decimal> chosen_;
};
