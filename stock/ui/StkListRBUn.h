#pragma once
// TStkListRB ("Stok Listesi ( Detaylı )"): quantities in, out and remaining per stock, colour
// and size in one warehouse or all (stock/StockListsAtPrices), grouped by stock with the
// remaining quantity summed under each group; rows whose remainder is 0 are filtered out until
// the user lets them in.
#include "stock/StockListsAtPrices.h"

#include "platform/MemTable.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
namespace db {
class Transaction;
}

class TStkListRB : public QDialog
{
    Q_OBJECT
public:
    explicit TStkListRB(db::Transaction& tr, QWidget* parent = nullptr);

    void setDepot(int depotRefNo);
    // "&Listele".
    void list();
    // F8.
    void print();
    // The filter "Kalan Mik. <> 0".
    void setRemainderFilter(bool on);
    platform::MemTable& rows() { return Liste; }
    DataGrid* grid() const { return grid_; }

private:
    db::Transaction& tr_;
    platform::MemTable Liste;
    QComboBox* depot_ = nullptr;
    QCheckBox* filter_ = nullptr;
    DataGrid* grid_ = nullptr;
};
