#pragma once
// TSipTakipFrm ("Sipariş Durum Takibi"): every order line from a date with its ordered,
// closed and open quantity, sales or purchase orders by choice; F8 prints the list as
// "Sipariş Durum Raporu". The grid groups through its grouping box; the hidden "Kalan Tutarı"
// is summed under "Kalan" in the footer and under each group.
#include "platform/MemTable.h"
#include "trade/OrderClosing.h"

#include <QDialog>

namespace db {
class Transaction;
}
class DataGrid;
class QComboBox;
class QDateEdit;

class TSipTakipFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TSipTakipFrm(db::Transaction& tr, QWidget* parent = nullptr);

    void setDate(const QDate& from);
    // 0 "Satış Siparişleri", 1 "Alış Siparişleri": only the filter changes.
    void setChoice(int orderType);
    // Reads the rows again for the date.
    void refresh();
    platform::MemTable& rows() { return SipTakip; }
    DataGrid* grid() const { return grid_; }
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    bool shownOnce_ = false;
    platform::MemTable SipTakip;
    QDateEdit* date_ = nullptr;
    QComboBox* choice_ = nullptr;
    DataGrid* grid_ = nullptr;
};
