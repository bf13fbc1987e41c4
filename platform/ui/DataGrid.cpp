// The list grid itself: its parts put together, the table and its model, read-only or typed
// into, the empty text, the current row kept with the table's cursor both ways, and the
// incremental search. The columns, the filters, the footer and the grouping are in the
// DataGrid*.cpp files beside this one; the view, the strips and the cells are classes of their
// own (DataGridView, ColumnStrip, platform::DataGridDelegate).
#include "platform/ui/DataGrid.h"

#include "platform/MemTableModel.h"
#include "platform/TurkishText.h"
#include "platform/ui/ColumnStrip.h"
#include "platform/ui/DataGridDelegate.h"
#include "platform/ui/DataGridGroupBox.h"
#include "platform/ui/DataGridView.h"
#include "platform/ui/NumberEditing.h"

#include <QHeaderView>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using platform::DataGridDelegate;
using platform::GroupedRowsModel;
using platform::MemTable;
using platform::MemTableModel;

DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    view_ = new DataGridView(this);
    view_->setObjectName(QStringLiteral("DataGridView"));
    view_->setItemDelegate(new DataGridDelegate(view_));
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->hide();
    filterStrip_ = new ColumnStrip(view_, this);
    filterStrip_->setObjectName(QStringLiteral("FilterRow"));
    filterStrip_->hide();
    footerStrip_ = new ColumnStrip(view_, this);
    footerStrip_->setObjectName(QStringLiteral("Footer"));
    footerStrip_->hide();
    groupBox_ = new DataGridGroupBox(this);
    groupBox_->hide();
    connect(groupBox_, &DataGridGroupBox::removeRequested, this, [this](const QString& field) {
        QStringList fields = groupFields_;
        fields.removeAll(field);
        groupBy(fields);
    });
    // A column title dropped on the grouping box groups by that column.
    view_->horizontalHeader()->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupBox_);
    layout->addWidget(filterStrip_);
    layout->addWidget(view_, 1);
    layout->addWidget(footerStrip_);

    filterShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    filterShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(filterShortcut_, &QShortcut::activated, this, &DataGrid::toggleFilterRow);
    groupShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    groupShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(groupShortcut_, &QShortcut::activated, this, &DataGrid::toggleGroupBox);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        if (grouped_ && grouped_->groupOf(index.row()) >= 0) {
            if (grouped_->kind(index.row()) == GroupedRowsModel::Kind::Group)
                toggleGroupAt(index.row());
        } else if (view_->readOnly) {
            activateShownRow(index.row());
        }
    });
    setReadOnly(true);
}

DataGrid::~DataGrid() = default;

QTableView* DataGrid::view() const
{
    return view_;
}

void DataGrid::setTable(MemTable* table)
{
    if (model_) {
        showModel(nullptr);
        delete grouped_;
        grouped_ = nullptr;
        delete model_;
        model_ = nullptr;
    }
    if (table_)
        disconnect(table_, nullptr, this, nullptr);
    table_ = table;
    if (!table_)
        return;
    model_ = new MemTableModel(table_, this);
    showModel(model_);
    // A text a cell refused is told where it was typed (numbercell).
    connect(model_, &MemTableModel::textRefused, this,
            [this](const QModelIndex& index, const QString& text) {
                numbercell::tellRefusedText(view(), index, text);
            });
    connect(table_, &MemTable::currentChanged, this, &DataGrid::syncCurrentFromTable);
    // The header forgets hidden, moved and resized sections when the model resets.
    connect(table_, &MemTable::aboutToReset, this, [this] { kept_ = columnLayout(); });
    connect(table_, &MemTable::reset, this, [this] {
        restoreLayout(kept_);
        refreshFooter();
    });
    connect(table_, &MemTable::rowInserted, this, &DataGrid::refreshFooter);
    connect(table_, &MemTable::rowRemoved, this, &DataGrid::refreshFooter);
    connect(table_, &MemTable::rowChanged, this, &DataGrid::refreshFooter);
    connect(table_, &MemTable::fieldsChanged, this, &DataGrid::rebuildStrips);
    rebuildStrips();
    if (!designedTaken_)
        markDesignedLayout();
    // A grouping of the table before keeps the fields this one has.
    groupFields_.erase(
        std::remove_if(groupFields_.begin(), groupFields_.end(),
                       [this](const QString& f) { return table_->fieldIndex(f) < 0; }),
        groupFields_.end());
    if (!groupFields_.isEmpty())
        applyGrouping();
    syncCurrentFromTable(table_->recNo());
}

void DataGrid::showModel(QAbstractItemModel* model)
{
    // The selection model of the rows shown before goes with them, so it cannot move the
    // table's cursor any more.
    QItemSelectionModel* old = view_->selectionModel();
    view_->setModel(model);
    if (old && old != view_->selectionModel()) {
        disconnect(old, nullptr, this, nullptr);
        old->deleteLater();
    }
    if (!model)
        return;
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || !current.isValid())
                    return;
                const int row = tableRowOfShown(current.row());
                if (row < 0)
                    return; // a group or its footer: the cursor stays
                syncing_ = true;
                table_->moveTo(row);
                syncing_ = false;
                emit currentRowChanged(row);
            });
}

void DataGrid::setEmptyText(const QString& text)
{
    view_->emptyText = text;
    view_->viewport()->update();
}

QString DataGrid::emptyText() const
{
    return view_->emptyText;
}

void DataGrid::setReadOnly(bool readOnly)
{
    view_->readOnly = readOnly;
    if (readOnly) {
        view_->setSelectionBehavior(QAbstractItemView::SelectRows);
        view_->setSelectionMode(QAbstractItemView::SingleSelection);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        view_->setSelectionBehavior(QAbstractItemView::SelectItems);
        view_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    }
    if (model_)
        model_->setEditable(!readOnly);
}

int DataGrid::currentRow() const
{
    const QModelIndex index = view_->currentIndex();
    return index.isValid() ? tableRowOfShown(index.row()) : -1;
}

int DataGrid::currentColumn() const
{
    int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : 0;
    QHeaderView* header = view_->horizontalHeader();
    if (view_->isColumnHidden(column)) {
        for (int v = 0; v < header->count(); ++v) {
            if (!header->isSectionHidden(header->logicalIndex(v))) {
                column = header->logicalIndex(v);
                break;
            }
        }
    }
    return column;
}

void DataGrid::selectShownRow(int shownRow, int column)
{
    QAbstractItemModel* shown = shownModel();
    if (shown && shownRow >= 0 && shownRow < shown->rowCount())
        view_->setCurrentIndex(shown->index(shownRow, column));
}

void DataGrid::setNewRowPastEnd(bool on)
{
    newRowPastEnd_ = on;
    if (on && table_ && table_->isEmpty() && !grouped_)
        openNewRow();
}

bool DataGrid::lastRowIsBlank() const
{
    const int last = table_->recordCount() - 1;
    if (last < 0)
        return false;
    for (int f = 0; f < table_->fieldCount(); ++f)
        if (table_->field(f).visible && !table_->valueAt(last, f).toString().trimmed().isEmpty())
            return false;
    return true;
}

bool DataGrid::openNewRow()
{
    // Grouped or filtered rows have no last row to follow.
    if (!newRowPastEnd_ || !table_ || grouped_ || table_->isFiltered() || lastRowIsBlank())
        return false;
    table_->append();
    table_->post();
    return gridkeys::moveToFirstEditableCell(view_, table_->recordCount() - 1);
}

void DataGrid::setCurrentRow(int row)
{
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    const int column = currentColumn();
    if (grouped_)
        grouped_->reveal(row);
    selectShownRow(grouped_ ? grouped_->rowOfTableRow(row) : row, column);
}

QVariant DataGrid::currentValue(const QString& field) const
{
    const int row = currentRow();
    if (!table_ || row < 0)
        return QVariant();
    return table_->valueAt(row, table_->fieldIndex(field));
}

bool DataGrid::searchIncremental(const QString& prefix)
{
    if (!model_ || prefix.isEmpty() || model_->rowCount() == 0)
        return false;
    int column = view_->currentIndex().column();
    if (column < 0)
        column = view_->horizontalHeader()->logicalIndex(0);
    const int field = model_->fieldOfColumn(column);
    const QString wanted = turkish::upper(prefix);
    // Rows in the order they are shown: by group while grouped.
    QVector<int> order;
    if (grouped_) {
        order = grouped_->tableRowsInOrder();
    } else {
        order.resize(model_->rowCount());
        std::iota(order.begin(), order.end(), 0);
    }
    const int rows = order.size();
    const int start = qMax(0, int(order.indexOf(currentRow())));
    for (int i = 0; i < rows; ++i) {
        const int row = order[(start + i) % rows];
        if (turkish::upper(table_->displayTextAt(row, field)).startsWith(wanted)) {
            if (grouped_)
                grouped_->reveal(row);
            selectShownRow(grouped_ ? grouped_->rowOfTableRow(row) : row, column);
            return true;
        }
    }
    return false;
}

void DataGrid::syncCurrentFromTable(int row)
{
    // While a typed value is committed the window's moves of the table's cursor (a row stored,
    // a new empty row added) do not move the grid's: moving it would close the cell's editor in
    // the middle of its commit, and the close that follows would find it gone.
    if (syncing_ || !model_ || view_->isCommitting())
        return;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        if (!grouped_) {
            setCurrentRow(row);
        } else {
            // A row in a closed group is shown by its group, which stays closed.
            int shown = grouped_->rowOfTableRow(row);
            for (int g = grouped_->groupOfTableRow(row); shown < 0 && g >= 0;
                 g = grouped_->groups()[g].parent)
                shown = grouped_->rowOfGroup(g);
            selectShownRow(shown, currentColumn());
        }
    }
    syncing_ = false;
}
