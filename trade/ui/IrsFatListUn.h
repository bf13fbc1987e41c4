#pragma once
// TIrsFatListFrm ("Evrak Listesi", F6 of the waybill and invoice window): the stored documents
// of the opener's kind in a date range, optionally of one account. A double click loads the
// chosen document into the window that opened the list (which may be a hidden calculator
// instance, or the quick sale) and closes the list.
#include "trade/TradeKinds.h"

#include <QDialog>

class DataGrid;
namespace platform {
class MemTable;
}
class QComboBox;
class QDateEdit;
class QLabel;
class TIrsFatFrm;
namespace db {
class Transaction;
}

class TIrsFatListFrm : public QDialog
{
    Q_OBJECT
public:
    // The list opens in front of its parent (the opener unless given), and the opener receives
    // the chosen document; docKind is the opener's kind of document.
    TIrsFatListFrm(db::Transaction& tr, TIrsFatFrm* opener, trade::WindowKind docKind,
                   QWidget* parent = nullptr);

    // The window's defaults (dates of "IrsFatListFrm", the accounts) and the first reading.
    void prepare();
    void setRange(const QDate& start, const QDate& end);
    void setAccount(int cariRefNo);
    void reload();
    // Double click: the opener loads the row's document; the list closes.
    void choose(int row);

    platform::MemTable* table() const { return table_; }
    DataGrid* grid() const { return grid_; }
    QString countText() const;
    int chosenRefNo() const { return chosen_; }

private:
    db::Transaction& tr_;
    TIrsFatFrm* opener_;
    const trade::WindowKind docKind_;
    QDateEdit* start_ = nullptr;
    QDateEdit* end_ = nullptr;
    QComboBox* account_ = nullptr;
    platform::MemTable* table_ = nullptr;
    DataGrid* grid_ = nullptr;
    QLabel* count_ = nullptr;
    int chosen_ = 0;
};
