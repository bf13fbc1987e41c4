#pragma once
// TKKTahListFrm: the credit-card collections of a date range with their commissions and the
// sums of both; a clerk at a point of sale sees that point's only. A double click hands the
// collection back and closes.
#include "finance/CardCollection.h"

#include <QDialog>

class DataGrid;
namespace platform {
class MemTable;
}
class QDateEdit;
namespace db {
class Transaction;
}

class TKKTahListFrm : public QDialog
{
    Q_OBJECT
public:
    TKKTahListFrm(db::Transaction& tr, QWidget* parent);

    void setRange(const QDate& start, const QDate& end);
    void reload();
    void choose(); // double click, Enter
    void print();  // F8
    int chosenRefNo() const { return chosen_; }
    platform::MemTable* table() const { return table_; }

private:
    db::Transaction& tr_;
    QDateEdit* start_ = nullptr;
    QDateEdit* end_ = nullptr;
    platform::MemTable* table_ = nullptr;
    DataGrid* grid_ = nullptr;
    int chosen_ = 0;
};
