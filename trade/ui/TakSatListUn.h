#pragma once
// TTakSatListFrm ("Taksitli Satışlar Listesi", F6 of the instalment sale window): the saved
// instalment sales dated in a range. A double click hands the sale back and closes.
#include "finance/InstalmentStore.h"

#include <QDialog>

class DataGrid;
namespace platform {
class MemTable;
}
class QDateEdit;
namespace db {
class Transaction;
}

class TTakSatListFrm : public QDialog
{
    Q_OBJECT
public:
    TTakSatListFrm(db::Transaction& tr, QWidget* parent);

    void prepare();
    void setRange(const QDate& start, const QDate& end);
    void reload();
    void choose(int row);
    const finance::InstalmentSaleListRow& chosen() const { return chosen_; }
    platform::MemTable* table() const { return table_; }

private:
    db::Transaction& tr_;
    QDateEdit* start_ = nullptr;
    QDateEdit* end_ = nullptr;
    platform::MemTable* table_ = nullptr;
    DataGrid* grid_ = nullptr;
    QList<finance::InstalmentSaleListRow> rows_;
    finance::InstalmentSaleListRow chosen_;
};
