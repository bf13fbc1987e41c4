#pragma once
// TStkSFRap ("Satış Fiyatları ile Stok Değerlendirme"): the stock on hand at a date, in one
// warehouse or all, valued at one of the four sale prices converted to the base currency
// (stock/StockListsAtPrices); a read-only grid the user groups, searches and prints.
#include "stock/StockListsAtPrices.h"

#include "platform/MemTable.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QDateEdit;
namespace db {
class Transaction;
}

class TStkSFRap : public QDialog
{
    Q_OBJECT
public:
    explicit TStkSFRap(db::Transaction& tr, QWidget* parent = nullptr);

    void setDate(const QDate& date);
    void setPriceList(int index);  // 1..4
    void setDepot(int depotRefNo); // 0: all
    // Reads the list for the boxes' warehouse, date and price list.
    void refresh();
    void print();
    platform::MemTable& rows() { return Liste; }
    DataGrid* grid() const { return grid_; }

private:
    db::Transaction& tr_;
    platform::MemTable Liste;
    QDateEdit* date_ = nullptr;
    QComboBox* price_ = nullptr;
    QComboBox* depot_ = nullptr;
    DataGrid* grid_ = nullptr;
    bool ready_ = false;
};
