/*
 * Shows a MemTable in a table view, with a strip of filter boxes above the rows and a strip of
 * totals below. setTable builds the model and connects the table's signals, after which row moves
 * travel both ways between view and table, with syncing_ stopping one from echoing the other.
 * Column settings are addressed by field name and kept in maps under the upper-cased name, so
 * rebuildStrips can recreate boxes, labels and colours whenever the fields change. Typed filter
 * texts and named filters meet in applyFilters, which hands the table a single combined condition.
 */
#include "platform/DataGrid.h"

#include "platform/MemTableModel.h"
#include "platform/NumberInput.h"
#include "platform/TurkishText.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// The table view of the grid: row activation, Escape, the empty text and the
// incremental search by the Turkish case rules.
class DataGridView : public QTableView
{
public:
    explicit DataGridView(DataGrid* grid) : QTableView(grid), grid_(grid) {}

    QString emptyText;
    bool readOnly = true;

    // A key within one second of the previous one extends the prefix: "A" then "B" searches for
    // "AB". When the longer prefix finds nothing, the current cell stays where it is and only the
    // last key is kept, so a quick "C" after a failed "AB" searches for "BC".
    void keyboardSearch(const QString& search) override
    {
        // The typed prefix grows while keys come quickly, as the base class keeps it.
        if (searchTimer_.isValid() && searchTimer_.elapsed() < 1000)
            typed_ += search;
        else
            typed_ = search;
        // Restarted on every key, so the second is counted from the last key and not from the
        // first one of the word.
        searchTimer_.start();
        if (!grid_->searchIncremental(typed_))
            typed_ = search;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter activates a row only in a read-only grid; in an editable one it goes on to the
        // base class with the other keys.
        if (readOnly && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            currentIndex().isValid()) {
            emit grid_->rowActivated(currentIndex().row());
            return;
        }
        // Escape is consumed here and reaches the owner only as the grid's signal; returning
        // without ignoring the event keeps it from going up to the parent widgets.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            emit grid_->escapePressed();
            return;
        }
        QTableView::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints first, so the text lands on top of the empty viewport instead of
        // being painted over.
        QTableView::paintEvent(event);
        if (model() && model()->rowCount() == 0 && !emptyText.isEmpty()) {
            QPainter p(viewport());
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
                       emptyText);
        }
    }

private:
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
        // A throwaway line edit supplies the height, so both strips are as high as a filter box in
        // the current style, even when they hold only labels.
        setFixedHeight(QLineEdit().sizeHint().height());
        // Each header or scroll change that can shift a column places the cells again; without
        // these the boxes would stay behind when a column is resized, moved or scrolled.
        QHeaderView* header = view->horizontalHeader();
        connect(header, &QHeaderView::sectionResized, this, &ColumnStrip::place);
        connect(header, &QHeaderView::sectionMoved, this, &ColumnStrip::place);
        connect(header, &QHeaderView::geometriesChanged, this, &ColumnStrip::place);
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnStrip::place);
    }

    // Takes ownership of the cells, one entry per model column, null where a column has none. The
    // old cells are deleted at once, so this must not run from a signal of one of them.
    void setCells(const QVector<QWidget*>& cells)
    {
        qDeleteAll(cells_);
        cells_ = cells;
        for (QWidget* w : cells_) {
            if (w) {
                w->setParent(this);
                // A child added to a parent that is already visible stays hidden until it is shown
                // explicitly.
                w->show();
            }
        }
        place();
    }
    // An index outside the list, such as the -1 of an unknown field, gives null.
    QWidget* cell(int column) const { return cells_.value(column); }

    // Lays each cell over its column. The cells are indexed by logical column, while the header
    // supplies the position on screen, so a moved column takes its cell along.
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
    // Indexed by logical column, not by the order on screen; entries may be null.
    QVector<QWidget*> cells_;
};

namespace {

// Column colours, and number cells (the model's NumberInputRole) that take only a number.
class HighlightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QHash<int, QColor> colours; // by model column

    // A cell whose model supplies a number rule gets its editor prepared for that rule; the same
    // test in setEditorData and setModelData keeps all three steps of an edit on the same path.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (const auto rule = numberRuleOf(index.data(NumberInputRole)))
            numbercell::prepareEditor(editor, *rule);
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
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    // The column colour is set after the base class has filled the option, so it replaces a
    // background that came from the model.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        auto it = colours.constFind(index.column());
        if (it != colours.constEnd())
            option->backgroundBrush = it.value();
    }
};

// Makes the maps of field settings indifferent to case: "Tutar" and "TUTAR" share one entry.
// QString::toUpper ignores the locale, so "i" becomes "I" here, unlike in turkish::upper, which is
// used for the texts being searched.
QString key(const QString& field)
{
    return field.toUpper();
}

} // namespace

DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    view_ = new DataGridView(this);
    view_->setObjectName(QStringLiteral("DataGridView"));
    // setColumnHighlight and rebuildStrips cast this delegate back without a check, so the view
    // must keep a HighlightDelegate.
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(filterStrip_);
    layout->addWidget(view_, 1);
    layout->addWidget(footerStrip_);

    filterShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // Ctrl+F works while the focus is in the grid or in one of its children, the filter boxes
    // included, and leaves the key free for the rest of the window.
    filterShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(filterShortcut_, &QShortcut::activated, this, &DataGrid::toggleFilterRow);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // In an editable grid a double click opens the cell's editor, so it activates the row only
        // when the grid is read-only.
        if (view_->readOnly && index.isValid())
            emit rowActivated(index.row());
    });
    setReadOnly(true);
}

DataGrid::~DataGrid() = default;

QTableView* DataGrid::view() const
{
    return view_;
}

// Replaces the shown table; null leaves the grid without a model, and the methods that need one
// then return early or give empty results. The table is not deleted here, only the model built
// over it.
void DataGrid::setTable(MemTable* table)
{
    if (model_) {
        // The view lets go of the model before it is deleted.
        view_->setModel(nullptr);
        delete model_;
        model_ = nullptr;
    }
    // Without this the former table would go on driving the footers and the current row.
    if (table_)
        disconnect(table_, nullptr, this, nullptr);
    table_ = table;
    if (!table_)
        return;
    model_ = new MemTableModel(table_, this);
    view_->setModel(model_);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // While syncing_ is set the move came from the table, so it is neither sent back
                // nor announced: currentRowChanged is emitted only for moves that start in the
                // view.
                if (syncing_ || !current.isValid())
                    return;
                syncing_ = true;
                table_->moveTo(current.row());
                syncing_ = false;
                emit currentRowChanged(current.row());
            });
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
    // The first table's layout becomes the one resetColumnLayout returns to; later tables do not
    // replace it unless markDesignedLayout is called.
    if (!designedTaken_)
        markDesignedLayout();
    // The signals report only later moves, so the table's present row is taken over once by hand.
    syncCurrentFromTable(table_->recNo());
}

int DataGrid::logicalColumn(const QString& field) const
{
    return model_ ? model_->columnOfField(field) : -1;
}

void DataGrid::setColumnId(const QString& field, const QString& id)
{
    columnIds_.insert(key(field), id);
}

// A column without an id of its own is known by its field name.
QString DataGrid::columnId(const QString& field) const
{
    return columnIds_.value(key(field), field);
}

// Searches the model's columns, ignoring case; the first match wins and an empty string means that
// no column has this id.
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

// Gives 0 for an unknown field and also for a hidden column, since the header reports hidden
// sections with no size.
int DataGrid::columnWidth(const QString& field) const
{
    const int c = logicalColumn(field);
    return c >= 0 ? view_->horizontalHeader()->sectionSize(c) : 0;
}

// The index is the position on screen, counted over all sections including hidden ones. An unknown
// field or a position outside the header changes nothing.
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

// The colour is remembered by field as well as given to the delegate by column number: the numbers
// may change with the fields, and rebuildStrips then fills the delegate again from highlights_.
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

// One entry per column in model order; the position on screen is carried in index, which is what
// restoreLayout sorts by.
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

// False when no column has the id, so a layout entry for a column that is gone is passed over
// without disturbing the others.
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
    // Taken without a model the layout is empty, so the flag stays false and the next setTable
    // takes it again.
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
    // With A, B, C on screen and C, A, B wanted, C moves to 0 first and gives C, A, B; A at 1 and
    // B at 2 are then already in place. Moving to a later position never shifts the ones already
    // filled.
    std::sort(byIndex.begin(), byIndex.end(),
              [](const ColumnLayout& a, const ColumnLayout& b) { return a.index < b.index; });
    for (const ColumnLayout& l : byIndex)
        applyColumnLayout(l);
}

// Showing or hiding the row leaves the typed texts alone, so their filters stay in force while the
// boxes are hidden. The signal is sent only on a real change.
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

// With a box present, changing its text runs the slot made in rebuildStrips, which stores the text
// and filters; returning then avoids filtering twice. Without a box the text is stored here, and
// rebuildStrips puts it into the box it creates later.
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

// Filters are kept by name: the same name replaces the earlier one and an empty function removes
// it. They apply together with the typed texts.
void DataGrid::setFilter(const QString& name, MemTable::Filter filter)
{
    if (filter)
        filters_.insert(name, std::move(filter));
    else
        filters_.remove(name);
    applyFilters();
}

// Builds one condition from the named filters and the column texts; a row must pass all of them.
// The condition holds its own copies, so a change to the maps takes effect only when this runs
// again.
void DataGrid::applyFilters()
{
    if (!table_)
        return;
    QVector<MemTable::Filter> all = filters_.values().toVector();
    for (auto it = filterTexts_.cbegin(); it != filterTexts_.cend(); ++it) {
        const QString field = it.key();
        // Upper-cased once here rather than for each record.
        const QString wanted = turkish::upper(it.value());
        const MemTable* table = table_;
        all.append([table, field, wanted](const MemRecord& r) {
            const MemField& f = table->field(field);
            // Compares what the cell displays, not the raw value, and only from its start: "12"
            // finds a number shown as "12,50" but not one shown as "312".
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

void DataGrid::addFooterSum(const QString& field, const QString& format)
{
    footerFormats_.insert(key(field), format);
    rebuildStrips();
}

// Gives 0 without a table or for a field the table does not have.
double DataGrid::footerSum(const QString& field) const
{
    return table_ && table_->fieldIndex(field) >= 0 ? table_->sum(field) : 0;
}

QString DataGrid::footerText(const QString& field) const
{
    if (!table_ || !footerFormats_.contains(key(field)))
        return QString();
    // A copy, so the footer's format and type do not alter the field itself. It is made a Float
    // because the sum is a double whatever the column holds.
    MemField f = table_->field(field);
    f.displayFormat = footerFormats_.value(key(field));
    f.type = MemFieldType::Float;
    return f.displayText(footerSum(field));
}

// Recreates the boxes, labels and colours from the maps kept by field. Needed whenever the fields
// or the set of footer sums change, because the cells and the delegate's colours go by column
// number.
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
        // Set before the signal is connected, so putting the kept text back does not filter the
        // table for each column.
        edit->setText(filterTexts_.value(key(field)));
        // The slot remembers the field name and not the column number, matching the map it writes
        // to.
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (text.isEmpty())
                filterTexts_.remove(key(field));
            else
                filterTexts_.insert(key(field), text);
            applyFilters();
        });
        filters.append(edit);
        QLabel* label = nullptr;
        if (footerFormats_.contains(key(field))) {
            label = new QLabel;
            label->setObjectName(QStringLiteral("Footer") + field);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
        }
        // Columns without a sum add a null, which keeps the list's positions equal to the column
        // numbers.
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

// Runs after row changes and resets. totalsChanged is sent even when no column has a footer, so
// listeners can rely on it for their own totals.
void DataGrid::refreshFooter()
{
    if (!model_)
        return;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (auto* label = qobject_cast<QLabel*>(footerStrip_->cell(c)))
            label->setText(footerText(table_->field(model_->fieldOfColumn(c)).name));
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

// Switches between whole-row selection, where Enter and double click activate the row, and cell
// selection, where keys and double click start an edit.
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
    return index.isValid() ? index.row() : -1;
}

// Keeps the current column where possible. If it is hidden, the first visible column in screen
// order is used instead: with columns 0 and 1 hidden and 2 leftmost of the rest, the cell in
// column 2 becomes current. A row outside the model is ignored.
void DataGrid::setCurrentRow(int row)
{
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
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
    view_->setCurrentIndex(model_->index(row, column));
}

// An invalid variant means that there is no table or no current row.
QVariant DataGrid::currentValue(const QString& field) const
{
    const int row = currentRow();
    if (!table_ || row < 0)
        return QVariant();
    return table_->valueAt(row, table_->fieldIndex(field));
}

// Looks in the current column for a displayed text that starts with the prefix and makes that cell
// current; false leaves the current cell alone.
bool DataGrid::searchIncremental(const QString& prefix)
{
    if (!model_ || prefix.isEmpty() || model_->rowCount() == 0)
        return false;
    int column = view_->currentIndex().column();
    // With no current cell yet, the column in the first screen position is searched.
    if (column < 0)
        column = view_->horizontalHeader()->logicalIndex(0);
    const int field = model_->fieldOfColumn(column);
    const QString wanted = turkish::upper(prefix);
    const int rows = model_->rowCount();
    const int start = qMax(0, currentRow());
    for (int i = 0; i < rows; ++i) {
        // Starts at the current row itself, so a growing prefix can stay on it, and wraps round:
        // with 5 rows and row 3 current the order is 3, 4, 0, 1, 2.
        const int row = (start + i) % rows;
        if (turkish::upper(table_->displayTextAt(row, field)).startsWith(wanted)) {
            view_->setCurrentIndex(model_->index(row, column));
            return true;
        }
    }
    return false;
}

// The table's move is copied to the view under syncing_, so the view's own signal does not move
// the table again. A row outside the model, such as -1, leaves the view's current cell as it was.
void DataGrid::syncCurrentFromTable(int row)
{
    if (syncing_ || !model_)
        return;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount())
        setCurrentRow(row);
    syncing_ = false;
}
