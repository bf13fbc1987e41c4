#pragma once
// TSiparisListFrm ("Sipariş Listesi"): the saved orders of one type between two dates,
// optionally of one customer; a double-click picks one (SelectedRefNo) and closes the list.
#include "trade/OrderStore.h"

#include <QDialog>

class Transaction;
class QComboBox;
class QDateEdit;
class QTableWidget;

class TSiparisListFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TSiparisListFrm(Transaction& tr, QWidget* parent = nullptr);

    int OrderType = order::kSales; // set by the opener
    int SelectedRefNo = 0;         // the picked order; 0 when none

    void setRange(const QDate& from, const QDate& to);
    void setAccount(int cariRefNo);
    // Reads the orders again for the dates and the customer.
    void refresh();
    const QList<OrderListRow>& rows() const { return rows_; }
    QTableWidget* grid() const { return grid_; }
    void pick(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Transaction& tr_;
    bool shownOnce_ = false;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* account_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QList<OrderListRow> rows_;
};
