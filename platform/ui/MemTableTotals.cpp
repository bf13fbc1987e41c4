/*
 * Sums chosen fields of a table again whenever its rows or fields change, and writes the sums into
 * bound labels. Names are kept in upper case, so lookups ignore case.
 */
#include "MemTableTotals.h"

#include <QLabel>

MemTableTotals::MemTableTotals(platform::MemTable* table, QObject* parent)
    : QObject(parent), table_(table)
{
    for (auto signal : {&platform::MemTable::rowInserted, &platform::MemTable::rowRemoved,
                        &platform::MemTable::rowChanged})
        connect(table, signal, this, &MemTableTotals::recalculate);
    connect(table, &platform::MemTable::reset, this, &MemTableTotals::recalculate);
    connect(table, &platform::MemTable::fieldsChanged, this, &MemTableTotals::recalculate);
}

void MemTableTotals::addField(const QString& name)
{
    // Comes before the insert, so a missing field leaves totals_ as it was.
    table_->field(name); // throws for a missing field
    totals_.insert(name.toUpper(), 0);
    recalculate();
}

void MemTableTotals::bindLabel(const QString& name, QLabel* label, const QString& format)
{
    addField(name);
    labels_.append({name.toUpper(), label, format});
    // addField has already recalculated, but before this label was in the list; this run fills it.
    recalculate();
}

void MemTableTotals::recalculate()
{
    if (!table_)
        return;
    // A field since gone from the table counts as 0 and keeps its entry, so its sum returns if the
    // field does.
    for (auto it = totals_.begin(); it != totals_.end(); ++it)
        it.value() = table_->fieldIndex(it.key()) >= 0 ? table_->sum(it.key()) : 0;
    platform::MemField shape;
    shape.type = platform::MemFieldType::Float;
    for (const Binding& binding : labels_) {
        if (!binding.label)
            continue;
        shape.displayFormat = binding.format;
        const db::Decimal exact = table_->fieldIndex(binding.name) >= 0
                                      ? table_->decimalSum(binding.name)
                                      : db::Decimal();
        binding.label->setText(shape.displayText(exact.toVariant()));
    }
    emit totalsChanged();
}
