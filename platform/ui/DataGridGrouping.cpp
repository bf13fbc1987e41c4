// The grouping members of DataGrid: the grouping box, the groups shown in the view and the
// title dragged from the header into the box. The view's drawing of group rows stays with
// the view in DataGrid.cpp.
#include "platform/ui/DataGrid.h"

#include "platform/MemTableModel.h"
#include "platform/ui/DataGridGroupBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>

using platform::GroupedRowsModel;

QAbstractItemModel* DataGrid::shownModel() const
{
    return grouped_ ? static_cast<QAbstractItemModel*>(grouped_) : model_;
}

// Without groups the shown row is the table's row. A negative result means there is no table row
// to act on.
int DataGrid::tableRowOfShown(int shownRow) const
{
    if (shownRow < 0)
        return -1;
    return grouped_ ? grouped_->tableRow(shownRow) : shownRow;
}

void DataGrid::setGroupBoxVisible(bool visible)
{
    if (groupBoxVisible_ == visible)
        return;
    groupBoxVisible_ = visible;
    groupBox_->setVisible(visible);
    emit groupBoxVisibleChanged(visible);
}

void DataGrid::setGroupBoxShortcutEnabled(bool enabled)
{
    groupShortcut_->setEnabled(enabled);
}

// Fields the table does not have and repeated ones are dropped, and the rest take the table's
// spelling: with a field "Kod", the list "Kod", "KOD" becomes "Kod". The order is kept, as it is
// the order of the groups. The same grouping again does nothing and emits no signal.
void DataGrid::groupBy(const QStringList& fields)
{
    QStringList wanted;
    for (const QString& field : fields) {
        if (table_ && table_->fieldIndex(field) >= 0 &&
            !wanted.contains(field, Qt::CaseInsensitive))
            wanted << table_->field(field).name;
    }
    if (wanted == groupFields_)
        return;
    groupFields_ = wanted;
    applyGrouping();
    emit groupingChanged(groupFields_);
}

// Brings the box and the shown model in line with groupFields_. No fields means the plain model, a
// first grouping creates the grouped model, and a later change reuses it.
void DataGrid::applyGrouping()
{
    QStringList captions;
    for (const QString& field : groupFields_)
        captions << table_->field(field).caption();
    groupBox_->setColumns(groupFields_, captions);
    // Before there is a model the box alone is updated.
    if (!model_)
        return;
    // Read before the shown model changes and put back at the end, so the user's widths, order and
    // hidden columns outlast the switch.
    const QVector<ColumnLayout> layout = columnLayout();
    if (groupFields_.isEmpty()) {
        if (!grouped_)
            return;
        // The view must be given the plain model before the grouped one is deleted, or it would be
        // left with a deleted model.
        showModel(model_);
        delete grouped_;
        grouped_ = nullptr;
    } else if (grouped_) {
        grouped_->setGrouping(groupFields_);
    } else {
        grouped_ = new GroupedRowsModel(model_, this);
        // The stored settings are handed over here because the setters reach the grouped model
        // only while there is one.
        grouped_->setFooters(groupFooters_);
        grouped_->setSums(groupSumFormats(), footerColumns_);
        grouped_->setGrouping(groupFields_);
        // The header forgets hidden, moved and resized sections when the groups are rebuilt.
        connect(grouped_, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { groupKept_ = columnLayout(); });
        connect(grouped_, &QAbstractItemModel::modelReset, this,
                [this] { restoreLayout(groupKept_); });
        showModel(grouped_);
    }
    restoreLayout(layout);
    // Grouping shifts the shown row numbers, so the current row is found again from the table's
    // record.
    syncCurrentFromTable(table_->recNo());
}

void DataGrid::setGroupFooters(GroupedRowsModel::Footers footers)
{
    groupFooters_ = footers;
    if (grouped_)
        grouped_->setFooters(footers);
}

void DataGrid::expandAllGroups()
{
    if (grouped_) {
        grouped_->expandAll();
        syncCurrentFromTable(table_->recNo());
    }
}

void DataGrid::collapseAllGroups()
{
    if (grouped_) {
        grouped_->collapseAll();
        syncCurrentFromTable(table_->recNo());
    }
}

// A row that is not a group's own is turned away by setGroupOpenAt.
void DataGrid::toggleGroupAt(int shownRow)
{
    if (grouped_)
        setGroupOpenAt(shownRow, !grouped_->isExpanded(grouped_->groupOf(shownRow)));
}

void DataGrid::setGroupOpenAt(int shownRow, bool open)
{
    if (!grouped_ || grouped_->kind(shownRow) != GroupedRowsModel::Kind::Group)
        return;
    // The group number and the column are noted first: opening or closing changes the rows shown,
    // so the group's row is asked for again afterwards and selected in the same column.
    const int group = grouped_->groupOf(shownRow);
    const int column = currentColumn();
    grouped_->setExpanded(group, open);
    selectShownRow(grouped_->rowOfGroup(group), column);
}

// The signal carries the table's row, not the shown one; a row with no table row behind it emits
// nothing.
void DataGrid::activateShownRow(int shownRow)
{
    const int row = tableRowOfShown(shownRow);
    if (row >= 0)
        emit rowActivated(row);
}

// Watches the header's viewport for a title dropped on the grouping box. The events are passed on,
// so the header's own clicks, moves and resizing go on as usual.
bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView* header = view()->horizontalHeader();
    if (watched != header->viewport() || !model_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        // A press with another button, or beyond the last title, gives -1, and the release is then
        // ignored.
        headerPressed_ =
            e->button() == Qt::LeftButton ? header->logicalIndexAt(e->position().toPoint()) : -1;
        headerPressedAt_ = e->globalPosition().toPoint();
        // Kept from the press, since the header may move the section before the drop is handled.
        headerPressLayout_ = columnLayout();
    } else if (event->type() == QEvent::MouseButtonRelease && headerPressed_ >= 0) {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->globalPosition().toPoint();
        const int column = headerPressed_;
        headerPressed_ = -1;
        // The distance keeps a plain click from counting as a drag. With a start distance of 10, a
        // move of 7 across and 4 down adds up to 11 and is enough.
        if ((at - headerPressedAt_).manhattanLength() >= QApplication::startDragDistance() &&
            groupBox_->containsGlobal(at)) {
            // The header moves the column when the button comes up; the column goes back where
            // it was once it has, and the rows are grouped by it.
            const QString field = table_->field(model_->fieldOfColumn(column)).name;
            // Copied for the delayed call, as another press would overwrite the member.
            const QVector<ColumnLayout> before = headerPressLayout_;
            QTimer::singleShot(0, this, [this, field, before] {
                // The layout goes back before the grouping, because applyGrouping reads the
                // current layout and would otherwise keep the moved column.
                restoreLayout(before);
                // The field is added as the last, innermost group; one already grouped by is
                // dropped in groupBy, and nothing changes.
                groupBy(groupFields_ + QStringList{field});
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}
