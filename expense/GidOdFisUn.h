#pragma once
// The two day slips of expenses: TGidOdFisFrm (cash payments, GIDODEME) and TGidBorcFrm
// (debits by other means, GIDBORC rows typed by hand). One grid of the chosen day's rows; a
// row is written when the clerk leaves it (each its own unit of work), so nothing waits in the
// shared company transaction. A clerk of a point of sale sees and writes only that point's
// payments: the condition is bound in the query.
#include "expense/ExpenseSlips.h"
#include "expense/ExpenseWindowParts.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;

class ExpenseDaySlip : public ExpenseWindow
{
    Q_OBJECT
public:
    enum class Kind { Payment, Debit };
    ExpenseDaySlip(Transaction& tr, Kind kind, QWidget* parent = nullptr);

    void setDate(const QDate& day);
    // Typing a row, as the clerk does (the last row is the new one); postRow writes it.
    void setRow(int row, int item, const QString& text, double amount);
    bool postRow(int row);
    bool deleteRow(int row);
    void finish(); // "Tamam": the row being typed is written, the window closes

    QTableWidget* grid() const { return grid_; }
    QLabel* totalLabel() const { return total_; }
    QList<ExpenseMove> rows() const { return rows_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void reload();
    void showRows();
    void appendEmptyRow();
    QComboBox* itemBox(int row) const;
    void showTotal();
    void markDirty(int row);

    Kind kind_;
    QDateEdit* date_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* branch_ = nullptr;
    KeyChoices items_;
    QHash<int, int> itemGroups_; // item -> group
    QList<ExpenseMove> rows_;    // the stored rows shown, in grid order
    int dirtyRow_ = -1;
    bool filling_ = false;
};

class TGidOdFisFrm : public ExpenseDaySlip
{
    Q_OBJECT
public:
    explicit TGidOdFisFrm(Transaction& tr, QWidget* parent = nullptr);
};

class TGidBorcFrm : public ExpenseDaySlip
{
    Q_OBJECT
public:
    explicit TGidBorcFrm(Transaction& tr, QWidget* parent = nullptr);
};
