#pragma once
// TGelTabFrm: the periodic income statement and profit of a date range (periodIncomeStatement):
// gross sales, cost of sales, gross profit, operating expenses, operating profit and its ratio
// to gross sales.
#include "finance/IncomeStatement.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
namespace db {
class Transaction;
}

class TGelTabFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TGelTabFrm(db::Transaction& tr, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    void chooseMethod(core::CostMethod method);
    void report(); // "&Raporla"

    const finance::IncomeStatementFigures& figures() const { return figures_; }
    // The six figures as shown, in the order of the window.
    QStringList shownFigures() const;

private:
    void showFigures();

    db::Transaction& tr_;
    finance::IncomeStatementFigures figures_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* method_ = nullptr;
    QList<QLabel*> values_;
};
