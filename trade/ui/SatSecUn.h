#pragma once
// TSatSecFrm ("Satış Seçim İşlemi"): the document lines that can still close the order line's
// stock; "&Aktar" closes the chosen amount of the selected line (a closing row of the order).
#include "trade/OrderClosing.h"

#include <QDialog>

namespace db {
class Transaction;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TSatSecFrm : public QDialog
{
    Q_OBJECT
public:
    // The order stock line to close, handed over by the opener.
    struct Options
    {
        int cariRefNo = 0;
        int stockRefNo = 0;
        QDate orderDate;
        int orderType = 0;
        int orderRefNo = 0;
        db::Decimal remainder; // the order stock's "Kalan"
    };

    TSatSecFrm(db::Transaction& tr, const Options& options, QWidget* parent = nullptr);

    // Reads the candidates (also on show).
    void load();
    const QList<trade::ClosingCandidate>& candidates() const { return candidates_; }
    void select(int row);
    void setAmount(const db::Decimal& amount);
    // "&Aktar": true when a closing row was written (the window closes).
    bool transfer();

    QLineEdit* amountEdit() const { return amount_; }
    QString shownTotal() const;
    QString shownUsed() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    const Options options_;
    bool loaded_ = false;
    int current_ = -1;
    QList<trade::ClosingCandidate> candidates_;
    QTableWidget* grid_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* used_ = nullptr;
    QLineEdit* amount_ = nullptr;
};
