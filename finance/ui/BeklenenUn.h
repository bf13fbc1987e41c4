#pragma once
// TBeklenenFrm: expected collections (PaymentMode 0) or payments (1) falling due in a date
// range, for every account or one (finance/ExpectedItems), with their total and the print
// Beklenen.FRF.
#include "finance/ExpectedItems.h"
#include "finance/ui/KeyChoices.h"
#include "platform/MemTable.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class Report;
namespace db {
class Transaction;
}

class TBeklenenFrm : public QDialog
{
    Q_OBJECT
public:
    // The opener sets the mode before showing (the caption, header and defaults follow it).
    TBeklenenFrm(db::Transaction& tr, int paymentMode, QWidget* parent = nullptr);

    const int PaymentMode;

    void setRange(const QDate& from, const QDate& to); // lists again
    void setAccount(int account);                      // lists again; 0 for every account
    void refresh();
    bool buildReport(Report& report, QString* error) const;
    void print(); // "Raporu Yazdır" (F8)

    QDate startDate() const;
    QDate endDate() const;
    const QList<finance::ExpectedItem>& items() const { return items_; }
    db::Decimal total() const { return total_; }
    platform::MemTable& rows() { return rows_; }
    DataGrid* grid() const { return grid_; }
    QLabel* totalLabel() const { return totalLabel_; }

private:
    db::Transaction& tr_;
    QList<finance::ExpectedItem> items_;
    db::Decimal total_;
    QHash<int, QString> titles_;
    platform::MemTable rows_;
    bool filling_ = false;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* account_ = nullptr;
    DataGrid* grid_ = nullptr;
    QLabel* totalLabel_ = nullptr;
};
