/*
 * Keeps typed rows in memory behind a dataset-style cursor and signals changes so a model can
 * follow. All stored rows lie in sort order, and the view lists, ascending, the stored indexes of
 * those that pass the filter; the cursor is a position in that view, -1 when it is empty. Edits go
 * to a buffer that edit, insert or append fills, setValue changes, and post puts back at its
 * place. Moving, sorting, filtering, locating and bulk loading post a pending edit first. A single
 * post or remove adjusts the view in place, while the bulk operations rebuild it.
 */
#include "MemTable.h"

#include "db/IntCount.h"
#include "platform/TurkishText.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

// Bad field names and values end here as std::invalid_argument; calls made in the wrong state
// throw std::logic_error instead, so a caller can tell the two apart.
[[noreturn]] void fail(const QString& message)
{
    throw std::invalid_argument(message.toStdString());
}

template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isDecimal(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<db::Decimal>() ||
           v.metaType() == QMetaType::fromType<db::Rate>();
}

// One number held as a decimal on one side and a whole or binary value on the other (a Float
// field keeps a decimal as it is): compared as the decimals they stand for.
bool sameNumber(const QVariant& a, const QVariant& b)
{
    // Dates and booleans from locate take this branch too: with no decimal on either side,
    // QVariant's own comparison decides.
    if (!isDecimal(a) && !isDecimal(b))
        return a == b;
    try {
        return db::Rate::fromVariant(a) == db::Rate::fromVariant(b);
    } catch (const std::overflow_error&) {
        // Beyond the six-decimal range: at the amount's four decimals.
        return db::Decimal::fromVariant(a) == db::Decimal::fromVariant(b);
    } catch (const std::invalid_argument&) {
        return false; // not a number on one side
    }
}

} // namespace

namespace platform {

QVariant MemRecord::value(const QString& fieldName) const
{
    const int index = table_.fieldIndex(fieldName);
    if (index < 0)
        fail(QStringLiteral("No field %1").arg(fieldName));
    return value(index);
}

// A calculated field is worked out afresh at each read, from the same record. Its function may
// read other fields through this record, but reading its own field would recurse without end.
QVariant MemRecord::value(int field) const
{
    const MemField& f = table_.field(field);
    return f.isCalculated() ? f.calculate(*this) : values_.value(field);
}

MemTable::MemTable(QObject* parent) : QObject(parent)
{
}

// The reference returned points into the field list, so set it up before adding another field.
// Settings made through it afterwards send no signal; changeField does.
MemField& MemTable::addField(const QString& name, MemFieldType type, int size)
{
    if (fieldIndex(name) >= 0)
        fail(QStringLiteral("Duplicate field %1").arg(name));
    emit fieldsAboutToChange();
    MemField f;
    f.name = name;
    f.type = type;
    f.size = size;
    fields_.append(f);
    // Each stored row, and the buffer while editing, gets a null cell so that a field's index is
    // also its cell's index. Calculated fields take a cell too, which stays null.
    for (Row& row : rows_)
        row.append(QVariant());
    if (state_ != State::Browse)
        buffer_.append(QVariant());
    emit fieldsChanged();
    return fields_.last();
}

MemField& MemTable::addCalculatedField(const QString& name, MemFieldType type,
                                       std::function<QVariant(const MemRecord&)> calculate)
{
    MemField& f = addField(name, type);
    f.calculate = std::move(calculate);
    f.readOnly = true;
    return f;
}

void MemTable::clearFields()
{
    emit fieldsAboutToChange();
    cancel();
    rows_.clear();
    view_.clear();
    pos_ = -1;
    bof_ = eof_ = true;
    fields_.clear();
    // The sort keys name fields and the filter may read them, so neither can outlive the field
    // list.
    sortKeys_.clear();
    filter_ = nullptr;
    emit fieldsChanged();
    emit currentChanged(pos_);
}

int MemTable::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int MemTable::requireField(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        fail(QStringLiteral("No field %1").arg(name));
    return index;
}

const MemField& MemTable::field(const QString& name) const
{
    return fields_.at(requireField(name));
}

void MemTable::changeField(const QString& name, const std::function<void(MemField&)>& change)
{
    // Looked up before the first signal: an unknown name throws here and leaves no
    // fieldsAboutToChange without its fieldsChanged.
    const int index = requireField(name);
    emit fieldsAboutToChange();
    change(fields_[index]);
    emit fieldsChanged();
}

void MemTable::setFieldLabel(const QString& name, const QString& label)
{
    changeField(name, [&](MemField& f) { f.label = label; });
}

void MemTable::setFieldVisible(const QString& name, bool visible)
{
    changeField(name, [&](MemField& f) { f.visible = visible; });
}

void MemTable::setFieldDisplayWidth(const QString& name, int width)
{
    changeField(name, [&](MemField& f) { f.displayWidth = width; });
}

// Navigation

// Moving away from a row being edited stores it first, as a dataset does.
void MemTable::checkBrowse()
{
    if (state_ != State::Browse)
        post();
}

// Returns false and leaves the cursor where it is when the position is outside the view, but
// clears both end flags either way; first, last, next and prior set the right one afterwards.
bool MemTable::moveTo(int row)
{
    checkBrowse();
    bof_ = eof_ = false;
    if (row < 0 || row >= view_.size())
        return false;
    if (row != pos_) {
        pos_ = row;
        emit currentChanged(pos_);
    }
    return true;
}

void MemTable::first()
{
    moveTo(0);
    bof_ = true;
    eof_ = view_.isEmpty();
}

void MemTable::last()
{
    moveTo(counts::asInt(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.isEmpty();
}

void MemTable::next()
{
    // The end is found by trying to pass it: with three rows and the cursor on 2, position 3 is
    // refused, so the cursor stays on 2 and eof_ turns true.
    if (!moveTo(pos_ + 1))
        eof_ = true;
}

void MemTable::prior()
{
    if (!moveTo(pos_ - 1))
        bof_ = true;
}

// Editing

void MemTable::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state_);
}

void MemTable::edit()
{
    if (state_ != State::Browse)
        return;
    // With no visible row there is nothing to copy into the buffer, so editing starts a new row
    // instead.
    if (view_.isEmpty()) {
        append();
        return;
    }
    buffer_ = rows_[view_[pos_]];
    setState(State::Edit);
}

void MemTable::insert()
{
    checkBrowse();
    // A stored index, not a view position: with view {1, 4} and the cursor on position 1 the new
    // row goes to 4, before the current row. With no current row it goes behind all stored rows,
    // hidden ones included. post uses it only while there is no sort order.
    insertAt_ = pos_ < 0 ? counts::asInt(rows_.size()) : view_[pos_];
    buffer_ = Row(fields_.size());
    setState(State::Insert);
}

void MemTable::append()
{
    checkBrowse();
    insertAt_ = counts::asInt(rows_.size());
    buffer_ = Row(fields_.size());
    setState(State::Insert);
}

// The cursor did not move when the edit or insert began, so dropping the buffer is enough to
// return to the row it was on.
void MemTable::cancel()
{
    buffer_.clear();
    setState(State::Browse);
}

// A posted row goes to its place in the sort order (after equal rows) or,
// unsorted, where it was inserted; only the rows after it shift.
void MemTable::post()
{
    if (state_ == State::Browse)
        return;
    const bool inserting = state_ == State::Insert;
    Row row;
    row.swap(buffer_);
    // Set directly instead of through setState, which would signal at once; stateChanged goes out
    // below, when the row is stored and the cursor is settled.
    state_ = State::Browse;
    const int oldPos = pos_;
    int newPos = -1;
    if (inserting) {
        newPos = insertStored(sortKeys_.isEmpty() ? insertAt_ : sortedPlace(row, -1), row);
    } else {
        const int stored = view_[pos_];
        const int target = fitsAt(row, stored) ? stored : sortedPlace(row, stored);
        // The row is replaced in place only if it keeps both its index and its visibility.
        // Otherwise it is taken out and put in again, and a row the filter now rejects stays
        // stored but leaves the view.
        if (target == stored && passes(row)) {
            rows_[stored] = row;
            newPos = pos_;
            emit rowChanged(pos_);
        } else {
            removeStored(stored);
            newPos = insertStored(target, row);
        }
    }
    // When the filter hides the posted row, the cursor keeps its old position, limited to the
    // view: if position 2 of three rows disappears, it lands on 1, and an emptied view gives -1.
    pos_ = newPos >= 0 ? newPos : qMin(qMax(oldPos, 0), counts::asInt(view_.size()) - 1);
    bof_ = eof_ = false;
    emit stateChanged(state_);
    if (pos_ != oldPos || inserting)
        emit currentChanged(pos_);
}

void MemTable::remove()
{
    // A row being inserted is not stored yet, so removing it only drops the buffer and no stored
    // row is touched.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (view_.isEmpty())
        throw std::logic_error("Cannot delete from an empty table");
    const int row = pos_;
    removeStored(view_[row]);
    // The following row moves up into the same position, so the cursor changes only when the last
    // row went. The signal goes out regardless, because the position now holds another row.
    pos_ = qMin(row, counts::asInt(view_.size()) - 1);
    emit currentChanged(pos_);
}

// Stores the row at the index and returns its visible position, -1 when the
// filter hides it. Signals go out around the change so a model can follow.
int MemTable::insertStored(int at, const Row& row)
{
    const bool visible = passes(row);
    // The view is ascending, so this is the position the row takes if visible, and also the first
    // entry to shift. Storing at 2 with view {0, 2, 3} gives pos 1, shifts the view to {0, 3, 4}
    // and then makes it {0, 2, 3, 4}. A hidden row causes the same shift but adds no entry.
    const int pos = int(std::lower_bound(view_.begin(), view_.end(), at) - view_.begin());
    if (visible)
        emit rowAboutToBeInserted(pos);
    rows_.insert(at, row);
    for (int i = pos; i < view_.size(); ++i)
        ++view_[i];
    if (visible) {
        view_.insert(pos, at);
        emit rowInserted(pos);
    }
    return visible ? pos : -1;
}

void MemTable::removeStored(int stored)
{
    // A hidden row is not in the view, but the entries from here on still refer to rows behind it
    // and must drop by one. Removing stored row 2 from view {0, 2, 3} leaves {0, 3}, then {0, 2}.
    const int pos = int(std::lower_bound(view_.begin(), view_.end(), stored) - view_.begin());
    const bool visible = pos < view_.size() && view_[pos] == stored;
    if (visible)
        emit rowAboutToBeRemoved(pos);
    rows_.remove(stored);
    if (visible)
        view_.remove(pos);
    for (int i = pos; i < view_.size(); ++i)
        --view_[i];
    if (visible)
        emit rowRemoved(pos);
}

// Whether the row, stored at the index, is still in order with its neighbours.
bool MemTable::fitsAt(const Row& row, int stored) const
{
    if (sortKeys_.isEmpty())
        return true;
    // Equal neighbours count as in order, so an edit that leaves the sort keys alone keeps the row
    // in place; sortedPlace would move it behind its equals.
    return (stored == 0 || compareRows(rows_[stored - 1], row) <= 0) &&
           (stored + 1 >= rows_.size() || compareRows(row, rows_[stored + 1]) <= 0);
}

// Index the row goes to in sort order, after equal rows; `without` is a stored
// row being moved, left out of the count.
int MemTable::sortedPlace(const Row& row, int without) const
{
    // Binary search over the rows as if `without` were already removed, so the result is the index
    // to insert at after the removal. With 10, 20, 30, 40 and the 20 changed to 35, it searches
    // 10, 30, 40 and returns 2, giving 10, 30, 35, 40.
    int low = 0;
    int high = counts::asInt(rows_.size()) - (without >= 0 ? 1 : 0);
    while (low < high) {
        const int mid = (low + high) / 2;
        const int index = without >= 0 && mid >= without ? mid + 1 : mid;
        if (compareRows(row, rows_[index]) < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// Values

QVariant MemTable::valueOf(const Row& row, int field) const
{
    return MemRecord(*this, row).value(field);
}

QVariant MemTable::value(const QString& fieldName) const
{
    const int index = requireField(fieldName);
    // While editing, the buffer answers, so calculated fields already follow unposted values;
    // valueAt and the sums read the stored rows and see them only after post.
    if (state_ != State::Browse)
        return valueOf(buffer_, index);
    return pos_ < 0 ? QVariant() : valueOf(rows_[view_[pos_]], index);
}

void MemTable::setValue(const QString& fieldName, const QVariant& value)
{
    const int index = requireField(fieldName);
    if (state_ == State::Browse)
        throw std::logic_error("The table is not in edit or insert state");
    if (fields_[index].isCalculated())
        fail(QStringLiteral("Field %1 is calculated").arg(fieldName));
    // The conversion may throw, and then the buffer keeps its earlier value. Only calculated
    // fields are refused here; readOnly is not checked.
    buffer_[index] = fields_[index].convert(value);
}

QString MemTable::displayText(const QString& fieldName) const
{
    return field(fieldName).displayText(value(fieldName));
}

QVariant MemTable::valueAt(int row, int field) const
{
    return valueOf(rows_.at(view_.at(row)), field);
}

QString MemTable::displayTextAt(int row, int field) const
{
    return fields_.at(field).displayText(valueAt(row, field));
}

// Order and filter

int MemTable::compareRows(const Row& a, const Row& b) const
{
    for (const MemSortKey& key : sortKeys_) {
        // Used unchecked: sortBy refuses unknown names, and clearFields drops the keys together
        // with the fields.
        const int index = fieldIndex(key.field);
        const QVariant va = valueOf(a, index);
        const QVariant vb = valueOf(b, index);
        int d = threeWay(!va.isNull(), !vb.isNull()); // nulls first
        if (d == 0 && !va.isNull()) {
            switch (fields_[index].type) {
            case MemFieldType::Integer:
            case MemFieldType::LargeInt:
                d = threeWay(va.toLongLong(), vb.toLongLong());
                break;
            case MemFieldType::Float:
            case MemFieldType::Money:
                d = threeWay(va.toDouble(), vb.toDouble());
                break;
            case MemFieldType::Text:
                d = turkish::compare(va.toString(), vb.toString());
                break;
            case MemFieldType::Date:
                d = threeWay(va.toDate(), vb.toDate());
                break;
            case MemFieldType::DateTime:
                d = threeWay(va.toDateTime(), vb.toDateTime());
                break;
            case MemFieldType::Boolean:
                d = threeWay(va.toBool(), vb.toBool());
                break;
            }
        }
        // The first key that differs decides. A descending key turns the null rule round as well,
        // so nulls come last there.
        if (d != 0)
            return key.descending ? -d : d;
    }
    return 0;
}

// Sorts the stored rows by the sort keys (stable) and returns where the row
// at index `track` went.
int MemTable::sortRows(int track)
{
    // Without keys the rows stay in their present order, so clearing the sort does not bring back
    // an earlier one.
    if (sortKeys_.isEmpty())
        return track;
    QVector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compareRows(rows_[a], rows_[b]) < 0; });
    QVector<Row> sorted;
    sorted.reserve(rows_.size());
    for (int i : order)
        sorted.append(rows_[i]);
    rows_.swap(sorted);
    // `order` lists old indexes by new place: for 30, 10, 20 it is {1, 2, 0}, so tracked row 0 is
    // now at 2. A track of -1 is not in the list and comes back as -1.
    return counts::asInt(order.indexOf(track));
}

bool MemTable::passes(const Row& row) const
{
    return !filter_ || filter_(MemRecord(*this, row));
}

// Collected in ascending order, which the binary searches in insertStored and removeStored depend
// on.
QVector<int> MemTable::visibleRows() const
{
    QVector<int> view;
    for (int i = 0; i < rows_.size(); ++i) {
        if (passes(rows_[i]))
            view.append(i);
    }
    return view;
}

// Rebuilds the view after a change of order, filter or rows and puts the
// cursor on the stored row given, or on the first row when it is hidden.
void MemTable::resetView(int storedRow)
{
    emit aboutToReset();
    view_ = visibleRows();
    const int at = counts::asInt(view_.indexOf(storedRow));
    pos_ = at >= 0 ? at : (view_.isEmpty() ? -1 : 0);
    bof_ = eof_ = view_.isEmpty();
    emit reset();
    emit currentChanged(pos_);
}

void MemTable::sortBy(const QVector<MemSortKey>& keys)
{
    checkBrowse();
    // All names are checked before the keys are replaced, so an unknown field throws and the old
    // order stays in force.
    for (const MemSortKey& key : keys)
        requireField(key.field);
    sortKeys_ = keys;
    resetView(sortRows(pos_ < 0 ? -1 : view_[pos_]));
}

void MemTable::sortBy(const QStringList& fieldNames)
{
    QVector<MemSortKey> keys;
    for (const QString& name : fieldNames)
        keys.append({name, false});
    sortBy(keys);
}

void MemTable::setFilter(Filter filter)
{
    checkBrowse();
    filter_ = std::move(filter);
    resetView(pos_ < 0 ? -1 : view_[pos_]);
}

// Searches the visible rows in view order and moves to the first match. Without a match the cursor
// stays, though a pending edit has been posted. An empty field list matches the first visible row.
bool MemTable::locate(const QStringList& fieldNames, const QVariantList& values, int options)
{
    checkBrowse();
    QVector<int> indexes;
    QVariantList wanted;
    for (int i = 0; i < fieldNames.size(); ++i) {
        const int index = requireField(fieldNames[i]);
        const MemField& f = fields_[index];
        indexes.append(index);
        try {
            // Other types are converted to their stored form, so 1.005 looked for in a money field
            // finds 1.01. Text is left whole, since convert would cut it to the field's size and a
            // longer text could then match a shorter stored one. A missing value is null.
            wanted.append(f.type == MemFieldType::Text ? values.value(i)
                                                       : f.convert(values.value(i)));
        } catch (const std::invalid_argument&) {
            return false; // a value the field cannot hold matches no row
        }
    }
    auto matches = [&](const Row& row) {
        for (int i = 0; i < indexes.size(); ++i) {
            const QVariant have = valueOf(row, indexes[i]);
            const QVariant& want = wanted[i];
            // Null matches only null, whatever the options say.
            if (have.isNull() || want.isNull()) {
                if (have.isNull() != want.isNull())
                    return false;
                continue;
            }
            if (fields_[indexes[i]].type != MemFieldType::Text) {
                if (!sameNumber(have, want))
                    return false;
                continue;
            }
            QString h = have.toString();
            QString w = want.toString();
            if (options & CaseInsensitive) {
                h = turkish::upper(h);
                w = turkish::upper(w);
            }
            if ((options & PartialKey) ? !h.startsWith(w) : h != w)
                return false;
        }
        return true;
    };
    for (int i = 0; i < view_.size(); ++i) {
        if (matches(rows_[view_[i]]))
            return moveTo(i);
    }
    return false;
}

bool MemTable::locate(const QString& fieldName, const QVariant& value, int options)
{
    return locate(QStringList{fieldName}, QVariantList{value}, options);
}

double MemTable::sum(const QString& fieldName) const
{
    // Added up exactly; only the total is handed on as a double.
    return decimalSum(fieldName).toDouble();
}

// Adds the rows the filter lets through, so the total follows the filter; an unposted edit is not
// in it.
db::Decimal MemTable::decimalSum(const QString& fieldName) const
{
    const int index = requireField(fieldName);
    db::Decimal total;
    for (int stored : view_)
        total += db::Decimal::fromVariant(valueOf(rows_[stored], index));
    return total;
}

// Fields, sort keys and filter stay in place, and a pending edit is dropped, not posted.
void MemTable::emptyTable()
{
    cancel();
    rows_.clear();
    resetView(-1);
}

void MemTable::appendRows(const QVector<QVariantList>& rows)
{
    checkBrowse();
    rows_.reserve(rows_.size() + rows.size());
    for (const QVariantList& values : rows) {
        Row row(fields_.size());
        // Values are matched to fields by position. A calculated field uses up its position though
        // its value is ignored, missing values stay null and surplus ones are dropped.
        for (int f = 0; f < fields_.size() && f < values.size(); ++f) {
            if (!fields_[f].isCalculated())
                row[f] = fields_[f].convert(values[f]);
        }
        rows_.append(row);
    }
    // Sorts and resets once for the whole batch, instead of placing and signalling row by row; the
    // cursor goes to the first visible row.
    resetView(sortRows(-1));
}

} // namespace platform
