#pragma once
// TPerCiroFrm: sales totals per sales person over a date range (the procedure PERSATISPRC,
// which sums the sales invoices of each person on the net, VAT-free, basis).
#include <QDialog>

class DataGrid;
class MemTable;
class QDateEdit;
class Transaction;

class TPerCiroFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TPerCiroFrm(Transaction& tr, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    void list();  // "&Listele"
    void print(); // "Yazdır"
    DataGrid* grid() const { return grid_; }

private:
    Transaction& tr_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    MemTable* table_ = nullptr;
    DataGrid* grid_ = nullptr;
};
