#pragma once
// TGiderHrkFrm: the expense statement of a group, or of one item of it, over a date range
// (ExpenseStatement), and its print GEXT.FRF.
#include "expense/ExpenseStatement.h"
#include "expense/ui/ExpenseWindowParts.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;
class Report;

class TGiderHrkFrm : public ExpenseWindow
{
    Q_OBJECT
public:
    explicit TGiderHrkFrm(db::Transaction& tr, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    void chooseGroup(int group);
    void chooseItem(int item); // 0 clears the item
    void recompute();
    bool buildReport(Report& report, QString* error) const;
    void print(); // F8

    const expense::ExpenseStatementResult& statement() const { return result_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* openingLabel() const { return opening_; }
    QLabel* closingLabel() const { return closing_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void reloadGroups();
    void showResult();

    expense::ExpenseStatementResult result_;
    bool filling_ = false;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* item_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* opening_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* closing_ = nullptr;
};
