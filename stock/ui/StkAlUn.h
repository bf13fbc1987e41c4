#pragma once
// "Dış Veri Alımı" of stock cards: a ";"-separated file into a preview grid, then
// "&Stokları Oluştur" creates the cards, prices and opening quantities in one unit of work
// (stock/StockImport). Opened modally from the stock card, owned by it.
#include "stock/StockImport.h"

#include <QDialog>

class ImportFileBox;
class QComboBox;
class QPushButton;
class QTableWidget;
namespace db {
class Transaction;
}

class TStkAlFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TStkAlFrm(db::Transaction& tr, QWidget* parent = nullptr);

    ImportFileBox* fileBox() const { return file_; }
    QTableWidget* grid() const { return grid_; }
    QComboBox* warehouse() const { return warehouse_; }
    QPushButton* createButton() const { return create_; }
    const QVector<stock::StockImportRow>& rows() const { return rows_; }

    // "Verileri Getir": the file into the grid; a file with a bad line loads nothing.
    void loadFile();
    // "&Stokları Oluştur".
    void createStocks();

private:
    void showRows();

    db::Transaction& tr_;
    ImportFileBox* file_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QComboBox* warehouse_ = nullptr;
    QPushButton* create_ = nullptr;
    QVector<stock::StockImportRow> rows_;
};
