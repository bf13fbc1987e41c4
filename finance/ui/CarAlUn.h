#pragma once
// "Dış Veri Alımı" of current accounts: a ";"-separated file into an editable grid, then
// "&Carileri Oluştur" creates the cards and their opening balances in one unit of work
// (finance/CariImport). Opened modally from the account card, owned by it.
#include "finance/CariImport.h"

#include <QDialog>

class ImportFileBox;
class QTableWidget;
namespace db {
class Transaction;
}

class TCarAlFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TCarAlFrm(db::Transaction& tr, QWidget* parent = nullptr);

    ImportFileBox* fileBox() const { return file_; }
    QTableWidget* grid() const { return grid_; }

    // "Verileri Getir": the file into the grid; a file with a bad line loads nothing.
    void loadFile();
    // "&Carileri Oluştur".
    void createAccounts();

    // The grid's rows as the import reads them.
    QVector<finance::CariImportRow> gridRows() const;

private:
    void showRows(const QVector<finance::CariImportRow>& rows);

    db::Transaction& tr_;
    ImportFileBox* file_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QVector<int> lineNumbers_; // the file line of each grid row
};
