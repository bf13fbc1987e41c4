#pragma once
// The list grid of the windows: a table view over a MemTable with what the list windows
// expect of it.
//
// - Columns: one per visible field of the table, headed by the field's label. Each column
//   has an identifier (the field name unless set), which names it in saved layouts.
// - Layout: visibility, width and position per column, read and applied as ColumnLayout
//   records; the layout at the first setTable() (or at markDesignedLayout()) is the
//   designed one that resetColumnLayout() brings back. Storing the records in a file is
//   the window's business.
// - Filter row (Ctrl+F or setFilterRowVisible): one box per column above the rows; a row
//   passes when the column's shown text begins with the typed text, compared without regard
//   to case the Turkish way. Named filters set by the window (setFilter) combine with it and
//   with each other by AND.
// - Footer: running sums of chosen fields over the rows that pass the filters, under their
//   columns (addFooterSum).
// - Grouping box ("Gruplama Alanı", Ctrl+G or setGroupBoxVisible): a column title dragged
//   into the box groups the rows by that column, more titles group within the groups; a
//   button dragged out of the box takes its grouping away; groupBy() does the same from code.
//   Groups (platform/DataGridGroups) show their value and number of rows and open and close
//   (Enter, double click, the sign before the text, Right and Left); under a group its
//   footer sums the footer's fields over the group's rows (setGroupFooters). Filters, the
//   grand footer and the search work on the grouped rows too. The grid's rows and its
//   signals keep speaking of table rows; group and footer rows have none (currentRow -1).
// - Incremental search: typing in the grid moves to the next row whose text in the current
//   column begins with what was typed.
// - Read-only mode selects whole rows; double-click and Enter emit rowActivated, Esc emits
//   escapePressed. Otherwise the grid is typed into with the keys of every such grid
//   (platform/GridKeys). An empty grid shows the empty text.
// The grid keeps the table's cursor on the grid's current row and the other way round.
#include "platform/GroupedRowsModel.h"
#include "platform/MemTable.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QTableView>
#include <QWidget>

namespace platform {
class MemTableModel;
}
class QLabel;
class QLineEdit;
class DataGridView;
class ColumnStrip;
class DataGridGroupBox;
class QShortcut;

class DataGrid : public QWidget
{
    Q_OBJECT
public:
    struct ColumnLayout
    {
        QString id;
        bool visible = true;
        int width = 100; // pixels
        int index = 0;   // position among the columns, from 0
    };

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setTable(platform::MemTable* table);
    platform::MemTable* table() const { return table_; }
    QTableView* view() const;
    platform::MemTableModel* model() const { return model_; }

    // Columns, named by field.
    void setColumnId(const QString& field, const QString& id);
    QString columnId(const QString& field) const;
    QString fieldOfColumnId(const QString& id) const; // empty when no column has it
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnVisible(const QString& field) const;
    void setColumnWidth(const QString& field, int width);
    int columnWidth(const QString& field) const;
    // Moves the column to a position among the columns.
    void setColumnIndex(const QString& field, int index);
    int columnIndex(const QString& field) const;
    // Background of a column's cells.
    void setColumnHighlight(const QString& field, const QColor& color);
    // Fields in the order they are shown, hidden ones included.
    QStringList fieldsInViewOrder() const;

    // Layout records of every column, in field order.
    QVector<ColumnLayout> columnLayout() const;
    // Applies one record; false when no column has its identifier.
    bool applyColumnLayout(const ColumnLayout& layout);
    void markDesignedLayout();
    void resetColumnLayout();

    // Filter row.
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return filterRowVisible_; }
    void toggleFilterRow() { setFilterRowVisible(!filterRowVisible_); }
    // The grid's own Ctrl+F; a window that offers the command itself turns it off.
    void setFilterRowShortcutEnabled(bool enabled);
    void setColumnFilterText(const QString& field, const QString& text);
    QString columnFilterText(const QString& field) const;
    // Named filters of the window; an empty function removes the one of that name.
    void setFilter(const QString& name, platform::MemTable::Filter filter);

    // Grouping box and grouping.
    void setGroupBoxVisible(bool visible);
    bool isGroupBoxVisible() const { return groupBoxVisible_; }
    void toggleGroupBox() { setGroupBoxVisible(!groupBoxVisible_); }
    // The grid's own Ctrl+G; a window that offers the command itself turns it off.
    void setGroupBoxShortcutEnabled(bool enabled);
    // Groups by the fields, the first outermost; an empty list shows the rows flat again.
    // Fields the table lacks are left out.
    void groupBy(const QStringList& fields);
    QStringList groupedFields() const { return groupFields_; }
    bool isGrouped() const { return grouped_ != nullptr; }
    // When group footers show; under an expanded group unless a window says otherwise.
    void setGroupFooters(platform::GroupedRowsModel::Footers footers);
    // The shown rows while grouped, null while flat.
    platform::GroupedRowsModel* groupedRows() const { return grouped_; }
    void expandAllGroups();
    void collapseAllGroups();

    // Footer sums, under the field's column or, for a field whose column is hidden, under the
    // column of another field (shownUnder).
    void addFooterSum(const QString& field, const QString& format = QStringLiteral(",0.00"),
                      const QString& shownUnder = QString());
    // The format of a footer sum under each group, when it differs from the footer's
    // ("Toplam Satış Tutarı = ,0.00"); an empty format goes back to the footer's.
    void setGroupFooterFormat(const QString& field, const QString& format);
    // The summed field shown under a column's field; empty when none.
    QString footerFieldUnder(const QString& columnField) const;
    double footerSum(const QString& field) const;
    QString footerText(const QString& field) const;
    QStringList footerFields() const { return footerFormats_.keys(); }

    void setEmptyText(const QString& text);
    QString emptyText() const;
    void setReadOnly(bool readOnly);
    // A grid typed into whose window stores each row as it is typed: Enter and Tab past the
    // last cell of the last row open a new row, the cursor in its first cell. A last row with
    // nothing typed in it is the new row already; an empty grid shows one to type into.
    void setNewRowPastEnd(bool on);

    int currentRow() const; // -1 when empty
    void setCurrentRow(int row);
    QVariant currentValue(const QString& field) const;

    // Incremental search on the current column; true when a row was found.
    bool searchIncremental(const QString& prefix);

signals:
    void rowActivated(int row);
    void escapePressed();
    void currentRowChanged(int row);
    void filterRowVisibleChanged(bool visible);
    void groupBoxVisibleChanged(bool visible);
    void groupingChanged(const QStringList& fields);
    void totalsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DataGridView;
    int logicalColumn(const QString& field) const;
    QAbstractItemModel* shownModel() const;
    int tableRowOfShown(int shownRow) const;
    void showModel(QAbstractItemModel* model);
    void applyGrouping();
    void selectShownRow(int shownRow, int column);
    int currentColumn() const;
    void activateShownRow(int shownRow);
    // A new row after the last one, as setNewRowPastEnd asks; false where none opens.
    bool openNewRow();
    bool lastRowIsBlank() const;
    void toggleGroupAt(int shownRow);
    void setGroupOpenAt(int shownRow, bool open);
    void rebuildStrips();
    void applyFilters();
    void refreshFooter();
    QMap<QString, QString> groupSumFormats() const;
    void syncCurrentFromTable(int row);
    void restoreLayout(const QVector<ColumnLayout>& layouts);

    QPointer<platform::MemTable> table_;
    platform::MemTableModel* model_ = nullptr;
    DataGridView* view_ = nullptr;
    ColumnStrip* filterStrip_ = nullptr;
    ColumnStrip* footerStrip_ = nullptr;
    bool filterRowVisible_ = false;
    QShortcut* filterShortcut_ = nullptr;
    DataGridGroupBox* groupBox_ = nullptr;
    bool groupBoxVisible_ = false;
    QShortcut* groupShortcut_ = nullptr;
    platform::GroupedRowsModel* grouped_ = nullptr;
    QStringList groupFields_;
    platform::GroupedRowsModel::Footers groupFooters_ =
        platform::GroupedRowsModel::Footers::WhenExpanded;
    QVector<ColumnLayout> groupKept_; // across a rebuild of the groups
    int headerPressed_ = -1;          // column whose title is being dragged
    QPoint headerPressedAt_;
    QVector<ColumnLayout> headerPressLayout_;
    QHash<QString, QString> columnIds_;                 // field (upper) -> id
    QHash<QString, QString> filterTexts_;               // field (upper) -> typed text
    QMap<QString, platform::MemTable::Filter> filters_; // by name
    QMap<QString, QString> footerFormats_;              // field (upper) -> format
    QHash<QString, QString> footerColumns_;     // column field (upper) -> summed field (upper)
    QMap<QString, QString> groupFooterFormats_; // field (upper) -> format under groups
    QHash<QString, QColor> highlights_;         // field (upper) -> colour
    QVector<ColumnLayout> designed_;
    QVector<ColumnLayout> kept_; // across a reset of the table
    bool designedTaken_ = false;
    bool syncing_ = false;
    bool newRowPastEnd_ = false;
};
