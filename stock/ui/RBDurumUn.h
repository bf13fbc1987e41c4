#pragma once
// The colour/size balance of one stock, over all warehouses or in one: per colour and size
// what came in, what went out and the balance.
#include "platform/MemTable.h"

#include <QDialog>

class DataGrid;
class QLabel;
namespace db {
class Transaction;
}

class TRBDurumFrm : public QDialog
{
    Q_OBJECT
public:
    // The stock and the warehouse (0 = all warehouses), handed over by the opener.
    TRBDurumFrm(db::Transaction& tr, int stockRefNo, int depotRefNo, QWidget* parent = nullptr);
    ~TRBDurumFrm() override;

    int stockRefNo() const { return stockRefNo_; }
    int depotRefNo() const { return depotRefNo_; }

    DataGrid* grid() const { return grid_; }
    platform::MemTable& rows() { return table_; }
    QString stockName() const;

    // Reads the stock and its balances (what showing the window does).
    void load();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    const int stockRefNo_;
    const int depotRefNo_;
    platform::MemTable table_;
    DataGrid* grid_ = nullptr;
    QLabel* name_ = nullptr;
};
