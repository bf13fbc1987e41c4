#pragma once
// The colour/size balance of one stock, over all warehouses or in one: per colour and size
// what came in, what went out and the balance.
#include "platform/MemTable.h"

#include <QDialog>

class DataGrid;
class QLabel;
class Transaction;

class TRBDurumFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TRBDurumFrm(Transaction& tr, QWidget* parent = nullptr);
    ~TRBDurumFrm() override;

    int StockRefNo = 0;
    int DepotRefNo = 0; // 0 = all warehouses

    DataGrid* grid() const { return grid_; }
    MemTable& rows() { return table_; }
    QString stockName() const;

    // Reads the stock and its balances (what showing the window does).
    void load();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Transaction& tr_;
    MemTable table_;
    DataGrid* grid_ = nullptr;
    QLabel* name_ = nullptr;
};
