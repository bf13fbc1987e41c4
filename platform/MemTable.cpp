#include "MemTable.h"

#include "platform/TurkishText.h"

#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace {

// Rounds v * scale to a whole number the way a person reading the decimal
// text would: 1.005 is 1.01 in hundredths although its binary form is below.
double scaled(double v, double scale)
{
    return std::round(QByteArray::number(v * scale, 'g', 15).toDouble());
}

[[noreturn]] void fail(const QString& message)
{
    throw std::invalid_argument(message.toStdString());
}

// ",0.00###": thousands separators when there is a comma, at least as many
// decimals as zeros after the point, at most zeros plus hashes.
QString formatNumber(double v, const QString& format)
{
    const int point = format.indexOf(QLatin1Char('.'));
    const QString decimals = point < 0 ? QString() : format.mid(point + 1);
    const int minDecimals = decimals.count(QLatin1Char('0'));
    const int maxDecimals = minDecimals + decimals.count(QLatin1Char('#'));
    QLocale locale;
    QLocale::NumberOptions options = locale.numberOptions();
    options.setFlag(QLocale::OmitGroupSeparator, !format.contains(QLatin1Char(',')));
    locale.setNumberOptions(options);
    const double scale = std::pow(10.0, maxDecimals);
    QString text = locale.toString(scaled(v, scale) / scale, 'f', maxDecimals);
    const QChar dot = locale.decimalPoint().at(0);
    int keep = maxDecimals;
    while (keep > minDecimals && text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
        --keep;
    }
    if (keep == 0 && text.endsWith(dot))
        text.chop(1);
    return text;
}

template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

QVariant MemRecord::value(const QString& fieldName) const
{
    const int index = table_.fieldIndex(fieldName);
    if (index < 0)
        fail(QStringLiteral("No field %1").arg(fieldName));
    return value(index);
}

QVariant MemRecord::value(int field) const
{
    const MemField& f = table_.field(field);
    return f.isCalculated() ? f.calculate(*this) : values_.value(field);
}

MemTable::MemTable(QObject* parent) : QObject(parent)
{
}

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
    moveTo(view_.size() - 1);
    eof_ = true;
    bof_ = view_.isEmpty();
}

void MemTable::next()
{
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
    insertAt_ = pos_ < 0 ? rows_.size() : view_[pos_];
    buffer_ = Row(fields_.size());
    setState(State::Insert);
}

void MemTable::append()
{
    checkBrowse();
    insertAt_ = rows_.size();
    buffer_ = Row(fields_.size());
    setState(State::Insert);
}

void MemTable::cancel()
{
    buffer_.clear();
    setState(State::Browse);
}

void MemTable::post()
{
    if (state_ == State::Browse)
        return;
    const bool inserting = state_ == State::Insert;
    const int oldPos = pos_;
    int stored = inserting ? insertAt_ : view_[pos_];
    QVector<Row> oldRows = rows_;
    if (inserting)
        rows_.insert(stored, buffer_);
    else
        rows_[stored] = buffer_;
    stored = sortRows(stored);
    const QVector<int> newView = visibleRows();
    const int newPos = newView.indexOf(stored);
    buffer_.clear();
    state_ = State::Browse;

    // Signals go out with the old rows still in place so a model can follow.
    QVector<Row> newRows;
    newRows.swap(rows_);
    rows_.swap(oldRows);
    auto commit = [&] {
        rows_.swap(newRows);
        view_ = newView;
    };
    if (inserting && newPos >= 0) {
        emit rowAboutToBeInserted(newPos);
        commit();
        emit rowInserted(newPos);
    } else if (inserting) {
        commit();
    } else if (newPos == oldPos) {
        commit();
        emit rowChanged(newPos);
    } else if (newPos < 0) {
        emit rowAboutToBeRemoved(oldPos);
        commit();
        emit rowRemoved(oldPos);
    } else {
        emit aboutToReset();
        commit();
        emit reset();
    }
    pos_ = newPos >= 0 ? newPos : qMin(qMax(oldPos, 0), view_.size() - 1);
    bof_ = eof_ = false;
    emit stateChanged(state_);
    if (pos_ != oldPos || inserting)
        emit currentChanged(pos_);
}

void MemTable::remove()
{
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (view_.isEmpty())
        throw std::logic_error("Cannot delete from an empty table");
    const int row = pos_;
    emit rowAboutToBeRemoved(row);
    rows_.remove(view_[row]);
    view_ = visibleRows();
    pos_ = qMin(row, view_.size() - 1);
    emit rowRemoved(row);
    emit currentChanged(pos_);
}

// Values

QVariant MemTable::valueOf(const Row& row, int field) const
{
    return MemRecord(*this, row).value(field);
}

QVariant MemTable::value(const QString& fieldName) const
{
    const int index = requireField(fieldName);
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
    buffer_[index] = convert(fields_[index], value);
}

QString MemTable::displayText(const QString& fieldName) const
{
    return formatValue(field(fieldName), value(fieldName));
}

QVariant MemTable::valueAt(int row, int field) const
{
    return valueOf(rows_.at(view_.at(row)), field);
}

QString MemTable::displayTextAt(int row, int field) const
{
    return formatValue(fields_.at(field), valueAt(row, field));
}

QVariant MemTable::convert(const MemField& field, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    // An empty text clears a field, as typing nothing into a box does.
    if (isText && (field.type == MemFieldType::Text ? value.toString().isEmpty()
                                                    : value.toString().trimmed().isEmpty()))
        return QVariant();
    bool ok = true;
    // Typed text is read in the user's number format first ("1.234,5" in Turkish).
    auto toDouble = [&] {
        double d = isText ? QLocale().toDouble(value.toString().trimmed(), &ok) : 0;
        if (!isText || !ok)
            d = value.toDouble(&ok);
        return d;
    };
    QVariant result;
    switch (field.type) {
    case MemFieldType::Integer:
    case MemFieldType::LargeInt: {
        qint64 v = value.toLongLong(&ok);
        if (!ok || value.typeId() == QMetaType::Double) {
            const double d = toDouble();
            ok = ok && std::abs(d) < 9.2e18;
            v = ok ? std::llround(d) : 0;
        }
        if (field.type == MemFieldType::Integer && (v < INT_MIN || v > INT_MAX))
            ok = false;
        result = field.type == MemFieldType::Integer ? QVariant(int(v)) : QVariant(v);
        break;
    }
    case MemFieldType::Float:
        result = toDouble();
        break;
    case MemFieldType::Money:
        result = scaled(toDouble(), 100) / 100;
        break;
    case MemFieldType::Text:
        result = field.size > 0 ? value.toString().left(field.size) : value.toString();
        break;
    case MemFieldType::Date: {
        QDate d = value.toDate();
        if (isText && !d.isValid())
            d = QDate::fromString(value.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
        ok = d.isValid();
        result = d;
        break;
    }
    case MemFieldType::DateTime: {
        QDateTime d =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (isText && !d.isValid())
            d = QDateTime::fromString(value.toString().trimmed(),
                                      QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        ok = d.isValid();
        result = d;
        break;
    }
    case MemFieldType::Boolean:
        ok = value.canConvert<bool>();
        result = value.toBool();
        break;
    }
    if (!ok)
        fail(QStringLiteral("%1 is not a valid value for field %2")
                 .arg(value.toString(), field.name));
    return result;
}

QString MemTable::formatValue(const MemField& field, const QVariant& value)
{
    if (value.isNull())
        return QString();
    const QString& format = field.displayFormat;
    switch (field.type) {
    case MemFieldType::Integer:
    case MemFieldType::LargeInt:
        return format.isEmpty() ? QString::number(value.toLongLong())
                                : formatNumber(value.toDouble(), format);
    case MemFieldType::Float:
        return format.isEmpty() ? QLocale().toString(value.toDouble(), 'g', 15)
                                : formatNumber(value.toDouble(), format);
    case MemFieldType::Money:
        return formatNumber(value.toDouble(), format.isEmpty() ? QStringLiteral(",0.00") : format);
    case MemFieldType::Text:
        return value.toString();
    case MemFieldType::Date:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format);
    case MemFieldType::DateTime: {
        const QDateTime d = value.toDateTime();
        if (!format.isEmpty())
            return d.toString(format);
        // A date-time at midnight shows as the date alone.
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd.MM.yyyy"))
                                       : d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case MemFieldType::Boolean: {
        const QStringList texts =
            (format.isEmpty() ? QStringLiteral("True;False") : format).split(QLatin1Char(';'));
        return value.toBool() ? texts.value(0) : texts.value(1);
    }
    }
    return value.toString();
}

// Order and filter

int MemTable::compareRows(const Row& a, const Row& b) const
{
    for (const MemSortKey& key : sortKeys_) {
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
        if (d != 0)
            return key.descending ? -d : d;
    }
    return 0;
}

// Sorts the stored rows by the sort keys (stable) and returns where the row
// at index `track` went.
int MemTable::sortRows(int track)
{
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
    return order.indexOf(track);
}

bool MemTable::passes(const Row& row) const
{
    return !filter_ || filter_(MemRecord(*this, row));
}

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
    const int at = view_.indexOf(storedRow);
    pos_ = at >= 0 ? at : (view_.isEmpty() ? -1 : 0);
    bof_ = eof_ = view_.isEmpty();
    emit reset();
    emit currentChanged(pos_);
}

void MemTable::sortBy(const QVector<MemSortKey>& keys)
{
    checkBrowse();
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
            wanted.append(f.type == MemFieldType::Text ? values.value(i)
                                                       : convert(f, values.value(i)));
        } catch (const std::invalid_argument&) {
            return false; // a value the field cannot hold matches no row
        }
    }
    auto matches = [&](const Row& row) {
        for (int i = 0; i < indexes.size(); ++i) {
            const QVariant have = valueOf(row, indexes[i]);
            const QVariant& want = wanted[i];
            if (have.isNull() || want.isNull()) {
                if (have.isNull() != want.isNull())
                    return false;
                continue;
            }
            if (fields_[indexes[i]].type != MemFieldType::Text) {
                if (have != want)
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
    const int index = requireField(fieldName);
    qint64 total = 0;
    for (int stored : view_)
        total += qint64(scaled(valueOf(rows_[stored], index).toDouble(), 10000));
    return double(total) / 10000;
}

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
        for (int f = 0; f < fields_.size() && f < values.size(); ++f) {
            if (!fields_[f].isCalculated())
                row[f] = convert(fields_[f], values[f]);
        }
        rows_.append(row);
    }
    resetView(sortRows(-1));
}
