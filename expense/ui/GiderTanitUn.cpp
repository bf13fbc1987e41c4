/*
 * Lets the clerk edit expense groups and, below them, the items of the selected group, and choose
 * the personnel group. A changed cell goes at once to postGroupRow or postItemRow, which build a
 * record from the listed copy and the cell texts, save it through ExpenseDefinitions and put the
 * stored key back into the row. The row in groupRow_ decides which items are shown, so showItems
 * runs after the groups are filled or another group row is chosen. The code's own cell writes are
 * made with filling_ set, because the grids' signals would otherwise post them as typing.
 */
#include "expense/ui/GiderTanitUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/HelpHook.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/UnsavedTyping.h"
#include "expense/ExpenseDefinitions.h"
#include "platform/ui/EnterTableWidget.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

QTableWidget* makeGrid(const QStringList& captions, QWidget* parent)
{
    auto* grid = new EnterTableWidget(0, captions.size(), parent);
    grid->setHorizontalHeaderLabels(captions);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Typed cell by cell with the keys of every typed grid: the cursor is a cell, not a row.
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    return grid;
}

// The record's key travels in the UserRole data of the first cell. A row without such a cell, row
// -1 included, gives 0, the same as the free last row, so callers test for a key above 0 to tell
// stored rows from new ones.
int rowKey(const QTableWidget* grid, int row)
{
    const QTableWidgetItem* item = grid->item(row, 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// The grid takes ownership of both new cells and reports them through itemChanged, so callers hold
// filling_ while they run this. Key 0 makes a free row.
void setRow(QTableWidget* grid, int row, int key, const QString& name, const QString& ack)
{
    auto* nameItem = new QTableWidgetItem(name);
    nameItem->setData(Qt::UserRole, key);
    grid->setItem(row, 0, nameItem);
    grid->setItem(row, 1, new QTableWidgetItem(ack));
}

// The row just written keeps its place and takes its key; written from the new last row, a new
// empty row follows it. Rows are not built again under the cursor: the clerk's Enter moves on
// from the cell typed into (a grid built again, sorted by name, had sent the cursor back to
// the first column or onto another row, and the next group was typed over the one stored).
void showWritten(QTableWidget* grid, int row, int key, const QString& name, const QString& ack)
{
    QTableWidgetItem* nameItem = grid->item(row, 0);
    if (!nameItem)
        return;
    // A new row turns from key 0 to its stored key here, so the next cell changed in it updates
    // that record instead of adding a second one.
    nameItem->setData(Qt::UserRole, key);
    // The stored text can differ from the typed one, since it is cut at 50 characters; the cell is
    // written only when it does.
    if (nameItem->text() != name)
        nameItem->setText(name);
    if (QTableWidgetItem* ackItem = grid->item(row, 1); ackItem && ackItem->text() != ack)
        ackItem->setText(ack);
    // With two stored groups the grid has rows 0 to 2; writing row 2 adds row 3, while writing row
    // 0 or 1 adds nothing.
    if (row == grid->rowCount() - 1) {
        grid->insertRow(row + 1);
        setRow(grid, row + 1, 0, {}, {});
    }
}

} // namespace

TGiderTanitFrm::TGiderTanitFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey)
    : ExpenseWindow(tr, QStringLiteral("Gider Grupları ve Kalemleri Tanıtım Kartı"), parent,
                    registryKey)
{
    setObjectName(QStringLiteral("GiderTanitFrm"));
    setHelpContext(this, 1072);
    addHeader(QStringLiteral("Giderlerin Tanıtılması"),
              QStringLiteral("İşletmeye ait gider gruplarının ve kalemlerinin tanıtılması "));

    groups_ = makeGrid({QStringLiteral("Grup Adı"), QStringLiteral("Grup Açıklaması")}, this);
    groups_->setObjectName(QStringLiteral("GroupGrid"));
    items_ =
        makeGrid({QStringLiteral("Gider Kalemi"), QStringLiteral("Gider Kalemi Açıklaması")}, this);
    items_->setObjectName(QStringLiteral("ItemGrid"));
    // The signal comes per cell, so a new group whose name and then description are typed is saved
    // twice: first as a new record, then under the key showWritten left in the row.
    connect(groups_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (!filling_)
            postGroupRow(i->row());
    });
    connect(items_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (!filling_)
            postItemRow(i->row());
    });
    // Only the new row is taken from the signal, which also comes when the cursor moves between
    // columns of one row; the items are then read again for the same group.
    connect(groups_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_)
            chooseGroupRow(row);
    });
    auto* delGroup = new QAction(QStringLiteral("Sil"), groups_);
    delGroup->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Both grids use Ctrl+Del. Limiting each action to its own grid and the cell editors inside it
    // keeps the two shortcuts from clashing within the window.
    delGroup->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    core::letEditorsPassControlDelete(groups_);
    connect(delGroup, &QAction::triggered, this, [this] { deleteGroupRow(groups_->currentRow()); });
    groups_->addAction(delGroup);
    groups_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* delItem = new QAction(QStringLiteral("Sil"), items_);
    delItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    delItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    core::letEditorsPassControlDelete(items_);
    connect(delItem, &QAction::triggered, this, [this] { deleteItemRow(items_->currentRow()); });
    items_->addAction(delItem);
    items_->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* groupBox =
        new QGroupBox(QStringLiteral(" Gider Grupları ( İşletmeye Ait Giderlerin Belli "
                                     "Kriterler Çerçevesinde Gruplandırılması ) "),
                      this);
    (new QVBoxLayout(groupBox))->addWidget(groups_);
    auto* itemBox =
        new QGroupBox(QStringLiteral(" Yukarıdaki Seçili Gruba Ait Gider Kalemleri "), this);
    (new QVBoxLayout(itemBox))->addWidget(items_);

    personnel_ = new QComboBox(this);
    personnel_->setObjectName(QStringLiteral("PERGRPREFNO"));
    connect(personnel_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            choosePersonnelGroup(chosenKey(personnel_));
    });
    auto* ok = new QPushButton(QStringLiteral("&Tamam"), this);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Personel Grubunu Belirleyiniz"), this));
    bottom->addWidget(personnel_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Durum"));
    bottom->addWidget(status_, 1);
    bottom->addWidget(ok);

    body_->addWidget(groupBox, 1);
    body_->addWidget(itemBox, 1);
    body_->addLayout(bottom);
    resize(640, 560);
    reload();
}

void TGiderTanitFrm::reload()
{
    try {
        showGroups();
        fillPersonnelBox();
    } catch (const std::exception& e) {
        core::showError(e);
    }
}

// Rebuilds the group grid from the database and then the items below it. Two stored groups give
// three rows, the last one free with key 0.
void TGiderTanitFrm::showGroups()
{
    filling_ = true;
    const QList<expense::ExpenseGroup> list = expense::ExpenseDefinitions(tr_).groups();
    groups_->setRowCount(list.size() + 1);
    listedGroups_.clear();
    for (int i = 0; i < list.size(); ++i) {
        setRow(groups_, i, list[i].REFNO, list[i].GRUPADI, list[i].ACK);
        listedGroups_.insert(list[i].REFNO, list[i]);
    }
    setRow(groups_, list.size(), 0, {}, {});
    // The remembered row is brought back into the grid: with two groups, 5 becomes 2 (the free
    // row) and -1 becomes 0. The cursor is set while filling_ is on, so the items are not loaded
    // by the signal as well as by the call below.
    groupRow_ = qBound(0, groupRow_, list.size());
    groups_->setCurrentCell(groupRow_, 0);
    filling_ = false;
    showItems();
}

// Goes by groupRow_, not by the grid's cursor. The free row gives 0, which stands for no group.
int TGiderTanitFrm::currentGroup() const
{
    return rowKey(groups_, groupRow_);
}

void TGiderTanitFrm::chooseGroupRow(int row)
{
    groupRow_ = row;
    try {
        showItems();
    } catch (const std::exception& e) {
        core::showError(e);
    }
}

// Shows the items of the current group with one free row after them. Without a stored group the
// grid has no rows at all, so no item can be typed that would belong to nothing.
void TGiderTanitFrm::showItems()
{
    filling_ = true;
    // Taken before the rows are rebuilt, because shrinking the grid can move or drop the cursor.
    const QModelIndex current = items_->currentIndex();
    const int group = currentGroup();
    const QList<expense::ExpenseItem> list =
        group > 0 ? expense::ExpenseDefinitions(tr_).items(group) : QList<expense::ExpenseItem>();
    items_->setRowCount(group > 0 ? list.size() + 1 : 0);
    listedItems_.clear();
    for (int i = 0; i < list.size(); ++i) {
        setRow(items_, i, list[i].REFNO, list[i].KALEMADI, list[i].ACK);
        listedItems_.insert(list[i].REFNO, list[i]);
    }
    if (group > 0)
        setRow(items_, list.size(), 0, {}, {});
    // The cursor stays in the cell the clerk typed into, so Enter moves on from there.
    if (current.isValid() && current.row() < items_->rowCount())
        items_->setCurrentCell(current.row(), current.column());
    filling_ = false;
}

// The stored choice is read together with its state in personnelLoaded_, which
// choosePersonnelGroup hands back when it writes.
void TGiderTanitFrm::fillPersonnelBox()
{
    filling_ = true;
    fillKeyChoices(personnel_, expenseGroupChoices(tr_), true);
    chooseKey(personnel_, expense::ExpenseDefinitions(tr_).personnelGroup(&personnelLoaded_));
    filling_ = false;
}

void TGiderTanitFrm::postGroupRow(int row)
{
    if (row < 0 || row >= groups_->rowCount())
        return;
    // Starting from the listed copy keeps what the grid does not show, such as the loaded state
    // used on removal. Key 0 is not in the list and gives a default record.
    expense::ExpenseGroup g = listedGroups_.value(rowKey(groups_, row));
    g.REFNO = rowKey(groups_, row);
    g.GRUPADI = cellText(groups_, row, 0).left(50);
    g.ACK = cellText(groups_, row, 1).left(50);
    if (!core::allowSaveRecord(g.REFNO > 0)) {
        showGroups(); // the stored row shows again as it is
        return;
    }
    if (!core::runSave(
            [&] {
                // Noted before the save, because afterwards g carries the key of the stored record
                // and no longer tells whether it was new.
                const bool wasNew = g.REFNO <= 0;
                expense::ExpenseDefinitions(tr_).saveGroup(g);
                // The list takes the record as just saved, so the next change or removal of this
                // row starts from this write and not from the earlier reading.
                listedGroups_.insert(g.REFNO, g);
                groupRow_ = row;
                status_->setText(core::saveDoneText());
                // The name is judged after the save. A description typed first into the free row
                // is therefore stored, reported and removed again, and the rebuilt grid shows an
                // empty free row.
                if (g.GRUPADI.isEmpty()) {
                    status_->clear();
                    core::ShowMsgBox(expense::emptyGroupNameMessage(), QStringLiteral("DİKKAT"));
                    // The row goes unless something refers to it; then it keeps the empty name.
                    if (!expense::ExpenseDefinitions(tr_).removeGroup(g.REFNO, g.loaded))
                        core::ShowMsgBox(expense::groupInUseMessage(), QStringLiteral("DİKKAT"));
                    showGroups();
                } else {
                    // Writing the key into the cell raises itemChanged; without filling_ the row
                    // would be posted again from inside its own save.
                    filling_ = true;
                    showWritten(groups_, row, g.REFNO, g.GRUPADI, g.ACK);
                    filling_ = false;
                    if (wasNew)
                        showItems(); // the new group's items can be typed now
                }
                // The personnel box offers the same groups, so a new, renamed or removed one must
                // show there too.
                fillPersonnelBox();
            },
            core::DoneMessage::Skip))
        status_->clear(); // refused: the typing stays in the row
    else
        core::typingStored(this); // the row is stored as its cells are left
}

// Works as postGroupRow does, with the item tied to the current group. Nothing is posted while the
// free group row is selected, as the item would have no group to belong to.
void TGiderTanitFrm::postItemRow(int row)
{
    const int group = currentGroup();
    if (row < 0 || row >= items_->rowCount() || group <= 0)
        return;
    // A stored row is written from the copy listed (its barcode included), new ones from none.
    expense::ExpenseItem item = listedItems_.value(rowKey(items_, row));
    item.REFNO = rowKey(items_, row);
    item.GREFNO = group;
    item.KALEMADI = cellText(items_, row, 0).left(50);
    item.ACK = cellText(items_, row, 1).left(50);
    if (!core::allowSaveRecord(item.REFNO > 0)) {
        showItems(); // the stored row shows again as it is
        return;
    }
    if (!core::runSave(
            [&] {
                expense::ExpenseDefinitions(tr_).saveItem(item);
                listedItems_.insert(item.REFNO, item);
                status_->setText(core::saveDoneText());
                if (item.KALEMADI.isEmpty()) {
                    status_->clear();
                    core::ShowMsgBox(expense::emptyItemNameMessage(), QStringLiteral("DİKKAT"));
                    if (!expense::ExpenseDefinitions(tr_).removeItem(item.REFNO, item.loaded))
                        core::ShowMsgBox(expense::itemInUseMessage(), QStringLiteral("DİKKAT"));
                    showItems();
                } else {
                    filling_ = true;
                    showWritten(items_, row, item.REFNO, item.KALEMADI, item.ACK);
                    filling_ = false;
                }
            },
            core::DoneMessage::Skip))
        status_->clear(); // refused: the typing stays in the row
    else
        core::typingStored(this); // the row is stored as its cells are left
}

// The question is asked only once deleting is allowed. The listed loaded state goes with the key,
// and a group still referred to stays and is reported.
bool TGiderTanitFrm::deleteGroupRow(int row)
{
    const int key = rowKey(groups_, row);
    if (!core::allowDeleteRecord(key > 0) || !core::confirmRowDelete())
        return false;
    if (!core::runDelete(
            [&] {
                if (!expense::ExpenseDefinitions(tr_).removeGroup(
                        key, listedGroups_.value(key).loaded)) {
                    core::ShowMsgBox(expense::groupInUseMessage(), QStringLiteral("DİKKAT"));
                    return false;
                }
                return true;
            },
            core::DoneMessage::Skip))
        return false;
    // The cursor goes to the row above: deleting row 3 selects row 2, deleting row 0 stays on 0.
    // Set before reload, which picks the items by it.
    groupRow_ = qMax(0, row - 1);
    reload();
    status_->setText(core::deleteDoneText());
    return true;
}

bool TGiderTanitFrm::deleteItemRow(int row)
{
    const int key = rowKey(items_, row);
    if (!core::allowDeleteRecord(key > 0) || !core::confirmRowDelete())
        return false;
    if (!core::runDelete(
            [&] {
                if (!expense::ExpenseDefinitions(tr_).removeItem(key,
                                                                 listedItems_.value(key).loaded)) {
                    core::ShowMsgBox(expense::itemInUseMessage(), QStringLiteral("DİKKAT"));
                    return false;
                }
                return true;
            },
            core::DoneMessage::Skip))
        return false;
    // Removing an item changes neither the groups nor the personnel choices, so only the item grid
    // is read again.
    showItems();
    status_->setText(core::deleteDoneText());
    return true;
}

// Writes only a choice that differs from the stored one. If the user may not change it, group
// falls back to the stored value and the box is set back below.
void TGiderTanitFrm::choosePersonnelGroup(int group)
{
    core::runSave(
        [&] {
            // The settings row is stored: a restricted user's choice is not written.
            const int stored = expense::ExpenseDefinitions(tr_).personnelGroup();
            if (group != stored && !core::allowSaveRecord(true))
                group = stored;
            else if (group != stored)
                expense::ExpenseDefinitions(tr_).setPersonnelGroup(group, &personnelLoaded_);
        },
        core::DoneMessage::Skip);
    // The box differs after such a fallback or when the call did not come from the box. It is set
    // under filling_, or its signal would call this method again.
    if (chosenKey(personnel_) != group) {
        filling_ = true;
        chooseKey(personnel_, group);
        filling_ = false;
    }
}

QString TGiderTanitFrm::statusText() const
{
    return status_->text();
}
