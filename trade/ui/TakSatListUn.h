#pragma once
// TTakSatListFrm ("Taksitli Satışlar Listesi", F6 of the instalment sale window): the saved
// instalment sales dated in a range. A double click hands the sale back and closes.
#include "finance/InstalmentStore.h"

#include <QDialog>

class DataGrid;
class MemTable;
class QDateEdit;
class Transaction;

class TTakSatListFrm : public QDialog
{
    Q_OBJECT
public:
    TTakSatListFrm(Transaction& tr, QWidget* parent);

    void prepare();
    void setRange(const QDate& start, const QDate& end);
    void reload();
    void choose(int row);
    const finance::InstalmentSaleListRow& chosen() const { return chosen_; }
    MemTable* table() const { return table_; }

private:
    Transaction& tr_;
    QDateEdit* start_ = nullptr;
    QDateEdit* end_ = nullptr;
    MemTable* table_ = nullptr;
    DataGrid* grid_ = nullptr;
    QList<finance::InstalmentSaleListRow> rows_;
    finance::InstalmentSaleListRow chosen_;
};
