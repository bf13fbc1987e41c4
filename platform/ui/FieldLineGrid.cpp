/*
 * Lets a window work with its line grid by column id, going through the field name that LineColumn
 * gives each id: columnOfId() finds the description, then the table or the model finds the field
 * by that name. Model column indexes shift as fields are shown or hidden, so they are looked up on
 * each call and not kept. Methods that read the table test it first and fall back to an empty, -1
 * or hidden answer once it is gone.
 */
#include "platform/ui/FieldLineGrid.h"

#include "platform/MemTableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <utility>

namespace platform {

FieldLineGridCore::FieldLineGridCore(const QVector<LineColumn>& columns, QTableView* view,
                                     MemTableModel* model)
    : view_(view), model_(model), columns_(columns)
{
    setParent(view_);
}

int FieldLineGridCore::rowCount() const
{
    return model_->rowCount();
}

void FieldLineGridCore::fitWidths(int otherWidth)
{
    QHeaderView* header = view_->horizontalHeader();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const LineColumn* column = columnOfId(idAt(c));
        header->resizeSection(c, column && column->width > 0 ? column->width : otherWidth);
    }
}

MemTable* FieldLineGridCore::table() const
{
    return model_->table();
}

// The pointer leads into columns_, which is filled only by the constructor, so it stays good as
// long as this object does.
const LineColumn* FieldLineGridCore::columnOfId(int id) const
{
    for (const LineColumn& c : columns_)
        if (c.id == id)
            return &c;
    return nullptr;
}

int FieldLineGridCore::indexOfId(int id) const
{
    const LineColumn* c = columnOfId(id);
    return c ? model_->columnOfField(c->field) : -1;
}

int FieldLineGridCore::idAt(int index) const
{
    const int field = model_->fieldOfColumn(index);
    if (!table() || field < 0)
        return -1;
    const QString name = table()->field(field).name;
    // Names match without regard to case and the first match wins: of two descriptions of one
    // field, the first one's id is reported.
    for (const LineColumn& c : columns_)
        if (c.field.compare(name, Qt::CaseInsensitive) == 0)
            return c.id;
    return -1;
}

QString FieldLineGridCore::captionOfId(int id) const
{
    const LineColumn* c = columnOfId(id);
    if (!c || !table() || table()->fieldIndex(c->field) < 0)
        return QString();
    return table()->field(c->field).caption();
}

// Reads the table and not the model's columns, so a hidden field still gives its text.
QString FieldLineGridCore::textOfId(int row, int id) const
{
    const LineColumn* c = columnOfId(id);
    if (!c || !table() || row < 0 || row >= table()->recordCount())
        return QString();
    const int field = table()->fieldIndex(c->field);
    return field < 0 ? QString() : table()->displayTextAt(row, field);
}

void FieldLineGridCore::setHiddenId(int id, bool hidden)
{
    const LineColumn* c = columnOfId(id);
    if (c && table())
        table()->setFieldVisible(c->field, !hidden);
}

// What cannot be shown counts as hidden: an unknown id, a table that is gone, a field the table
// lacks.
bool FieldLineGridCore::isHiddenId(int id) const
{
    const LineColumn* c = columnOfId(id);
    return !c || !table() || table()->fieldIndex(c->field) < 0 || !table()->field(c->field).visible;
}

void FieldLineGridCore::setCurrentId(int row, int id)
{
    const int column = indexOfId(id);
    if (column >= 0 && row >= 0 && row < model_->rowCount())
        view_->setCurrentIndex(model_->index(row, column));
}

int FieldLineGridCore::currentIndex() const
{
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void FieldLineGridCore::onEnteredId(std::function<void(int row, int id)> entered)
{
    // Bound to the selection model the view has now. QTableView::setModel() puts a new one in its
    // place, so call this after the view has its model.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, entered = std::move(entered)](const QModelIndex& current) {
                const int id = current.isValid() ? idAt(current.column()) : -1;
                if (id >= 0)
                    entered(current.row(), id);
            });
}

} // namespace platform
