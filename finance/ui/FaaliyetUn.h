#pragma once
// TFaaliyetFrm: the financial activity report (FinancialActivity) of a date range: the ledger
// rows grouped by "Grup" and "Tipi" with their debit and credit sums, and the expense payments
// grouped by group and item; both grids print together.
#include "finance/ui/KeyChoices.h"

#include "platform/report/ReportPage.h"

#include <QDialog>
#include <QHash>

class DataGrid;
namespace platform {
class MemTable;
}
class QDateEdit;
namespace db {
class Transaction;
}

class TFaaliyetFrm : public QDialog
{
    Q_OBJECT
public:
    // salesPoints: the company's points of sale, whose names the "Şube" column shows.
    TFaaliyetFrm(db::Transaction& tr, const KeyChoices& salesPoints, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    void reload();
    // The printout: the movements grid, then the expense grid.
    ReportPages printPages() const;
    void print(); // F8

    DataGrid* movementsGrid() const { return movesGrid_; }
    DataGrid* expenseGrid() const { return expenseGrid_; }
    platform::MemTable* movements() const { return moves_; }
    platform::MemTable* expensePayments() const { return expenses_; }

    // The window follows the movements grid's visible columns.
    void fitToColumns();

private:
    db::Transaction& tr_;
    QHash<int, QString> salesPointNames_;
    bool ready_ = false;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    platform::MemTable* moves_ = nullptr;
    platform::MemTable* expenses_ = nullptr;
    DataGrid* movesGrid_ = nullptr;
    DataGrid* expenseGrid_ = nullptr;
};
