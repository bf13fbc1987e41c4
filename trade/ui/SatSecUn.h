#pragma once
// TSatSecFrm ("Satış Seçim İşlemi"): the document lines that can still close the order line's
// stock; "&Aktar" closes the chosen amount of the selected line (a closing row of the order).
#include "trade/OrderClosing.h"

#include <QDialog>

class Transaction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TSatSecFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TSatSecFrm(Transaction& tr, QWidget* parent = nullptr);

    // Set by the opener right after creation.
    int CariRefNo = 0;
    int StockRefNo = 0;
    QDate OrderDate;
    int OrderType = 0;
    int OrderRefNo = 0;
    Decimal Remainder; // the order stock's "Kalan"

    // Reads the candidates (also on show).
    void load();
    const QList<ClosingCandidate>& candidates() const { return candidates_; }
    void select(int row);
    void setAmount(const Decimal& amount);
    // "&Aktar": true when a closing row was written (the window closes).
    bool transfer();

    QLineEdit* amountEdit() const { return amount_; }
    QString shownTotal() const;
    QString shownUsed() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Transaction& tr_;
    bool loaded_ = false;
    int current_ = -1;
    QList<ClosingCandidate> candidates_;
    QTableWidget* grid_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* used_ = nullptr;
    QLineEdit* amount_ = nullptr;
};
