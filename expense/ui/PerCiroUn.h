#pragma once
// TPerCiroFrm: sales totals per sales person over a date range (the procedure PERSATISPRC,
// which sums the sales invoices of each person on the net, VAT-free, basis).
#include <QDialog>

class DataGrid;
namespace platform {
class MemTable;
}
class QDateEdit;
namespace db {
class Transaction;
}

class TPerCiroFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TPerCiroFrm(db::Transaction& tr, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    void list();  // "&Listele"
    void print(); // "Yazdır"
    DataGrid* grid() const { return grid_; }

private:
    db::Transaction& tr_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    platform::MemTable* table_ = nullptr;
    DataGrid* grid_ = nullptr;
};
