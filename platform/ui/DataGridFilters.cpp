// The filters of the list grid: the filter row's boxes (a row passes when its column's shown
// text begins with the typed text, compared the Turkish way without regard to case) and the
// window's named filters, all combined by AND.
#include "platform/ui/DataGrid.h"

#include "platform/TurkishText.h"
#include "platform/ui/ColumnStrip.h"
#include "platform/ui/DataGridFieldKey.h"

#include <QLineEdit>
#include <QShortcut>

#include <utility>

using platform::gridFieldKey;
using platform::MemField;
using platform::MemRecord;
using platform::MemTable;

void DataGrid::setFilterRowVisible(bool visible)
{
    if (filterRowVisible_ == visible)
        return;
    filterRowVisible_ = visible;
    filterStrip_->setVisible(visible);
    emit filterRowVisibleChanged(visible);
}

void DataGrid::setFilterRowShortcutEnabled(bool enabled)
{
    filterShortcut_->setEnabled(enabled);
}

void DataGrid::setColumnFilterText(const QString& field, const QString& text)
{
    const int c = logicalColumn(field);
    if (auto* edit = qobject_cast<QLineEdit*>(filterStrip_->cell(c))) {
        if (edit->text() != text) {
            edit->setText(text); // the box's signal stores it
            return;
        }
    }
    if (text.isEmpty())
        filterTexts_.remove(gridFieldKey(field));
    else
        filterTexts_.insert(gridFieldKey(field), text);
    applyFilters();
}

QString DataGrid::columnFilterText(const QString& field) const
{
    return filterTexts_.value(gridFieldKey(field));
}

void DataGrid::setFilter(const QString& name, MemTable::Filter filter)
{
    if (filter)
        filters_.insert(name, std::move(filter));
    else
        filters_.remove(name);
    applyFilters();
}

void DataGrid::applyFilters()
{
    if (!table_)
        return;
    QVector<MemTable::Filter> all = filters_.values().toVector();
    for (auto it = filterTexts_.cbegin(); it != filterTexts_.cend(); ++it) {
        const QString field = it.key();
        const QString wanted = turkish::upper(it.value());
        const MemTable* table = table_;
        all.append([table, field, wanted](const MemRecord& r) {
            const MemField& f = table->field(field);
            return turkish::upper(f.displayText(r.value(field))).startsWith(wanted);
        });
    }
    if (all.isEmpty())
        table_->clearFilter();
    else
        table_->setFilter([all](const MemRecord& r) {
            for (const auto& f : all) {
                if (!f(r))
                    return false;
            }
            return true;
        });
}
