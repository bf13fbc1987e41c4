#pragma once
// The two day slips of expenses: TGidOdFisFrm (cash payments, GIDODEME) and TGidBorcFrm
// (debits by other means, GIDBORC rows typed by hand). One editable list grid (DataGrid, with
// its filter row and grouping box) of the chosen day's rows; a row is written when the clerk
// leaves it (each its own unit of work), so nothing waits in the shared company transaction.
// A clerk of a point of sale sees and writes only that point's payments: the condition is
// bound in the query.
#include "expense/ExpenseSlips.h"
#include "expense/ui/ExpenseWindowParts.h"
#include "platform/MemTable.h"

#include <QDate>
#include <QMap>
#include <QSet>

class DataGrid;
class QDateEdit;
class QLabel;

class ExpenseDaySlip : public ExpenseWindow
{
    Q_OBJECT
public:
    enum class Kind { Payment, Debit };
    ExpenseDaySlip(db::Transaction& tr, Kind kind, QWidget* parent = nullptr,
                   const QString& registryKey = QString());
    // Silences its boxes and grids first (core::silenceWindow): its tables go before ModuleWindow's
    // destructor and reset the grids over them.
    ~ExpenseDaySlip() override;

    void setDate(const QDate& day);
    // Typing a row of the grid as it shows (the last row is the new one), as the clerk does;
    // postRow writes it. Rows are the grid table's visible rows.
    void setRow(int row, int item, const QString& text, const db::Decimal& amount);
    bool postRow(int row);
    bool deleteRow(int row);
    void finish(); // "Tamam": the row being typed is written, the window closes

    DataGrid* grid() const { return grid_; }
    platform::MemTable& table() { return table_; }
    QLabel* totalLabel() const { return total_; }
    // The stored rows, in the order they were listed and added.
    QList<expense::ExpenseMove> rows() const;
    // A cell of the grid's current row as its editor leaves it: "GIDREFNO" (the item list of
    // "Gider Kalemi"), "ACK" or "TUTAR". Every edit comes here, so the row the clerk typed is
    // known even when the grid's filter then hides it. False when an amount whose slip total
    // would not fit was refused (told; the row keeps its amount).
    bool editCurrentRow(const QString& field, const QVariant& value);
    const KeyChoices& itemChoices() const { return items_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void reload();
    // The day box changed: the lines typed for the day shown are stored under it first; while
    // one is refused the day stays.
    void changeDay();
    void showRows();
    void appendEmptyLine();
    int lineOfRow(int row) const;                     // -1 for none
    int rowOfLine(int line) const;                    // -1 when the filter hides it
    bool editRow(int row, const QVariantMap& values); // false as editCurrentRow
    bool postLine(int line);
    // The line being typed and every line a save refused, stored in turn; false at the first
    // refused again.
    bool postPending();
    void leaveLine(int row);
    // The slip's total with that line's amount as given (line -1: as kept); throws
    // std::overflow_error when it does not fit an amount.
    db::Decimal totalWith(int line, const db::Decimal& amount) const;
    void showTotal();
    QString itemName(int item) const;

    Kind kind_;
    QDateEdit* date_ = nullptr;
    platform::MemTable table_;
    DataGrid* grid_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* branch_ = nullptr;
    KeyChoices items_;
    QHash<int, int> itemGroups_; // item -> group
    QMap<int, expense::ExpenseMove>
        lines_;        // by line number (the grid's hidden NO), the new one last
    int newLine_ = -1; // the line of the empty row at the end
    int nextLine_ = 1;
    int dirtyLine_ = -1;
    // Lines whose save was refused (a missing item, a total beyond the range): kept as the
    // clerk typed them, through every reading of the day, until they are stored or deleted.
    QSet<int> refused_;
    QDate shownDate_; // the day the rows shown belong to
    bool filling_ = false;
};

class TGidOdFisFrm : public ExpenseDaySlip
{
    Q_OBJECT
public:
    explicit TGidOdFisFrm(db::Transaction& tr, QWidget* parent = nullptr,
                          const QString& registryKey = QString());
};

class TGidBorcFrm : public ExpenseDaySlip
{
    Q_OBJECT
public:
    explicit TGidBorcFrm(db::Transaction& tr, QWidget* parent = nullptr,
                         const QString& registryKey = QString());
};
