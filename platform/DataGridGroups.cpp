/*
 * Splits the rows of a table into nested groups, kept in one flat list whose entries point to
 * their parent and subgroups by index. The public build turns field names into field indexes and
 * hands all row numbers to Builder, which puts them into buckets by one field and then calls
 * itself on each bucket for the next field. Sums are added up from the table's rows at each level,
 * not from the subgroups. topGroups gives the entries to start walking from, and footerText words
 * a sum for display.
 */
#include "platform/DataGridGroups.h"

#include "db/IntCount.h"
#include "platform/MemTable.h"
#include "platform/TurkishText.h"

#include <algorithm>
#include <numeric>

namespace {

struct Bucket
{
    QString key;
    QVariant value;
    QString text;
    QVector<int> rows;
};

// What makes two rows one group: texts by their Turkish upper case, other values as they are.
QString groupKey(const platform::MemField& field, const QVariant& value, const QString& shown)
{
    // A null gets the empty key, which no other value can have, as each other key starts with a
    // letter.
    if (value.isNull())
        return QString();
    switch (field.type) {
    case platform::MemFieldType::Text:
        // The key comes from the shown text, not the stored value, so two values displayed alike
        // fall into one group.
        return QLatin1Char('T') + turkish::upper(shown);
    case platform::MemFieldType::Date:
        return QLatin1Char('D') + value.toDate().toString(Qt::ISODate);
    case platform::MemFieldType::DateTime:
        return QLatin1Char('D') + value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return QLatin1Char('V') + value.toString();
    }
}

// Ascending by value; the empty group first.
bool before(const platform::MemField& field, const Bucket& a, const Bucket& b)
{
    // Without this check a null number would convert to 0 and sort after the negatives. Two nulls
    // compare as equal, as the sort requires.
    if (a.value.isNull() || b.value.isNull())
        return a.value.isNull() && !b.value.isNull();
    switch (field.type) {
    case platform::MemFieldType::Text:
        return turkish::compare(a.text, b.text) < 0;
    case platform::MemFieldType::Date:
        return a.value.toDate() < b.value.toDate();
    case platform::MemFieldType::DateTime:
        return a.value.toDateTime() < b.value.toDateTime();
    case platform::MemFieldType::Boolean:
        return !a.value.toBool() && b.value.toBool();
    default:
        return a.value.toDouble() < b.value.toDouble();
    }
}

class Builder
{
public:
    Builder(const platform::MemTable& table, const QVector<int>& fields,
            const QVector<int>& sumFields)
        : table_(table), fields_(fields), sumFields_(sumFields)
    {
    }

    // Works depth first: a group is appended, then all its subgroups, then its next sibling, so a
    // parent's index is known before its children need it. The rows must come in table order,
    // since each bucket keeps the order it is given, and level must be below the number of fields.
    void build(int level, const QVector<int>& rows, int parent)
    {
        const platform::MemField& field = table_.field(fields_[level]);
        QVector<Bucket> buckets;
        // Maps a key to a position in buckets. The positions hold only until the sort below moves
        // the buckets.
        QHash<QString, qsizetype> byKey;
        for (int row : rows) {
            const QVariant value = table_.valueAt(row, fields_[level]);
            const QString shown = table_.displayTextAt(row, fields_[level]);
            const QString key = groupKey(field, value, shown);
            auto it = byKey.constFind(key);
            if (it == byKey.constEnd()) {
                it = byKey.insert(key, buckets.size());
                buckets.append({key, value, shown, {}});
            }
            buckets[it.value()].rows.append(row);
        }
        // Stable, so buckets that compare equal stay in the order of their first rows.
        std::stable_sort(
            buckets.begin(), buckets.end(),
            [&field](const Bucket& a, const Bucket& b) { return before(field, a, b); });
        for (const Bucket& b : buckets) {
            platform::DataGridGroup g;
            g.level = level;
            g.parent = parent;
            g.field = field.name;
            g.value = b.value;
            g.text = b.text;
            // Each level adds a separator and its key: "Ankara" and below it the number 5 give
            // 0x1f TANKARA 0x1f V5. Equal keys under different parents thus get different paths.
            g.path = (parent >= 0 ? groups[parent].path : QString()) + QChar(0x1f) + b.key;
            g.count = counts::asInt(b.rows.size());
            for (int s : sumFields_) {
                db::Decimal total;
                for (int row : b.rows)
                    total += db::Decimal::fromVariant(table_.valueAt(row, s));
                g.sums.insert(table_.field(s).name.toUpper(), total.toDouble());
                g.exactSums.insert(table_.field(s).name.toUpper(), total);
            }
            const int index = counts::asInt(groups.size());
            // From here on the group is reached by index only: the recursive call appends to the
            // same list, which may move its elements.
            groups.append(g);
            if (parent >= 0)
                groups[parent].groups.append(index);
            if (level + 1 < fields_.size())
                build(level + 1, b.rows, index);
            else
                groups[index].rows = b.rows;
        }
    }

    QVector<platform::DataGridGroup> groups;

private:
    // These are references, so the table and both index lists must outlive the builder.
    const platform::MemTable& table_;
    const QVector<int>& fields_;
    const QVector<int>& sumFields_;
};

} // namespace

namespace datagridgroups {

QVector<platform::DataGridGroup> build(const platform::MemTable& table,
                                       const QStringList& groupFields, const QStringList& sumFields)
{
    QVector<int> fields;
    for (const QString& name : groupFields) {
        const int i = table.fieldIndex(name);
        // A field named twice counts once; a second level on it would only repeat each group
        // inside itself.
        if (i >= 0 && !fields.contains(i))
            fields.append(i);
    }
    QVector<int> sums;
    for (const QString& name : sumFields) {
        const int i = table.fieldIndex(name);
        if (i >= 0)
            sums.append(i);
    }
    // Builder reads the first field at once, so an empty list must not reach it.
    if (fields.isEmpty() || table.recordCount() == 0)
        return {};
    QVector<int> rows(table.recordCount());
    std::iota(rows.begin(), rows.end(), 0);
    Builder builder(table, fields, sums);
    builder.build(0, rows, -1);
    return builder.groups;
}

QVector<int> topGroups(const QVector<platform::DataGridGroup>& groups)
{
    QVector<int> top;
    for (int i = 0; i < groups.size(); ++i) {
        if (groups[i].parent < 0)
            top.append(i);
    }
    return top;
}

QString footerText(const platform::MemTable& table, const QString& field, const QString& format,
                   const db::Decimal& value)
{
    if (table.fieldIndex(field) < 0)
        return QString();
    // A copy, so the table's own field keeps its format and type. As Float, the sum of an integer
    // field also follows the given format by the Float rules.
    platform::MemField f = table.field(field);
    f.displayFormat = format;
    f.type = platform::MemFieldType::Float;
    return f.displayText(value.toVariant());
}

} // namespace datagridgroups
