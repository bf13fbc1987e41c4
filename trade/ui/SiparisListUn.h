#pragma once
// TSiparisListFrm ("Sipariş Listesi"): the saved orders of one type between two dates,
// optionally of one customer; a double-click picks one (selectedRefNo) and closes the list.
#include "trade/OrderStore.h"

#include <QDialog>

namespace db {
class Transaction;
}
class QComboBox;
class QDateEdit;
class QTableWidget;

class TSiparisListFrm : public QDialog
{
    Q_OBJECT
public:
    // orderType: order::kSales or order::kPurchase, handed over by the opener.
    TSiparisListFrm(db::Transaction& tr, int orderType, QWidget* parent = nullptr);

    // The picked order, read by the opener once the list has closed; 0 when none.
    int selectedRefNo() const { return selectedRefNo_; }

    void setRange(const QDate& from, const QDate& to);
    void setAccount(int cariRefNo);
    // Reads the orders again for the dates and the customer.
    void refresh();
    const QList<trade::OrderListRow>& rows() const { return rows_; }
    QTableWidget* grid() const { return grid_; }
    void pick(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    const int orderType_;
    int selectedRefNo_ = 0;
    bool shownOnce_ = false;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* account_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QList<trade::OrderListRow> rows_;
};
