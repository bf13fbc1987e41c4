/*
 * Presents the fields and rows of a table to Qt views as a flat item model and carries cell edits
 * back into it. Reads go from a model column through the column list to a field index and then to
 * the table, so no cell value is cached here. The table's paired before and after signals drive
 * the model's begin and end calls. An edit runs the other way, through the number reader where the
 * cell is numeric and then the table's editing steps; a text refused on that path is held by row
 * and column.
 */
#include "MemTableModel.h"

#include "db/IntCount.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/NumberInput.h"

#include <QLocale>

#include <stdexcept>

namespace platform {

// The table must not be null, since its fields are read at once; later it may be destroyed before
// the model.
MemTableModel::MemTableModel(MemTable* table, QObject* parent)
    : QAbstractTableModel(parent), table_(table)
{
    takeColumns();
    connect(table, &MemTable::fieldsAboutToChange, this, &MemTableModel::beginResetModel);
    connect(table, &MemTable::fieldsChanged, this, [this] {
        // Columns are re-read between the begin and end of the reset, so views never query the new
        // fields through old indexes.
        takeColumns();
        endResetModel();
    });
    connect(table, &MemTable::aboutToReset, this, &MemTableModel::beginResetModel);
    connect(table, &MemTable::reset, this, &MemTableModel::endResetModel);
    // Other rows: a refused text no longer names its cell.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { refused_.clear(); });
    connect(this, &QAbstractItemModel::rowsInserted, this, [this] { refused_.clear(); });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this] { refused_.clear(); });
    connect(table, &MemTable::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(table, &MemTable::rowInserted, this, &MemTableModel::endInsertRows);
    connect(table, &MemTable::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(table, &MemTable::rowRemoved, this, &MemTableModel::endRemoveRows);
    // The QPointer is already null when this signal arrives, so the row count is 0; the columns
    // need clearing because columnCount does not look at the table.
    connect(table, &QObject::destroyed, this, [this] {
        beginResetModel();
        columns_.clear();
        endResetModel();
    });
    connect(table, &MemTable::rowChanged, this, [this](int row) {
        if (!columns_.isEmpty())
            emit dataChanged(index(row, 0), index(row, counts::asInt(columns_.size()) - 1));
    });
}

void MemTableModel::takeColumns()
{
    // With fields 0 and 2 visible and 1 hidden the list is {0, 2}, so column 1 shows field 2.
    columns_.clear();
    for (int i = 0; i < table_->fieldCount(); ++i) {
        if (table_->field(i).visible)
            columns_.append(i);
    }
}

void MemTableModel::setEditable(bool editable)
{
    if (editable_ == editable)
        return;
    editable_ = editable;
    // Corner indexes exist only when there is at least one row and one column.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int MemTableModel::columnOfField(const QString& name) const
{
    // A grid may outlive its table (a window's table goes before the window's grid).
    if (!table_)
        return -1;
    // A missing field gives -1, which the list never holds, so it comes out as -1 just like a
    // hidden one.
    return counts::asInt(columns_.indexOf(table_->fieldIndex(name)));
}

int MemTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !table_ ? 0 : table_->recordCount();
}

int MemTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : counts::asInt(columns_.size());
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const
{
    // This also covers a destroyed table: with no rows left, no index passes, so the table is not
    // dereferenced below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const int fieldIndex = columns_[index.column()];
    const MemField& field = table_->field(fieldIndex);
    const bool numeric = field.type == MemFieldType::Integer ||
                         field.type == MemFieldType::LargeInt ||
                         field.type == MemFieldType::Float || field.type == MemFieldType::Money;
    switch (role) {
    case Qt::DisplayRole:
        return table_->displayTextAt(index.row(), fieldIndex);
    case Qt::EditRole: {
        const QVariant value = table_->valueAt(index.row(), fieldIndex);
        // Numbers are edited as text so no spin box clips their range or decimals.
        if (numeric)
            return value.isNull() ? QString() : formatPlain(value.toDouble());
        // Only the editor starts from today; the stored cell stays null until setData posts a
        // value.
        if (field.type == MemFieldType::Date && value.isNull())
            return QDate::currentDate();
        if (field.type == MemFieldType::DateTime && value.isNull())
            return QDateTime::currentDateTime();
        return value;
    }
    case Qt::TextAlignmentRole:
        return numeric ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case NumberInputRole: {
        if (!numeric)
            return QVariant();
        const bool whole =
            field.type == MemFieldType::Integer || field.type == MemFieldType::LargeInt;
        // Money is kept to the kuruş: a third decimal typed is refused, never rounded away.
        const int decimals = whole ? 0 : field.type == MemFieldType::Money ? 2 : -1;
        // Money without negatives packs to 6, with them to 7. A non-negative Float packs to 0,
        // still a valid variant and so distinct from the invalid one of a non-numeric cell.
        return numberRoleValue({field.allowNegative, decimals});
    }
    case TextLengthRole:
        return field.type == MemFieldType::Text && field.size > 0 ? QVariant(field.size)
                                                                  : QVariant();
    default:
        return QVariant();
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columns_.size())
        return table_->field(columns_[section]).caption();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (editable_ && table_ && checkIndex(index, CheckIndexOption::IndexIsValid)) {
        const MemField& field = table_->field(columns_[index.column()]);
        if (!field.readOnly && !field.isCalculated())
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool MemTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The editable flag is given only to a valid index of a live table, so the lookups below rely
    // on this test.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString name = table_->field(columns_[index.column()]).name;
    // A number cell's text is read by the number input's one reading; a text it does not read
    // (no number, a point that is no thousands separator, more than the type holds) is not taken.
    QVariant taken = value;
    // In a Money cell "1.234,5" is taken as 1234.5, while "12,345" has too many decimals and
    // "0.500" a stray point. Blank text skips the reader and goes to the table as it is.
    if (const std::optional<NumberRule> rule = numberRuleOf(data(index, NumberInputRole));
        rule && value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty()) {
        const std::optional<db::Decimal> number = parseTypedDecimal(value.toString(), *rule);
        if (!number) {
            noteRefusedText(index, value.toString());
            return false;
        }
        taken = number->toVariant();
    }
    try {
        // The table edits only its current row, so the cursor moves first and stays with the edit.
        table_->moveTo(index.row());
        table_->edit();
        table_->setValue(name, taken);
        table_->post();
    } catch (const std::exception&) {
        // A value the field cannot hold leaves the row as it was.
        table_->cancel();
        if (value.typeId() == QMetaType::QString)
            noteRefusedText(index, value.toString());
        return false;
    }
    forgetRefusedText(index.row(), index.column());
    return true;
}

void MemTableModel::noteRefusedText(const QModelIndex& index, const QString& text)
{
    // Dropping the older entry keeps one text per cell, and appending before the signal lets a
    // listener find it in the list.
    forgetRefusedText(index.row(), index.column());
    refused_.append({index.row(), index.column(), text});
    emit textRefused(index, text);
}

void MemTableModel::forgetRefusedText(int row, int column)
{
    refused_.removeIf(
        [row, column](const RefusedText& r) { return r.row == row && r.column == column; });
}

} // namespace platform
