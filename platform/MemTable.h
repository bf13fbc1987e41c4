#pragma once
// An in-memory table of typed fields and rows with a current-row cursor, the
// editing states of a dataset, sorting, filtering, locating and sums. Document
// lines and analysis results live in it; grids show it through MemTableModel.
#include "db/Decimal.h"
#include "db/IntCount.h"
#include "platform/MemField.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace platform {

class MemTable;

// Read access to one row (stored or being edited), for filters and calculated fields.
class MemRecord
{
public:
    MemRecord(const MemTable& table, const QVector<QVariant>& values)
        : table_(table), values_(values)
    {
    }
    QVariant value(const QString& fieldName) const;
    QVariant value(int field) const;
    bool isNull(const QString& fieldName) const { return value(fieldName).isNull(); }

private:
    const MemTable& table_;
    const QVector<QVariant>& values_;
};

struct MemSortKey
{
    QString field;
    bool descending = false;
};

class MemTable : public QObject
{
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    using Filter = std::function<bool(const MemRecord&)>;

    explicit MemTable(QObject* parent = nullptr);

    // Fields. Adding or removing a field keeps the rows (new cells are null).
    MemField& addField(const QString& name, MemFieldType type, int size = 0);
    MemField& addCalculatedField(const QString& name, MemFieldType type,
                                 std::function<QVariant(const MemRecord&)> calculate);
    void clearFields();
    int fieldCount() const { return counts::asInt(fields_.size()); }
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when missing
    const MemField& field(int index) const { return fields_.at(index); }
    const MemField& field(const QString& name) const;
    void setFieldLabel(const QString& name, const QString& label);
    void setFieldVisible(const QString& name, bool visible);
    void setFieldDisplayWidth(const QString& name, int width);

    // Rows that pass the filter, in the current order.
    int recordCount() const { return counts::asInt(view_.size()); }
    bool isEmpty() const { return view_.isEmpty(); }
    int totalRecordCount() const { return counts::asInt(rows_.size()); }

    // Cursor over the visible rows. eof()/bof() are set by a move past either end.
    int recNo() const { return pos_; } // -1 when empty
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int row);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    // Editing. setValue needs Edit or Insert; post() stores, cancel() drops.
    State state() const { return state_; }
    void edit();
    void insert(); // before the current row
    void append(); // after the last row
    void post();
    void cancel();
    void remove(); // the current row; cancels an insert in progress

    // Values of the current row (the edit buffer while editing).
    QVariant value(const QString& fieldName) const;
    bool isNull(const QString& fieldName) const { return value(fieldName).isNull(); }
    void setValue(const QString& fieldName, const QVariant& value);
    QString displayText(const QString& fieldName) const;

    // Values of any visible row without moving the cursor.
    QVariant valueAt(int row, int field) const;
    QString displayTextAt(int row, int field) const;

    void sortBy(const QVector<MemSortKey>& keys);
    void sortBy(const QStringList& fieldNames);
    QVector<MemSortKey> sortKeys() const { return sortKeys_; }

    void setFilter(Filter filter);
    void clearFilter() { setFilter(nullptr); }
    bool isFiltered() const { return bool(filter_); }

    // Moves to the first visible row whose fields equal the values.
    bool locate(const QStringList& fieldNames, const QVariantList& values, int options = 0);
    bool locate(const QString& fieldName, const QVariant& value, int options = 0);

    // Sum over the visible rows, accumulated in ten-thousandths; nulls count as 0.
    double sum(const QString& fieldName) const;
    // The exact sum of the field's values, each taken at four decimals.
    db::Decimal decimalSum(const QString& fieldName) const;

    void emptyTable();
    // Appends many rows in one step (values in field order; calculated fields are
    // skipped), for loading a result set: one reset instead of one insert per row.
    void appendRows(const QVector<QVariantList>& rows);

signals:
    void fieldsAboutToChange();
    void fieldsChanged();
    void aboutToReset();
    void reset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged(MemTable::State state);

private:
    using Row = QVector<QVariant>;

    int requireField(const QString& name) const;
    QVariant valueOf(const Row& row, int field) const;
    int compareRows(const Row& a, const Row& b) const;
    bool passes(const Row& row) const;
    int sortRows(int track);
    int sortedPlace(const Row& row, int without) const;
    bool fitsAt(const Row& row, int stored) const;
    int insertStored(int at, const Row& row);
    void removeStored(int stored);
    QVector<int> visibleRows() const;
    void resetView(int storedRow);
    void setState(State state);
    void changeField(const QString& name, const std::function<void(MemField&)>& change);
    void checkBrowse();

    QVector<MemField> fields_;
    QVector<Row> rows_;
    QVector<int> view_; // indexes into rows_ of the visible rows
    QVector<MemSortKey> sortKeys_;
    Filter filter_;
    int pos_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    State state_ = State::Browse;
    Row buffer_;
    int insertAt_ = -1; // stored index the inserted row goes before
};

} // namespace platform
