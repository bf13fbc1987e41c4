#pragma once
// The line grid of a document window (an order, a warehouse slip, a bordereau): its columns
// described once, each known by a value of the window's own column enum, never by its caption.
// The grid turns a cell the clerk typed into a call naming the line and the column, and keeps
// quiet while the window writes the lines itself.
#include "platform/NumberInput.h"
#include "platform/ui/EnterTableWidget.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

class QAbstractItemDelegate;
class QTableWidgetItem;
class QWidget;

namespace platform {

// One column of a line grid, as its window describes it.
struct LineColumn
{
    template <typename Column>
    LineColumn(Column column, QString text) : id(static_cast<int>(column)), caption(std::move(text))
    {
    }

    // Numbers stand right-aligned, as in every grid of the program.
    LineColumn& number()
    {
        rightAligned = true;
        return *this;
    }
    // A number typed through the number cell editor under this rule.
    LineColumn& typedAs(const NumberRule& rule)
    {
        rightAligned = true;
        input = rule;
        return *this;
    }
    // Shown on a document's lines, never typed into (the free row takes typing everywhere).
    LineColumn& readOnly()
    {
        editable = false;
        return *this;
    }
    // Takes the width the other columns leave.
    LineColumn& stretched()
    {
        stretch = true;
        return *this;
    }
    // At least wide enough to show this sample text whole.
    LineColumn& fitting(const QString& text)
    {
        sample = text;
        return *this;
    }

    int id;
    QString caption;
    bool rightAligned = false;
    bool editable = true;
    bool stretch = false;
    std::optional<NumberRule> input;
    QString sample;
};

// The grid behind LineGrid, its columns known by their number. It lives as a child of its
// table, so it goes with it.
class LineGridCore : public QObject
{
public:
    EnterTableWidget* table() const { return table_; }
    int rowCount() const;
    void setRowCount(int rows);
    // The free row a new line is typed into: empty cells, each one editable.
    void setEmptyRow(int row);
    // A free row after the last one; its number.
    int appendEmptyRow();

    // While the window writes the lines, the cells it writes are not typed ones.
    class Filling
    {
    public:
        explicit Filling(LineGridCore& grid) : grid_(grid) { ++grid_.filling_; }
        ~Filling() { --grid_.filling_; }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        LineGridCore& grid_;
    };
    [[nodiscard]] Filling filling() { return Filling(*this); }
    bool isFilling() const { return filling_ > 0; }

protected:
    LineGridCore(const QVector<LineColumn>& columns, const QString& objectName, QWidget* parent);

    int indexOfId(int id) const;
    int idAt(int index) const; // -1 where no column is
    QString captionOfId(int id) const;
    QString textOfId(int row, int id) const;
    QTableWidgetItem* setTextOfId(int row, int id, const QString& text);
    void setHiddenId(int id, bool hidden);
    bool isHiddenId(int id) const;
    void setCurrentId(int row, int id);
    int currentIndex() const;
    void setDelegateOfId(int id, QAbstractItemDelegate* delegate);
    void onTypedId(std::function<void(int row, int id, const QString& text)> typed);
    void onEnteredId(std::function<void(int row, int id)> entered);

private:
    EnterTableWidget* table_ = nullptr;
    QVector<LineColumn> columns_;
    int filling_ = 0;
};

// A line grid whose columns are values of the window's enum `Column`.
template <typename Column> class LineGrid : public LineGridCore
{
public:
    // The table is made in `parent` under `objectName`, with the columns in the order given.
    LineGrid(const QVector<LineColumn>& columns, const QString& objectName, QWidget* parent)
        : LineGridCore(columns, objectName, parent)
    {
    }

    // Whether the window shows this column (a family of documents may leave some out).
    bool has(Column c) const { return indexOfId(id(c)) >= 0; }
    // The table column of `c`; -1 when the grid has no such column.
    int index(Column c) const { return indexOfId(id(c)); }
    std::optional<Column> columnAt(int index) const
    {
        const int found = idAt(index);
        return found < 0 ? std::nullopt : std::optional<Column>(static_cast<Column>(found));
    }
    QString caption(Column c) const { return captionOfId(id(c)); }

    QString text(int row, Column c) const { return textOfId(row, id(c)); }
    // Writes a cell as its column shows it (alignment, editable); the item, or null when the
    // grid has no such column.
    QTableWidgetItem* setText(int row, Column c, const QString& text)
    {
        return setTextOfId(row, id(c), text);
    }

    void setHidden(Column c, bool hidden) { setHiddenId(id(c), hidden); }
    bool isHidden(Column c) const { return isHiddenId(id(c)); }
    void setCurrent(int row, Column c) { setCurrentId(row, id(c)); }
    std::optional<Column> currentColumn() const { return columnAt(currentIndex()); }
    void setDelegate(Column c, QAbstractItemDelegate* delegate)
    {
        setDelegateOfId(id(c), delegate);
    }

    // A cell the clerk typed into (never one the window wrote while filling).
    void onTyped(std::function<void(int row, Column c, const QString& text)> typed)
    {
        onTypedId([typed = std::move(typed)](int row, int c, const QString& text) {
            typed(row, static_cast<Column>(c), text);
        });
    }
    // The cursor came to a cell (not while the window fills the grid).
    void onEntered(std::function<void(int row, Column c)> entered)
    {
        onEnteredId([entered = std::move(entered)](int row, int c) {
            entered(row, static_cast<Column>(c));
        });
    }

private:
    static int id(Column c) { return static_cast<int>(c); }
};

} // namespace platform
