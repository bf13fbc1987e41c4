// The footer of the list grid: the exact running sums of chosen fields under their columns,
// and the formats of the sums under each group.
#include "platform/ui/DataGrid.h"

#include "platform/MemTableModel.h"
#include "platform/ui/ColumnStrip.h"
#include "platform/ui/DataGridFieldKey.h"
#include "platform/ui/DataGridView.h"

#include <QLabel>

using platform::gridFieldKey;
using platform::MemField;
using platform::MemFieldType;

// With shownUnder the sum of one field appears under another column: summing "Tutar" under "Kur"
// stores KUR -> TUTAR. Adding the same field again replaces its format.
void DataGrid::addFooterSum(const QString& field, const QString& format, const QString& shownUnder)
{
    footerFormats_.insert(gridFieldKey(field), format);
    if (!shownUnder.isEmpty())
        footerColumns_.insert(gridFieldKey(shownUnder), gridFieldKey(field));
    // Labels exist just for columns that show a sum, so a new sum needs the strips built again.
    rebuildStrips();
    if (grouped_)
        grouped_->setSums(groupSumFormats(), footerColumns_);
}

// An empty format takes the group's own format away, and the groups go back to the footer's.
void DataGrid::setGroupFooterFormat(const QString& field, const QString& format)
{
    if (format.isEmpty())
        groupFooterFormats_.remove(gridFieldKey(field));
    else
        groupFooterFormats_.insert(gridFieldKey(field), format);
    if (grouped_)
        grouped_->setSums(groupSumFormats(), footerColumns_);
}

// Starts from the footer's formats and replaces those that have a group format. A group format for
// a field without a footer sum is left out, but it stays stored and counts once addFooterSum names
// the field.
QMap<QString, QString> DataGrid::groupSumFormats() const
{
    QMap<QString, QString> formats = footerFormats_;
    for (auto it = groupFooterFormats_.cbegin(); it != groupFooterFormats_.cend(); ++it) {
        if (formats.contains(it.key()))
            formats.insert(it.key(), it.value());
    }
    return formats;
}

// Gives the key of the summed field, or an empty string when the column shows no sum. With KUR ->
// TUTAR stored, asking for "Kur" gives "TUTAR"; a column without such an entry stands for itself.
QString DataGrid::footerFieldUnder(const QString& columnField) const
{
    const QString summed =
        footerColumns_.value(gridFieldKey(columnField), gridFieldKey(columnField));
    return footerFormats_.contains(summed) ? summed : QString();
}

double DataGrid::footerSum(const QString& field) const
{
    // An unknown field is caught here and gives 0 instead of reaching the table's sum.
    return table_ && table_->fieldIndex(field) >= 0 ? table_->sum(field) : 0;
}

QString DataGrid::footerText(const QString& field) const
{
    if (!table_ || !footerFormats_.contains(gridFieldKey(field)))
        return QString();
    // This is a copy, so the format and type set below serve the footer and leave the table's
    // field as it is.
    MemField f = table_->field(field);
    f.displayFormat = footerFormats_.value(gridFieldKey(field));
    f.type = MemFieldType::Float;
    // The exact sum, shown by the one formatter: no digit of a large total is lost.
    return f.displayText(table_->decimalSum(field).toVariant());
}

void DataGrid::refreshFooter()
{
    if (!model_)
        return;
    for (int c = 0; c < model_->columnCount(); ++c) {
        // Columns without a sum have no label, and the cast skips them.
        if (auto* label = qobject_cast<QLabel*>(footerStrip_->cell(c)))
            label->setText(
                footerText(footerFieldUnder(table_->field(model_->fieldOfColumn(c)).name)));
    }
    view_->viewport()->update();
    emit totalsChanged();
}
