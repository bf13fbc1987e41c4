/*
 * Keeps one reference table in an in-memory list and writes each change to the database as it is
 * made, with no separate save step. The constructor turns the table's columns into fields and
 * loads them; a row posted in the editable grid reaches storeRow through rowChanged, and a
 * deletion goes to the store through removeCurrent or removeRow. The state remembered under REFNO
 * at the last read or save goes along with the next save or delete of that row. A row posted only
 * to refresh what it shows is written with storing_ raised, so that it isn't stored again.
 */
#include "stock/ui/ReferenceEditor.h"

#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "core/StandardMessages.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"

#include <QKeyEvent>
#include <QTableView>

ReferenceList::ReferenceList(db::Transaction& tr, const stock::ReferenceTable& table,
                             const QStringList& captions, QObject* parent)
    : QObject(parent), table_(table), store_(tr, table)
{
    // ORAN is kept as a number, the other columns as text. A column with no caption at its
    // position is labelled with its own name, so a short captions list still works.
    for (int i = 0; i < table_.columns.size(); ++i) {
        const QString& c = table_.columns[i];
        const bool rate = c == QLatin1String("ORAN");
        platform::MemField& f =
            rows_.addField(c, rate ? platform::MemFieldType::Float : platform::MemFieldType::Text);
        f.label = captions.value(i, c);
        if (rate)
            f.displayFormat = QStringLiteral(",0.00");
    }
    // Hidden, but needed as a field: storeRow tells a new row (0) from a stored one by it, and the
    // deletes find their record through it.
    rows_.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
    reload();
}

ReferenceList::~ReferenceList()
{
    // The grid belongs to its parent widget and can outlive rows_, so it is detached before the
    // table goes. If the grid went first, the QPointer is null.
    if (grid_)
        grid_->setTable(nullptr);
}

DataGrid* ReferenceList::makeEditableGrid(QWidget* parent)
{
    grid_ = new DataGrid(parent);
    grid_->setTable(&rows_);
    grid_->setReadOnly(false);
    // Each row is stored as it is typed, so Enter past the last one opens the next.
    grid_->setNewRowPastEnd(true);
    grid_->view()->installEventFilter(this);
    core::deleteRowWithControlDelete(
        grid_->view(), [this](int row) { return row >= 0 && row < rows_.recordCount(); },
        [this](int row) {
            rows_.moveTo(row);
            removeCurrent();
        });
    // Connected for the editable grid only. storeRow counts on that, as it uses grid_ after a
    // save.
    connect(&rows_, &platform::MemTable::rowChanged, this, &ReferenceList::storeRow);
    return grid_;
}

DataGrid* ReferenceList::makeBrowseGrid(QWidget* parent)
{
    grid_ = new DataGrid(parent);
    grid_->setTable(&rows_);
    grid_->setReadOnly(true);
    return grid_;
}

void ReferenceList::reload()
{
    QVector<QVariantList> values;
    loaded_.clear();
    for (const QVariantMap& r : store_.rows()) {
        loaded_.insert(r.value(QStringLiteral("REFNO")).toInt(), store_.stateOf(r));
        QVariantList row;
        for (int f = 0; f < rows_.fieldCount(); ++f)
            row << r.value(rows_.field(f).name);
        values << row;
    }
    rows_.emptyTable();
    rows_.appendRows(values);
    // An editable grid left with no rows shows the new row again.
    if (grid_ && !grid_->view()->editTriggers().testFlag(QAbstractItemView::NoEditTriggers))
        grid_->setNewRowPastEnd(true);
}

core::StoredState* ReferenceList::loadedState(int refNo)
{
    const auto it = loaded_.find(refNo);
    return it == loaded_.end() ? nullptr : &it.value();
}

QVariantMap ReferenceList::currentRow() const
{
    QVariantMap row;
    if (rows_.recNo() < 0)
        return row;
    for (int f = 0; f < rows_.fieldCount(); ++f)
        row.insert(rows_.field(f).name, rows_.value(rows_.field(f).name));
    return row;
}

void ReferenceList::storeRow(int row)
{
    // A refresh by this method or restoreRow comes back here through rowChanged and must not be
    // saved again.
    if (storing_)
        return;
    QVariantMap values;
    for (int f = 0; f < rows_.fieldCount(); ++f)
        values.insert(rows_.field(f).name, rows_.valueAt(row, f));
    const int stored = values.value(QStringLiteral("REFNO")).toInt();
    const bool saved = core::saveGridRow(
        stored > 0, [&] { restoreRow(row, stored); },
        [&] {
            core::StoredState state = loaded_.value(stored);
            const int refNo = store_.save(values, &state);
            loaded_.insert(refNo, state);
            // A new row has REFNO 0 until the store returns its key, say 17. With 17 written back,
            // the next edit counts as a change of record 17 and finds its state in loaded_.
            if (values.value(QStringLiteral("REFNO")).toInt() != refNo) {
                storing_ = true;
                rows_.moveTo(row);
                rows_.edit();
                rows_.setValue(QStringLiteral("REFNO"), refNo);
                rows_.post();
                storing_ = false;
            }
            return true;
        });
    if (saved) // a row is stored as it is left: nothing typed waits for a save
        core::typingStored(grid_->window());
}

void ReferenceList::restoreRow(int row, int refNo)
{
    // The store is read again in full to find the one row; if the key is no longer there, the list
    // row is left as it is.
    for (const QVariantMap& r : store_.rows()) {
        if (r.value(QStringLiteral("REFNO")).toInt() != refNo)
            continue;
        // The row shows as stored now: the next change writes over that.
        loaded_.insert(refNo, store_.stateOf(r));
        storing_ = true;
        rows_.moveTo(row);
        rows_.edit();
        for (int f = 0; f < rows_.fieldCount(); ++f)
            rows_.setValue(rows_.field(f).name, r.value(rows_.field(f).name));
        rows_.post();
        storing_ = false;
        return;
    }
}

bool ReferenceList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Insert) {
        rows_.append();
        rows_.post();
        grid_->setCurrentRow(rows_.recordCount() - 1);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool ReferenceList::removeCurrent()
{
    if (rows_.recNo() < 0)
        return false;
    // A row not yet stored has REFNO 0 and leaves the list without a question or a database call.
    const int refNo = rows_.value(QStringLiteral("REFNO")).toInt();
    if (refNo > 0 && !core::allowDeleteRecord(true))
        return false;
    try {
        // A target a stored record still names is refused in the store's words.
        if (refNo > 0 && !core::tellIfRefused([&] { store_.remove(refNo, loaded_.value(refNo)); }))
            return false;
    } catch (const db::DbError& e) {
        core::showError(e);
        return false;
    }
    // Reached only when the record is deleted or was not stored yet, so a refused or failed delete
    // keeps its row in the list.
    rows_.remove();
    return true;
}

bool ReferenceList::removeRow(int refNo)
{
    if (!core::allowDeleteRecord(refNo > 0))
        return false;
    if (!core::runDelete([&] { store_.remove(refNo, loaded_.value(refNo)); },
                         core::DoneMessage::Skip))
        return false;
    // Reading again also renews the remembered states of the remaining rows.
    reload();
    return true;
}
