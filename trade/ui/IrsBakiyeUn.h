#pragma once
// TIrsBakiye ("Bakiyeli İrsaliye Listesi"): the uninvoiced waybills of one account with their
// grand totals and the sum, opened from the account statement ("İrsaliye Listesi"); F8
// prints the list through irsbakiye.fr3.
#include "platform/MemTable.h"

#include "db/Decimal.h"
#include "stock/StockDocKind.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLabel;
class Report;
namespace db {
class Transaction;
}

class TIrsBakiye : public QDialog
{
    Q_OBJECT
public:
    // The account whose waybills are listed, handed over by the opener.
    TIrsBakiye(db::Transaction& tr, int cariRefNo, QWidget* parent = nullptr);

    int cariRefNo() const { return cariRefNo_; }

    // "İrsaliye Tipi": "Satış İrsaliyesi" or "Alış İrsaliyesi"; the rows are read again.
    void setKind(stock::DocKind kind);
    stock::DocKind kind() const;
    db::Decimal total() const { return total_; }
    platform::MemTable& rows() { return IrsBakiyeTmp; }
    QLabel* totalLabel() const { return totalLabel_; }

    // "Listeyi Yazdır" (F8).
    bool buildReport(Report& report, QString* error) const;
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    db::Transaction& tr_;
    const int cariRefNo_;
    platform::MemTable IrsBakiyeTmp;
    DataGrid* grid_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    db::Decimal total_;
    bool shownOnce_ = false;
};
