#pragma once
// The grid's rows when it is grouped: a group row per group (its field, value and number of
// rows), then, while the group is expanded, its subgroups or rows, then its footer with the
// group's sums under the summed columns. Columns are the ones of the table's model, so the
// grid's header, filter row and footer stay as they are. Follows every change of the table
// (filters included) by building the groups again; expanded groups stay expanded.
#include "platform/DataGridGroups.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>
#include <QSet>

namespace platform {

class MemTable;
class MemTableModel;

class GroupedRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Kind { Group, Row, Footer };
    // When group footers show: never, under an expanded group, or under every group.
    enum class Footers { Hidden, WhenExpanded, Always };
    enum Role { KindRole = Qt::UserRole + 100, GroupTextRole, GroupLevelRole, ExpandedRole };

    explicit GroupedRowsModel(MemTableModel* source, QObject* parent = nullptr);

    void setGrouping(const QStringList& fields);
    QStringList grouping() const { return fields_; }
    // Summed fields (upper case) and their formats: the grid's footer sums; a sum shows under
    // its own column unless `columns` (column field -> summed field, upper case) says otherwise.
    void setSums(const QMap<QString, QString>& formats,
                 const QHash<QString, QString>& columns = {});
    void setFooters(Footers footers);
    Footers footers() const { return footers_; }

    const QVector<DataGridGroup>& groups() const { return groups_; }

    // The shown rows.
    Kind kind(int row) const;
    int tableRow(int row) const;           // -1 on a group or footer row
    int groupOf(int row) const;            // the group of a group or footer row, -1 on a table row
    int rowOfTableRow(int tableRow) const; // -1 while a collapsed group hides it
    int rowOfGroup(int group) const;       // -1 while a collapsed group hides it
    int groupOfTableRow(int tableRow) const { return groupOfRow_.value(tableRow, -1); }
    QString groupText(int group) const; // "Cari Ünvanı : ALICI (3)"
    QString footerText(int group, int column) const;
    // Every table row in the order of the groups, the hidden ones too.
    QVector<int> tableRowsInOrder() const;

    bool isExpanded(int group) const;
    void setExpanded(int group, bool expanded);
    void expandAll();
    void collapseAll();
    // Expands the groups above a table row.
    void reveal(int tableRow);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Item
    {
        Kind kind;
        int index; // table row of a Row, group of a Group or Footer
    };
    void beginChange();
    void endChange();
    void rebuild();
    void flatten();
    void addGroup(int group);
    void fillGroupOfRow();
    QModelIndex sourceIndex(int row, int column) const;

    QPointer<MemTableModel> source_;
    QPointer<MemTable> table_;
    QStringList fields_;
    QMap<QString, QString> sums_;
    QHash<QString, QString> sumColumns_;
    Footers footers_ = Footers::WhenExpanded;
    QVector<DataGridGroup> groups_;
    QVector<int> groupOfRow_; // last-level group of each table row
    QSet<QString> expanded_;  // paths of the expanded groups
    QVector<Item> items_;
    QVector<int> shownRow_; // shown row of each table row, -1 when hidden
    bool changing_ = false;
};

} // namespace platform
