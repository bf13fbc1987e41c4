// The columns of the list grid, each named by its field: identifiers, visibility, widths,
// positions, colours, the layout records, and the strips' cells rebuilt when the fields change.
#include "platform/ui/DataGrid.h"

#include "platform/MemTableModel.h"
#include "platform/ui/ColumnStrip.h"
#include "platform/ui/DataGridDelegate.h"
#include "platform/ui/DataGridFieldKey.h"
#include "platform/ui/DataGridView.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

using platform::DataGridDelegate;
using platform::gridFieldKey;

// The number is the column's place in model_, which is also its logical section in the header,
// whether or not the rows are grouped. Callers take a negative result as "no such column", which
// covers the time before there is a model.
int DataGrid::logicalColumn(const QString& field) const
{
    return model_ ? model_->columnOfField(field) : -1;
}

void DataGrid::setColumnId(const QString& field, const QString& id)
{
    columnIds_.insert(gridFieldKey(field), id);
}

// A field without an identifier of its own answers with its name, spelled as the caller gave it.
QString DataGrid::columnId(const QString& field) const
{
    return columnIds_.value(gridFieldKey(field), field);
}

// Asks columnId for the fields of the model in turn, so a column without its own identifier is
// found by its field name. The first match wins, and an empty string means none.
QString DataGrid::fieldOfColumnId(const QString& id) const
{
    if (!model_)
        return QString();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString field = table_->field(model_->fieldOfColumn(c)).name;
        if (columnId(field).compare(id, Qt::CaseInsensitive) == 0)
            return field;
    }
    return QString();
}

void DataGrid::setColumnVisible(const QString& field, bool visible)
{
    const int c = logicalColumn(field);
    if (c >= 0)
        view_->setColumnHidden(c, !visible);
    filterStrip_->place();
    footerStrip_->place();
}

// An unknown field counts as not visible.
bool DataGrid::isColumnVisible(const QString& field) const
{
    const int c = logicalColumn(field);
    return c >= 0 && !view_->isColumnHidden(c);
}

void DataGrid::setColumnWidth(const QString& field, int width)
{
    const int c = logicalColumn(field);
    if (c >= 0)
        view_->horizontalHeader()->resizeSection(c, width);
}

// The header gives 0 for a hidden section, so 0 means either hidden or unknown.
int DataGrid::columnWidth(const QString& field) const
{
    const int c = logicalColumn(field);
    return c >= 0 ? view_->horizontalHeader()->sectionSize(c) : 0;
}

// The index is a position on the screen, not a model column. An unknown field or a position
// outside the header changes nothing.
void DataGrid::setColumnIndex(const QString& field, int index)
{
    const int c = logicalColumn(field);
    QHeaderView* header = view_->horizontalHeader();
    if (c < 0 || index < 0 || index >= header->count())
        return;
    // moveSection takes two visual positions, so the logical column is translated first. With A B
    // C on screen, putting C at 0 calls moveSection(2, 0) and gives C A B.
    header->moveSection(header->visualIndex(c), index);
}

int DataGrid::columnIndex(const QString& field) const
{
    const int c = logicalColumn(field);
    return c >= 0 ? view_->horizontalHeader()->visualIndex(c) : -1;
}

// The colour is kept twice: by field in highlights_, which outlives a change of columns, and by
// column number in the delegate, which paints from it. rebuildStrips fills the second from the
// first, so a colour set before there is a model still takes effect.
void DataGrid::setColumnHighlight(const QString& field, const QColor& color)
{
    highlights_.insert(gridFieldKey(field), color);
    auto* delegate = static_cast<DataGridDelegate*>(view_->itemDelegate());
    const int c = logicalColumn(field);
    if (c >= 0)
        delegate->colours.insert(c, color);
    view_->viewport()->update();
}

// Hidden columns are listed too, since the header counts them.
QStringList DataGrid::fieldsInViewOrder() const
{
    QStringList fields;
    if (!model_)
        return fields;
    QHeaderView* header = view_->horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        fields << table_->field(model_->fieldOfColumn(header->logicalIndex(v))).name;
    return fields;
}

// The records come in model order; the place on the screen is in each record's index.
QVector<DataGrid::ColumnLayout> DataGrid::columnLayout() const
{
    QVector<ColumnLayout> layouts;
    if (!model_)
        return layouts;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString field = table_->field(model_->fieldOfColumn(c)).name;
        ColumnLayout l;
        l.id = columnId(field);
        l.visible = isColumnVisible(field);
        l.width = columnWidth(field);
        l.index = columnIndex(field);
        layouts.append(l);
    }
    return layouts;
}

// False means that no column has this identifier, and then nothing is changed. A stored layout may
// thus name columns the grid no longer has.
bool DataGrid::applyColumnLayout(const ColumnLayout& layout)
{
    const QString field = fieldOfColumnId(layout.id);
    if (field.isEmpty())
        return false;
    setColumnVisible(field, layout.visible);
    setColumnIndex(field, layout.index);
    setColumnWidth(field, layout.width);
    return true;
}

void DataGrid::markDesignedLayout()
{
    designed_ = columnLayout();
    // Without a model the layout just taken is empty, so it does not count as taken.
    designedTaken_ = model_ != nullptr;
}

void DataGrid::resetColumnLayout()
{
    restoreLayout(designed_);
}

void DataGrid::restoreLayout(const QVector<ColumnLayout>& layouts)
{
    // Positions are applied from the first so earlier moves do not disturb later ones.
    QVector<ColumnLayout> byIndex = layouts;
    // For B at 0, C at 1 and A at 2, starting from A B C: B moves first and gives B A C, C then
    // gives B C A, and A is already in place.
    std::sort(byIndex.begin(), byIndex.end(),
              [](const ColumnLayout& a, const ColumnLayout& b) { return a.index < b.index; });
    for (const ColumnLayout& l : byIndex)
        applyColumnLayout(l);
}

void DataGrid::rebuildStrips()
{
    if (!model_)
        return;
    QVector<QWidget*> filters;
    QVector<QWidget*> footers;
    auto* delegate = static_cast<DataGridDelegate*>(view_->itemDelegate());
    // The colours are keyed by column number, and the numbers may mean other fields now.
    delegate->colours.clear();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString field = table_->field(model_->fieldOfColumn(c)).name;
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("Filter") + field);
        // The text is set before the signal is connected, so putting back a kept filter does not
        // run applyFilters for every box.
        edit->setText(filterTexts_.value(gridFieldKey(field)));
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            // An emptied box drops its entry instead of keeping an empty text, so applyFilters can
            // see that no filter is left and clear the table's filter.
            if (text.isEmpty())
                filterTexts_.remove(gridFieldKey(field));
            else
                filterTexts_.insert(gridFieldKey(field), text);
            applyFilters();
        });
        filters.append(edit);
        // A column without a sum still gets an entry, a null one, so that a cell's position stays
        // equal to its column number, by which refreshFooter looks it up.
        QLabel* label = nullptr;
        if (!footerFieldUnder(field).isEmpty()) {
            label = new QLabel;
            label->setObjectName(QStringLiteral("Footer") + field);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
        }
        footers.append(label);
        auto h = highlights_.constFind(gridFieldKey(field));
        if (h != highlights_.constEnd())
            delegate->colours.insert(c, h.value());
    }
    filterStrip_->setCells(filters);
    footerStrip_->setCells(footers);
    footerStrip_->setVisible(!footerFormats_.isEmpty());
    // The new labels have no text until this fills them.
    refreshFooter();
}
