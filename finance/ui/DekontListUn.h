#pragma once
// TDekontListFrm: the ledger rows of one voucher kind by date, one per voucher line, the days
// alternating red and blue. A double click hands the row's voucher back and closes.
#include "finance/VoucherPosting.h"

#include <QDialog>

class QDateEdit;
class QTableWidget;
namespace db {
class Transaction;
}

class TDekontListFrm : public QDialog
{
    Q_OBJECT
public:
    TDekontListFrm(db::Transaction& tr, finance::LedgerDocKind docKind, QWidget* parent);

    void setRange(const QDate& start, const QDate& end);
    void reload();
    void choose(int row); // double click
    int chosenRefNo() const { return chosen_; }
    QTableWidget* grid() const { return grid_; }
    const QList<finance::VoucherListRow>& rows() const { return rows_; }

private:
    db::Transaction& tr_;
    finance::LedgerDocKind kind_;
    QDateEdit* start_ = nullptr;
    QDateEdit* end_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QList<finance::VoucherListRow> rows_;
    int chosen_ = 0;
};
