/*
 * Presents the groups of a table, the rows of open groups and the footers with sums as one flat
 * list of lines over the table's own model. rebuild computes the groups from the table, and
 * flatten turns them and the set of open paths into the lines on view. A change of the table or of
 * a setting runs both between beginChange and endChange, while opening or closing a group only
 * flattens. Cells of table rows are passed on to the source model; group and footer lines are
 * answered here. The lines may change only inside a model reset.
 */
#include "platform/GroupedRowsModel.h"

#include "db/IntCount.h"
#include "platform/MemTableModel.h"
#include "platform/NumberFormat.h"

#include <QColor>

namespace platform {

GroupedRowsModel::GroupedRowsModel(MemTableModel* source, QObject* parent)
    : QAbstractTableModel(parent), source_(source), table_(source->table())
{
    // The table's model has taken each change by the time these run: it connected first.
    MemTable* t = table_;
    connect(t, &MemTable::fieldsAboutToChange, this, &GroupedRowsModel::beginChange);
    connect(t, &MemTable::fieldsChanged, this, &GroupedRowsModel::endChange);
    connect(t, &MemTable::aboutToReset, this, &GroupedRowsModel::beginChange);
    connect(t, &MemTable::reset, this, &GroupedRowsModel::endChange);
    connect(t, &MemTable::rowAboutToBeInserted, this, &GroupedRowsModel::beginChange);
    connect(t, &MemTable::rowInserted, this, &GroupedRowsModel::endChange);
    connect(t, &MemTable::rowAboutToBeRemoved, this, &GroupedRowsModel::beginChange);
    connect(t, &MemTable::rowRemoved, this, &GroupedRowsModel::endChange);
    // This signal has no partner announcing it, so both halves run here. A full rebuild is needed
    // because a new value can move the row to another group or alter the sums.
    connect(t, &MemTable::rowChanged, this, [this] {
        beginChange();
        endChange();
    });
    // The lists are only cleared, not rebuilt, as the table can no longer be read.
    connect(t, &QObject::destroyed, this, [this] {
        beginResetModel();
        groups_.clear();
        items_.clear();
        groupOfRow_.clear();
        shownRow_.clear();
        endResetModel();
    });
}

void GroupedRowsModel::beginChange()
{
    // Overlapping announcements share one reset: the first opens it and later ones are ignored
    // until endChange.
    if (changing_)
        return;
    changing_ = true;
    beginResetModel();
}

void GroupedRowsModel::endChange()
{
    // An end without an open reset makes its own. When two changes are nested, the inner end
    // closes the shared reset, and the outer end comes here and runs a second, complete one.
    if (!changing_)
        beginResetModel();
    changing_ = false;
    // Must come before the reset ends, because views read the model again at that moment.
    rebuild();
    endResetModel();
}

void GroupedRowsModel::setGrouping(const QStringList& fields)
{
    beginChange();
    fields_ = fields;
    // A path holds values but no field names, so an old one could open an unrelated group of the
    // new fields.
    expanded_.clear();
    endChange();
}

// formats maps a summed field to its footer format; columns maps a shown field to the field whose
// sum stands under it. footerText looks up shown fields in upper case, so the keys of columns must
// be in upper case, and its values must be spelled like the keys of formats.
void GroupedRowsModel::setSums(const QMap<QString, QString>& formats,
                               const QHash<QString, QString>& columns)
{
    beginChange();
    sums_ = formats;
    sumColumns_ = columns;
    endChange();
}

void GroupedRowsModel::setFooters(Footers footers)
{
    beginChange();
    footers_ = footers;
    endChange();
}

void GroupedRowsModel::rebuild()
{
    groups_.clear();
    if (table_ && source_)
        groups_ = datagridgroups::build(*table_, fields_, sums_.keys());
    fillGroupOfRow();
    flatten();
}

// Only groups of the last level list rows, so each row is given its innermost group. Rows in no
// group, as when nothing is grouped, keep -1.
void GroupedRowsModel::fillGroupOfRow()
{
    groupOfRow_.fill(-1, table_ ? table_->recordCount() : 0);
    for (int g = 0; g < groups_.size(); ++g) {
        for (int row : groups_[g].rows)
            groupOfRow_[row] = g;
    }
}

void GroupedRowsModel::flatten()
{
    items_.clear();
    for (int g : datagridgroups::topGroups(groups_))
        addGroup(g);
    // The inverse of the lines: where a table row is on view, or -1 while a group around it is
    // closed. Its size comes from groupOfRow_, which must therefore be filled first.
    shownRow_.fill(-1, groupOfRow_.size());
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i].kind == Kind::Row)
            shownRow_[items_[i].index] = i;
    }
}

// A closed group adds its own line and, with Footers::Always, a footer. An open last-level group
// of 3 rows with sums and Footers::WhenExpanded adds 5 lines: the group, 3 rows and the footer.
// Subgroups of a closed group are not visited, but their paths stay in expanded_, so they come
// back open with it.
void GroupedRowsModel::addGroup(int group)
{
    const DataGridGroup& g = groups_[group];
    items_.append({Kind::Group, group});
    const bool open = expanded_.contains(g.path);
    if (open) {
        for (int sub : g.groups)
            addGroup(sub);
        for (int row : g.rows)
            items_.append({Kind::Row, row});
    }
    if (!sums_.isEmpty() &&
        (footers_ == Footers::Always || (footers_ == Footers::WhenExpanded && open)))
        items_.append({Kind::Footer, group});
}

GroupedRowsModel::Kind GroupedRowsModel::kind(int row) const
{
    return items_.value(row, {Kind::Row, -1}).kind;
}

int GroupedRowsModel::tableRow(int row) const
{
    // A row out of range reads as a group here and as a table row in groupOf, so that both answer
    // -1.
    const Item item = items_.value(row, {Kind::Group, -1});
    return item.kind == Kind::Row ? item.index : -1;
}

int GroupedRowsModel::groupOf(int row) const
{
    const Item item = items_.value(row, {Kind::Row, -1});
    return item.kind == Kind::Row ? -1 : item.index;
}

int GroupedRowsModel::rowOfTableRow(int tableRow) const
{
    return shownRow_.value(tableRow, -1);
}

// Gives -1 also for an existing group that is out of view because one around it is closed.
int GroupedRowsModel::rowOfGroup(int group) const
{
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i].kind == Kind::Group && items_[i].index == group)
            return i;
    }
    return -1;
}

// Builds a caption such as "City : Ankara (12)", where the count includes the rows of all
// subgroups.
QString GroupedRowsModel::groupText(int group) const
{
    if (group < 0 || group >= groups_.size() || !table_)
        return QString();
    const DataGridGroup& g = groups_[group];
    return table_->field(g.field).caption() + QStringLiteral(" : ") + g.text +
           QStringLiteral(" (") + formatNumber(g.count, QStringLiteral(",0")) + QLatin1Char(')');
}

QString GroupedRowsModel::footerText(int group, int column) const
{
    if (group < 0 || group >= groups_.size() || !table_ || !source_)
        return QString();
    const int field = source_->fieldOfColumn(column);
    if (field < 0)
        return QString();
    const QString shownField = table_->field(field).name.toUpper();
    // A column can show one field and carry the sum of another: if TITLE is mapped to AMOUNT, the
    // sum of AMOUNT stands under TITLE. An unmapped column stands for its own field.
    const QString name = sumColumns_.value(shownField, shownField);
    auto it = sums_.constFind(name);
    if (it == sums_.constEnd())
        return QString();
    return datagridgroups::footerText(*table_, name, it.value(), groups_[group].exactSum(name));
}

// Includes the rows of closed groups, since it reads the groups and not the lines on view.
QVector<int> GroupedRowsModel::tableRowsInOrder() const
{
    QVector<int> rows;
    for (const DataGridGroup& g : groups_)
        rows += g.rows; // groups are listed parents first, so leaves come in shown order
    return rows;
}

bool GroupedRowsModel::isExpanded(int group) const
{
    return group >= 0 && group < groups_.size() && expanded_.contains(groups_[group].path);
}

void GroupedRowsModel::setExpanded(int group, bool expanded)
{
    // Asking for the state a group already has causes no reset, which would cost the views their
    // selection.
    if (group < 0 || group >= groups_.size() || isExpanded(group) == expanded)
        return;
    beginResetModel();
    if (expanded)
        expanded_.insert(groups_[group].path);
    else
        expanded_.remove(groups_[group].path);
    // The groups themselves are unchanged, so only the lines are made again.
    flatten();
    endResetModel();
}

void GroupedRowsModel::expandAll()
{
    beginResetModel();
    for (const DataGridGroup& g : groups_)
        expanded_.insert(g.path);
    flatten();
    endResetModel();
}

void GroupedRowsModel::collapseAll()
{
    beginResetModel();
    expanded_.clear();
    flatten();
    endResetModel();
}

// Walks from the row's innermost group up to the first level and opens each closed one. The reset
// starts at the first closed group found, so a row already on view, or one in no group, causes
// none.
void GroupedRowsModel::reveal(int tableRow)
{
    int group = groupOfRow_.value(tableRow, -1);
    bool changed = false;
    for (; group >= 0; group = groups_[group].parent) {
        if (!expanded_.contains(groups_[group].path)) {
            if (!changed)
                beginResetModel();
            changed = true;
            expanded_.insert(groups_[group].path);
        }
    }
    if (changed) {
        flatten();
        endResetModel();
    }
}

int GroupedRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : counts::asInt(items_.size());
}

int GroupedRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !source_ ? 0 : source_->columnCount();
}

// Invalid for group and footer lines; setData relies on this to refuse them.
QModelIndex GroupedRowsModel::sourceIndex(int row, int column) const
{
    const int r = tableRow(row);
    return r >= 0 && source_ ? source_->index(r, column) : QModelIndex();
}

QVariant GroupedRowsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const Item& item = items_[index.row()];
    // Answered before the rows are passed on, so that table rows report their kind too.
    if (role == KindRole)
        return int(item.kind);
    if (item.kind == Kind::Row)
        return source_ ? source_->data(sourceIndex(index.row(), index.column()), role) : QVariant();
    switch (role) {
    case GroupTextRole:
        return groupText(item.index);
    case GroupLevelRole:
        return groups_[item.index].level;
    case ExpandedRole:
        return isExpanded(item.index);
    case Qt::DisplayRole:
        // A group line has no text in its cells; its caption is given through GroupTextRole.
        return item.kind == Kind::Footer ? footerText(item.index, index.column()) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        return item.kind == Kind::Footer ? QColor(0xEE, 0xEE, 0xEE) : QColor(0xE4, 0xE8, 0xF0);
    default:
        return QVariant();
    }
}

QVariant GroupedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return source_ ? source_->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags GroupedRowsModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    if (items_[index.row()].kind == Kind::Row && source_)
        return source_->flags(sourceIndex(index.row(), index.column()));
    // Group and footer lines can be selected but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool GroupedRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QModelIndex source = checkIndex(index, CheckIndexOption::IndexIsValid)
                                   ? sourceIndex(index.row(), index.column())
                                   : QModelIndex();
    // If the table reports the stored value as a row change, the groups are rebuilt during this
    // call, so the caller's index may no longer point to the same row afterwards.
    return source.isValid() && source_->setData(source, value, role);
}

} // namespace platform
