#pragma once
// The line grid of a document window (an order, a warehouse slip, a bordereau, a waybill or
// invoice): its columns described once, each known by a value of the window's own column enum,
// never by its caption. The grid turns a cell the clerk typed into a call naming the line and
// the column, and keeps quiet while the window writes the lines itself.
//
// One controller, LineGridControl<Column, Core>, over one of two cores: LineGridCore, a table of
// cells the window writes (LineGrid<Column>, this header), or FieldLineGridCore, a view over a
// table's model whose columns are the table's shown fields (FieldLineGrid<Column>,
// platform/ui/FieldLineGrid.h). Both answer the same
// questions: which column is where, the current column, the cursor moved to a line's column,
// a cell's text, a column shown or hidden, the cursor's arrival at a cell. Writing cells and the
// typed callback are the table core's: over a model, typing goes to the model.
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

// The role a line grid's cell keeps the text the program showed in it with: a cell still
// holding that text holds no typing, whatever its column's typing rule (a price derived from a
// typed amount shows more decimals than a typed price takes).
constexpr int ShownTextRole = Qt::UserRole + 0x4E4A;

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
    // Its width in pixels, where the grid sets the widths (a grid over a table's model).
    LineColumn& wide(int pixels)
    {
        width = pixels;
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

    // A column of a grid over a table's model: the table's field it shows, headed by the
    // field's label.
    template <typename Column> static LineColumn showing(Column column, QString field)
    {
        LineColumn c(column, QString());
        c.field = std::move(field);
        return c;
    }

    int id;
    QString caption;
    QString field; // over a table's model: the field shown
    int width = 0; // over a table's model: pixels, 0 for the grid's usual width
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

// The controller of a line grid by the window's enum `Column`, over either core: what every
// document window asks of its lines' grid.
template <typename Column, typename Core> class LineGridControl : public Core
{
public:
    // Whether the window shows this column (a family of documents may leave some out).
    bool has(Column c) const { return this->indexOfId(id(c)) >= 0; }
    // The table column of `c`; -1 when the grid has no such column.
    int index(Column c) const { return this->indexOfId(id(c)); }
    std::optional<Column> columnAt(int index) const
    {
        const int found = this->idAt(index);
        return found < 0 ? std::nullopt : std::optional<Column>(static_cast<Column>(found));
    }
    QString caption(Column c) const { return this->captionOfId(id(c)); }

    QString text(int row, Column c) const { return this->textOfId(row, id(c)); }
    // Writes a cell as its column shows it (alignment, editable); the item, or null when the
    // grid has no such column.
    QTableWidgetItem* setText(int row, Column c, const QString& text)
    {
        return this->setTextOfId(row, id(c), text);
    }

    void setHidden(Column c, bool hidden) { this->setHiddenId(id(c), hidden); }
    bool isHidden(Column c) const { return this->isHiddenId(id(c)); }
    void setCurrent(int row, Column c) { this->setCurrentId(row, id(c)); }
    std::optional<Column> currentColumn() const { return columnAt(this->currentIndex()); }
    void setDelegate(Column c, QAbstractItemDelegate* delegate)
    {
        this->setDelegateOfId(id(c), delegate);
    }

    // A cell the clerk typed into (never one the window wrote while filling).
    void onTyped(std::function<void(int row, Column c, const QString& text)> typed)
    {
        this->onTypedId([typed = std::move(typed)](int row, int c, const QString& text) {
            typed(row, static_cast<Column>(c), text);
        });
    }
    // The cursor came to a cell (not while the window fills the grid).
    void onEntered(std::function<void(int row, Column c)> entered)
    {
        this->onEnteredId([entered = std::move(entered)](int row, int c) {
            entered(row, static_cast<Column>(c));
        });
    }

protected:
    // The columns and what the core takes besides them.
    template <typename... Args>
    explicit LineGridControl(const QVector<LineColumn>& columns, Args&&... args)
        : Core(columns, std::forward<Args>(args)...)
    {
    }

private:
    static int id(Column c) { return static_cast<int>(c); }
};

// A line grid of cells the window writes, whose columns are values of the window's enum
// `Column`.
template <typename Column> class LineGrid : public LineGridControl<Column, LineGridCore>
{
public:
    // The table is made in `parent` under `objectName`, with the columns in the order given.
    LineGrid(const QVector<LineColumn>& columns, const QString& objectName, QWidget* parent)
        : LineGridControl<Column, LineGridCore>(columns, objectName, parent)
    {
    }
};

} // namespace platform
