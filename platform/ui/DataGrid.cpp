#include "platform/ui/DataGrid.h"

#include "platform/MemTableModel.h"
#include "platform/TurkishText.h"
#include "platform/ui/DataGridGroupBox.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/GridKeys.h"
#include "platform/ui/NumberEditing.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <numeric>
#include <utility>

using platform::GroupedRowsModel;
using platform::MemField;
using platform::MemFieldType;
using platform::MemRecord;
using platform::MemTable;
using platform::MemTableModel;
using platform::NumberInputRole;
using platform::numberRuleOf;
using platform::TextLengthRole;

// The table view of the grid: row activation, Escape, the empty text and the
// incremental search by the Turkish case rules.
class DataGridView : public QTableView
{
public:
    explicit DataGridView(DataGrid* grid) : QTableView(grid), grid_(grid) {}

    QString emptyText;
    bool readOnly = true;
    // The typed value of a cell is being handed to the model (the window may move the table's
    // cursor meanwhile).
    bool isCommitting() const { return committing_; }

    void keyboardSearch(const QString& search) override
    {
        // The typed prefix grows while keys come quickly, as the base class keeps it.
        if (searchTimer_.isValid() && searchTimer_.elapsed() < 1000)
            typed_ += search;
        else
            typed_ = search;
        searchTimer_.start();
        if (!grid_->searchIncremental(typed_))
            typed_ = search;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (onGroupRow()) {
            const int row = currentIndex().row();
            switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                grid_->toggleGroupAt(row);
                return;
            case Qt::Key_Right:
            case Qt::Key_Plus:
                grid_->setGroupOpenAt(row, true);
                return;
            case Qt::Key_Left:
            case Qt::Key_Minus:
                grid_->setGroupOpenAt(row, false);
                return;
            default:
                break;
            }
        }
        if (readOnly && enter && currentIndex().isValid()) {
            grid_->activateShownRow(currentIndex().row());
            return;
        }
        // A grid that is typed into moves on as every such grid does.
        if (!readOnly && gridkeys::movesOn(event) && state() != EditingState) {
            event->accept();
            moveOn();
            return;
        }
        // Esc is the window's: a list dialog that picks a row listens to the grid, any other
        // window gets the key and closes as it does from any of its controls.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            if (grid_->isSignalConnected(QMetaMethod::fromSignal(&DataGrid::escapePressed)))
                emit grid_->escapePressed();
            else
                event->ignore();
            return;
        }
        QTableView::keyPressEvent(event);
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        const bool opened = QTableView::edit(index, trigger, event);
        if (opened)
            edited_.opened(index);
        return opened;
    }

    void commitData(QWidget* editor) override
    {
        const bool was = std::exchange(committing_, true);
        QTableView::commitData(editor);
        committing_ = was;
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        const bool movesOn = !readOnly && edited_.movesOnAfter(this, hint);
        QTableView::closeEditor(editor, gridkeys::EditedCell::closingHint(hint));
        if (movesOn)
            moveOn();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        QTableView::mousePressEvent(event);
        // The sign before a group's text opens and closes it.
        const QModelIndex at = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && isGroupRow(at.row()) &&
            event->position().x() < signRect(at.row()).right() + 4)
            grid_->toggleGroupAt(at.row());
    }

    void paintEvent(QPaintEvent* event) override
    {
        QTableView::paintEvent(event);
        if (model() && model()->rowCount() == 0 && !emptyText.isEmpty()) {
            QPainter p(viewport());
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
                       emptyText);
        }
        paintGroupRows();
    }

private:
    void moveOn()
    {
        if (!gridkeys::moveToNextEditableCell(this))
            QWidget::focusNextPrevChild(true);
    }

    gridkeys::EditedCell edited_;
    bool committing_ = false;

    bool isGroupRow(int row) const
    {
        return row >= 0 && grid_->grouped_ && grid_->grouped_->groupOf(row) >= 0 &&
               grid_->grouped_->kind(row) == GroupedRowsModel::Kind::Group;
    }
    bool onGroupRow() const { return currentIndex().isValid() && isGroupRow(currentIndex().row()); }

    QRect signRect(int row) const
    {
        const int level = model()->index(row, 0).data(GroupedRowsModel::GroupLevelRole).toInt();
        const int size = qMin(rowHeight(row) - 6, 11);
        return QRect(4 + level * 16, rowViewportPosition(row) + (rowHeight(row) - size) / 2, size,
                     size);
    }

    // A group row reads across the whole width: its sign, field, value and number of rows.
    void paintGroupRows()
    {
        if (!grid_->grouped_ || model()->rowCount() == 0)
            return;
        QPainter p(viewport());
        const int first = qMax(0, rowAt(0));
        int last = rowAt(viewport()->height() - 1);
        if (last < 0)
            last = model()->rowCount() - 1;
        for (int row = first; row <= last; ++row) {
            if (!isGroupRow(row) || isRowHidden(row))
                continue;
            const QModelIndex index = model()->index(row, 0);
            const QRect band(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
            const bool current = currentIndex().row() == row;
            p.fillRect(band, current ? palette().highlight()
                                     : index.data(Qt::BackgroundRole).value<QColor>());
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(band.bottomLeft(), band.bottomRight());
            const QRect sign = signRect(row);
            p.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::Text));
            p.drawRect(sign);
            const QPoint c = sign.center();
            p.drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
            if (!index.data(GroupedRowsModel::ExpandedRole).toBool())
                p.drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            p.drawText(band.adjusted(sign.right() + 6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       index.data(GroupedRowsModel::GroupTextRole).toString());
        }
    }

    DataGrid* grid_;
    QString typed_;
    QElapsedTimer searchTimer_;
};

// A row of widgets lined up under the header's sections: the filter boxes above the rows
// and the total labels below them.
class ColumnStrip : public QWidget
{
public:
    ColumnStrip(QTableView* view, QWidget* parent) : QWidget(parent), view_(view)
    {
        setFixedHeight(QLineEdit().sizeHint().height());
        QHeaderView* header = view->horizontalHeader();
        connect(header, &QHeaderView::sectionResized, this, &ColumnStrip::place);
        connect(header, &QHeaderView::sectionMoved, this, &ColumnStrip::place);
        connect(header, &QHeaderView::geometriesChanged, this, &ColumnStrip::place);
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnStrip::place);
    }

    void setCells(const QVector<QWidget*>& cells)
    {
        qDeleteAll(cells_);
        cells_ = cells;
        for (QWidget* w : cells_) {
            if (w) {
                w->setParent(this);
                w->show();
            }
        }
        place();
    }
    QWidget* cell(int column) const { return cells_.value(column); }

    void place()
    {
        QHeaderView* header = view_->horizontalHeader();
        // The strip and the view are siblings under the grid.
        const int offset = view_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
        for (int column = 0; column < cells_.size(); ++column) {
            QWidget* w = cells_[column];
            if (!w)
                continue;
            const bool shown = !header->isSectionHidden(column);
            w->setVisible(shown);
            if (shown)
                w->setGeometry(offset + header->sectionViewportPosition(column), 0,
                               header->sectionSize(column), height());
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void showEvent(QShowEvent*) override { place(); }

private:
    QTableView* view_;
    QVector<QWidget*> cells_;
};

namespace {

// Column colours, number cells (the model's NumberInputRole) that take only a number, and date
// cells typed as every date box is.
class HighlightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QHash<int, QColor> colours; // by model column

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (const auto rule = numberRuleOf(index.data(NumberInputRole)))
            numbercell::prepareEditor(editor, *rule);
        else if (auto* line = qobject_cast<QLineEdit*>(editor);
                 line && index.data(TextLengthRole).toInt() > 0)
            line->setMaxLength(index.data(TextLengthRole).toInt());
        else if (auto* date = qobject_cast<QDateEdit*>(editor))
            // The date boxes' form, whatever the machine's: the whole typed date is then read by
            // the date boxes' one reading (DateBox.h).
            date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (numberRuleOf(index.data(NumberInputRole)))
            numbercell::setEditorData(editor, index);
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (numberRuleOf(index.data(NumberInputRole)))
            numbercell::setModelData(editor, model, index);
        else if (auto* date = qobject_cast<QDateEdit*>(editor); date && typedDateRefused(date))
            tellRefusedDate(date); // the cell keeps what it held, an empty one stays empty
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // The date box's words beside the cell, said again once the editor has closed and the grid
    // has the focus back: the tip the box showed goes with the box.
    void tellRefusedDate(QDateEdit* editor) const
    {
        auto* view = qobject_cast<QWidget*>(parent());
        const QPoint at = editor->mapToGlobal(QPoint(0, editor->height()));
        QTimer::singleShot(0, view, [view, at] {
            QToolTip::showText(at, QString::fromUtf8(kIncompleteDateText), view);
        });
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        auto it = colours.constFind(index.column());
        if (it != colours.constEnd())
            option->backgroundBrush = it.value();
    }
};

QString key(const QString& field)
{
    return field.toUpper();
}

} // namespace

DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    view_ = new DataGridView(this);
    view_->setObjectName(QStringLiteral("DataGridView"));
    view_->setItemDelegate(new HighlightDelegate(view_));
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->hide();
    filterStrip_ = new ColumnStrip(view_, this);
    filterStrip_->setObjectName(QStringLiteral("FilterRow"));
    filterStrip_->hide();
    footerStrip_ = new ColumnStrip(view_, this);
    footerStrip_->setObjectName(QStringLiteral("Footer"));
    footerStrip_->hide();
    groupBox_ = new DataGridGroupBox(this);
    groupBox_->hide();
    connect(groupBox_, &DataGridGroupBox::removeRequested, this, [this](const QString& field) {
        QStringList fields = groupFields_;
        fields.removeAll(field);
        groupBy(fields);
    });
    // A column title dropped on the grouping box groups by that column.
    view_->horizontalHeader()->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupBox_);
    layout->addWidget(filterStrip_);
    layout->addWidget(view_, 1);
    layout->addWidget(footerStrip_);

    filterShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    filterShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(filterShortcut_, &QShortcut::activated, this, &DataGrid::toggleFilterRow);
    groupShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    groupShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(groupShortcut_, &QShortcut::activated, this, &DataGrid::toggleGroupBox);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        if (grouped_ && grouped_->groupOf(index.row()) >= 0) {
            if (grouped_->kind(index.row()) == GroupedRowsModel::Kind::Group)
                toggleGroupAt(index.row());
        } else if (view_->readOnly) {
            activateShownRow(index.row());
        }
    });
    setReadOnly(true);
}

DataGrid::~DataGrid() = default;

QTableView* DataGrid::view() const
{
    return view_;
}

void DataGrid::setTable(MemTable* table)
{
    if (model_) {
        showModel(nullptr);
        delete grouped_;
        grouped_ = nullptr;
        delete model_;
        model_ = nullptr;
    }
    if (table_)
        disconnect(table_, nullptr, this, nullptr);
    table_ = table;
    if (!table_)
        return;
    model_ = new MemTableModel(table_, this);
    showModel(model_);
    connect(table_, &MemTable::currentChanged, this, &DataGrid::syncCurrentFromTable);
    // The header forgets hidden, moved and resized sections when the model resets.
    connect(table_, &MemTable::aboutToReset, this, [this] { kept_ = columnLayout(); });
    connect(table_, &MemTable::reset, this, [this] {
        restoreLayout(kept_);
        refreshFooter();
    });
    connect(table_, &MemTable::rowInserted, this, &DataGrid::refreshFooter);
    connect(table_, &MemTable::rowRemoved, this, &DataGrid::refreshFooter);
    connect(table_, &MemTable::rowChanged, this, &DataGrid::refreshFooter);
    connect(table_, &MemTable::fieldsChanged, this, &DataGrid::rebuildStrips);
    rebuildStrips();
    if (!designedTaken_)
        markDesignedLayout();
    // A grouping of the table before keeps the fields this one has.
    groupFields_.erase(
        std::remove_if(groupFields_.begin(), groupFields_.end(),
                       [this](const QString& f) { return table_->fieldIndex(f) < 0; }),
        groupFields_.end());
    if (!groupFields_.isEmpty())
        applyGrouping();
    syncCurrentFromTable(table_->recNo());
}

void DataGrid::showModel(QAbstractItemModel* model)
{
    // The selection model of the rows shown before goes with them, so it cannot move the
    // table's cursor any more.
    QItemSelectionModel* old = view_->selectionModel();
    view_->setModel(model);
    if (old && old != view_->selectionModel()) {
        disconnect(old, nullptr, this, nullptr);
        old->deleteLater();
    }
    if (!model)
        return;
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || !current.isValid())
                    return;
                const int row = tableRowOfShown(current.row());
                if (row < 0)
                    return; // a group or its footer: the cursor stays
                syncing_ = true;
                table_->moveTo(row);
                syncing_ = false;
                emit currentRowChanged(row);
            });
}

int DataGrid::logicalColumn(const QString& field) const
{
    return model_ ? model_->columnOfField(field) : -1;
}

void DataGrid::setColumnId(const QString& field, const QString& id)
{
    columnIds_.insert(key(field), id);
}

QString DataGrid::columnId(const QString& field) const
{
    return columnIds_.value(key(field), field);
}

QString DataGrid::fieldOfColumnId(const QString& id) const
{
    if (!model_)
        return QString();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString field = table_->field(model_->fieldOfColumn(c)).name;
        if (columnId(field).compare(id, Qt::CaseInsensitive) == 0)
            return field;
    }
    return QString();
}

void DataGrid::setColumnVisible(const QString& field, bool visible)
{
    const int c = logicalColumn(field);
    if (c >= 0)
        view_->setColumnHidden(c, !visible);
    filterStrip_->place();
    footerStrip_->place();
}

bool DataGrid::isColumnVisible(const QString& field) const
{
    const int c = logicalColumn(field);
    return c >= 0 && !view_->isColumnHidden(c);
}

void DataGrid::setColumnWidth(const QString& field, int width)
{
    const int c = logicalColumn(field);
    if (c >= 0)
        view_->horizontalHeader()->resizeSection(c, width);
}

int DataGrid::columnWidth(const QString& field) const
{
    const int c = logicalColumn(field);
    return c >= 0 ? view_->horizontalHeader()->sectionSize(c) : 0;
}

void DataGrid::setColumnIndex(const QString& field, int index)
{
    const int c = logicalColumn(field);
    QHeaderView* header = view_->horizontalHeader();
    if (c < 0 || index < 0 || index >= header->count())
        return;
    header->moveSection(header->visualIndex(c), index);
}

int DataGrid::columnIndex(const QString& field) const
{
    const int c = logicalColumn(field);
    return c >= 0 ? view_->horizontalHeader()->visualIndex(c) : -1;
}

void DataGrid::setColumnHighlight(const QString& field, const QColor& color)
{
    highlights_.insert(key(field), color);
    auto* delegate = static_cast<HighlightDelegate*>(view_->itemDelegate());
    const int c = logicalColumn(field);
    if (c >= 0)
        delegate->colours.insert(c, color);
    view_->viewport()->update();
}

QStringList DataGrid::fieldsInViewOrder() const
{
    QStringList fields;
    if (!model_)
        return fields;
    QHeaderView* header = view_->horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        fields << table_->field(model_->fieldOfColumn(header->logicalIndex(v))).name;
    return fields;
}

QVector<DataGrid::ColumnLayout> DataGrid::columnLayout() const
{
    QVector<ColumnLayout> layouts;
    if (!model_)
        return layouts;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString field = table_->field(model_->fieldOfColumn(c)).name;
        ColumnLayout l;
        l.id = columnId(field);
        l.visible = isColumnVisible(field);
        l.width = columnWidth(field);
        l.index = columnIndex(field);
        layouts.append(l);
    }
    return layouts;
}

bool DataGrid::applyColumnLayout(const ColumnLayout& layout)
{
    const QString field = fieldOfColumnId(layout.id);
    if (field.isEmpty())
        return false;
    setColumnVisible(field, layout.visible);
    setColumnIndex(field, layout.index);
    setColumnWidth(field, layout.width);
    return true;
}

void DataGrid::markDesignedLayout()
{
    designed_ = columnLayout();
    designedTaken_ = model_ != nullptr;
}

void DataGrid::resetColumnLayout()
{
    restoreLayout(designed_);
}

void DataGrid::restoreLayout(const QVector<ColumnLayout>& layouts)
{
    // Positions are applied from the first so earlier moves do not disturb later ones.
    QVector<ColumnLayout> byIndex = layouts;
    std::sort(byIndex.begin(), byIndex.end(),
              [](const ColumnLayout& a, const ColumnLayout& b) { return a.index < b.index; });
    for (const ColumnLayout& l : byIndex)
        applyColumnLayout(l);
}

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
        filterTexts_.remove(key(field));
    else
        filterTexts_.insert(key(field), text);
    applyFilters();
}

QString DataGrid::columnFilterText(const QString& field) const
{
    return filterTexts_.value(key(field));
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

void DataGrid::addFooterSum(const QString& field, const QString& format, const QString& shownUnder)
{
    footerFormats_.insert(key(field), format);
    if (!shownUnder.isEmpty())
        footerColumns_.insert(key(shownUnder), key(field));
    rebuildStrips();
    if (grouped_)
        grouped_->setSums(groupSumFormats(), footerColumns_);
}

void DataGrid::setGroupFooterFormat(const QString& field, const QString& format)
{
    if (format.isEmpty())
        groupFooterFormats_.remove(key(field));
    else
        groupFooterFormats_.insert(key(field), format);
    if (grouped_)
        grouped_->setSums(groupSumFormats(), footerColumns_);
}

QMap<QString, QString> DataGrid::groupSumFormats() const
{
    QMap<QString, QString> formats = footerFormats_;
    for (auto it = groupFooterFormats_.cbegin(); it != groupFooterFormats_.cend(); ++it) {
        if (formats.contains(it.key()))
            formats.insert(it.key(), it.value());
    }
    return formats;
}

QString DataGrid::footerFieldUnder(const QString& columnField) const
{
    const QString summed = footerColumns_.value(key(columnField), key(columnField));
    return footerFormats_.contains(summed) ? summed : QString();
}

double DataGrid::footerSum(const QString& field) const
{
    return table_ && table_->fieldIndex(field) >= 0 ? table_->sum(field) : 0;
}

QString DataGrid::footerText(const QString& field) const
{
    if (!table_ || !footerFormats_.contains(key(field)))
        return QString();
    MemField f = table_->field(field);
    f.displayFormat = footerFormats_.value(key(field));
    f.type = MemFieldType::Float;
    // The exact sum, shown by the one formatter: no digit of a large total is lost.
    return f.displayText(table_->decimalSum(field).toVariant());
}

void DataGrid::rebuildStrips()
{
    if (!model_)
        return;
    QVector<QWidget*> filters;
    QVector<QWidget*> footers;
    auto* delegate = static_cast<HighlightDelegate*>(view_->itemDelegate());
    delegate->colours.clear();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString field = table_->field(model_->fieldOfColumn(c)).name;
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("Filter") + field);
        edit->setText(filterTexts_.value(key(field)));
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (text.isEmpty())
                filterTexts_.remove(key(field));
            else
                filterTexts_.insert(key(field), text);
            applyFilters();
        });
        filters.append(edit);
        QLabel* label = nullptr;
        if (!footerFieldUnder(field).isEmpty()) {
            label = new QLabel;
            label->setObjectName(QStringLiteral("Footer") + field);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
        }
        footers.append(label);
        auto h = highlights_.constFind(key(field));
        if (h != highlights_.constEnd())
            delegate->colours.insert(c, h.value());
    }
    filterStrip_->setCells(filters);
    footerStrip_->setCells(footers);
    footerStrip_->setVisible(!footerFormats_.isEmpty());
    refreshFooter();
}

void DataGrid::refreshFooter()
{
    if (!model_)
        return;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (auto* label = qobject_cast<QLabel*>(footerStrip_->cell(c)))
            label->setText(
                footerText(footerFieldUnder(table_->field(model_->fieldOfColumn(c)).name)));
    }
    view_->viewport()->update();
    emit totalsChanged();
}

void DataGrid::setEmptyText(const QString& text)
{
    view_->emptyText = text;
    view_->viewport()->update();
}

QString DataGrid::emptyText() const
{
    return view_->emptyText;
}

void DataGrid::setReadOnly(bool readOnly)
{
    view_->readOnly = readOnly;
    if (readOnly) {
        view_->setSelectionBehavior(QAbstractItemView::SelectRows);
        view_->setSelectionMode(QAbstractItemView::SingleSelection);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        view_->setSelectionBehavior(QAbstractItemView::SelectItems);
        view_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    }
    if (model_)
        model_->setEditable(!readOnly);
}

int DataGrid::currentRow() const
{
    const QModelIndex index = view_->currentIndex();
    return index.isValid() ? tableRowOfShown(index.row()) : -1;
}

int DataGrid::currentColumn() const
{
    int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : 0;
    QHeaderView* header = view_->horizontalHeader();
    if (view_->isColumnHidden(column)) {
        for (int v = 0; v < header->count(); ++v) {
            if (!header->isSectionHidden(header->logicalIndex(v))) {
                column = header->logicalIndex(v);
                break;
            }
        }
    }
    return column;
}

void DataGrid::selectShownRow(int shownRow, int column)
{
    QAbstractItemModel* shown = shownModel();
    if (shown && shownRow >= 0 && shownRow < shown->rowCount())
        view_->setCurrentIndex(shown->index(shownRow, column));
}

void DataGrid::setCurrentRow(int row)
{
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    const int column = currentColumn();
    if (grouped_)
        grouped_->reveal(row);
    selectShownRow(grouped_ ? grouped_->rowOfTableRow(row) : row, column);
}

QVariant DataGrid::currentValue(const QString& field) const
{
    const int row = currentRow();
    if (!table_ || row < 0)
        return QVariant();
    return table_->valueAt(row, table_->fieldIndex(field));
}

bool DataGrid::searchIncremental(const QString& prefix)
{
    if (!model_ || prefix.isEmpty() || model_->rowCount() == 0)
        return false;
    int column = view_->currentIndex().column();
    if (column < 0)
        column = view_->horizontalHeader()->logicalIndex(0);
    const int field = model_->fieldOfColumn(column);
    const QString wanted = turkish::upper(prefix);
    // Rows in the order they are shown: by group while grouped.
    QVector<int> order;
    if (grouped_) {
        order = grouped_->tableRowsInOrder();
    } else {
        order.resize(model_->rowCount());
        std::iota(order.begin(), order.end(), 0);
    }
    const int rows = order.size();
    const int start = qMax(0, int(order.indexOf(currentRow())));
    for (int i = 0; i < rows; ++i) {
        const int row = order[(start + i) % rows];
        if (turkish::upper(table_->displayTextAt(row, field)).startsWith(wanted)) {
            if (grouped_)
                grouped_->reveal(row);
            selectShownRow(grouped_ ? grouped_->rowOfTableRow(row) : row, column);
            return true;
        }
    }
    return false;
}

void DataGrid::syncCurrentFromTable(int row)
{
    // While a typed value is committed the window's moves of the table's cursor (a row stored,
    // a new empty row added) do not move the grid's: moving it would close the cell's editor in
    // the middle of its commit, and the close that follows would find it gone.
    if (syncing_ || !model_ || view_->isCommitting())
        return;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        if (!grouped_) {
            setCurrentRow(row);
        } else {
            // A row in a closed group is shown by its group, which stays closed.
            int shown = grouped_->rowOfTableRow(row);
            for (int g = grouped_->groupOfTableRow(row); shown < 0 && g >= 0;
                 g = grouped_->groups()[g].parent)
                shown = grouped_->rowOfGroup(g);
            selectShownRow(shown, currentColumn());
        }
    }
    syncing_ = false;
}
