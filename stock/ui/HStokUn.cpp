/*
 * Edits stock cards in a grid backed by rows_, where grid row r shows rows_[r]. showRows copies
 * rows_ into the cells; cellChanged carries accepted edits the other way and puts the row's index
 * into typed_. postRows writes the rows in typed_ when the cursor leaves a typed row, on saving
 * and on closing, and takes each out once it is written. Brand, group and unit cells hold the key
 * under Qt::UserRole and the name as text; only the key goes into the row. filling_ is set while
 * showRows fills the cells, so that this is not taken for typing.
 */
#include "stock/ui/HStokUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "stock/StockCard.h"
#include "stock/StockLookups.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// ColBrand, ColGroup and ColUnit must stay adjacent and in this order: the delegate, showRows and
// setRow reach their lists by the distance from ColBrand. The header captions follow the same
// order.
enum Column { ColName = 0, ColBrand = 1, ColGroup = 2, ColUnit = 3, ColBarcode = 4, ColPrice = 5 };

using NameList = QList<QPair<QString, int>>;

// A reference list by name: (name, key) in the order of the lookup.
NameList listOf(const core::NamedKeys& keys)
{
    NameList out;
    for (const core::NamedKey& k : keys)
        out.append({k.name, k.refNo});
    return out;
}

// Turns the list round for display, from key to name. If a key came twice, the later name would
// win.
QHash<int, QString> namesOf(const NameList& list)
{
    QHash<int, QString> names;
    for (const auto& [name, key] : list)
        names.insert(key, name);
    return names;
}

// The brand, group and unit columns choose from their lists; the texts take what the card
// keeps.
class QuickDelegate : public QStyledItemDelegate
{
public:
    QuickDelegate(NameList brands, NameList groups, NameList units, QObject* parent)
        : QStyledItemDelegate(parent), lists_{std::move(brands), std::move(groups),
                                              std::move(units)}
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        if (index.column() >= ColBrand && index.column() <= ColUnit) {
            auto* combo = new QComboBox(parent);
            // Key 0 with an empty text stands first, so a card can be left without a brand, group
            // or unit.
            combo->addItem(QString(), 0);
            for (const auto& [name, key] : lists_[index.column() - ColBrand])
                combo->addItem(name, key);
            return combo;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only the name (50 characters) and the barcode (30) get here as texts; the price column
        // has a delegate of its own.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(index.column() == ColBarcode ? 30 : 50);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // findData gives -1 for a key that is not in the list; max turns that into 0, the
            // empty entry.
            combo->setCurrentIndex(std::max(0, combo->findData(index.data(Qt::UserRole).toInt())));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Each of the two writes can reach cellChanged, which reads the key and not the text.
            // With the key written first, neither call sees the old one.
            model->setData(index, combo->currentData(), Qt::UserRole);
            model->setData(index, combo->currentText(), Qt::DisplayRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    NameList lists_[3];
};

} // namespace

THStokFrm::THStokFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("HStokFrm"));
    setWindowTitle(QStringLiteral("Hızlı Stok Tanımlama"));
    resize(1000, 600);
    // Yields 0 to 999998, as the bound itself is excluded. setRandomSource can put another source
    // in its place.
    random_ = [] { return static_cast<int>(QRandomGenerator::global()->bounded(999999)); };

    NameList brandList, groupList, unitList;
    // After a failed read the error is shown and the window still opens, with whatever had been
    // read by then.
    try {
        brandList = listOf(StockLookups::brands(tr_));
        groupList = listOf(StockLookups::groups(tr_));
        unitList = listOf(StockLookups::units(tr_));
        brands_ = namesOf(brandList);
        groups_ = namesOf(groupList);
        units_ = namesOf(unitList);
        rows_ = quickstock::load(tr_);
    } catch (const db::DbError& e) {
        core::showError(e);
    }

    grid_ = new EnterTableWidget(0, 6, this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Stok Adı"), QStringLiteral("Marka"), QStringLiteral("Grup"),
         QStringLiteral("Birim"), QStringLiteral("Barkod"), QStringLiteral("Satış Fiyatı (1)")});
    grid_->setItemDelegate(new QuickDelegate(brandList, groupList, unitList, grid_));
    grid_->setItemDelegateForColumn(ColPrice,
                                    new NumberItemDelegate(platform::NumberRule::decimal(), grid_));
    grid_->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    for (const int c : {ColBrand, ColGroup, ColUnit})
        grid_->setColumnWidth(c, 130);
    grid_->setColumnWidth(ColBarcode, 140);
    grid_->setColumnWidth(ColPrice, 120);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::itemChanged, this, &THStokFrm::cellChanged);
    // A move within the row writes nothing. When the row changes, postRows writes all pending
    // rows, not just the one left; a row that fails stays in typed_ and is tried again on the next
    // call.
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (row != previousRow && typed_.contains(previousRow))
                    postRows();
            });
    showRows();

    auto* barcode = new QAction(QStringLiteral("Otomatik Barkod"), this);
    barcode->setObjectName(QStringLiteral("OtomatikBarkod"));
    barcode->setShortcut(QKeySequence(Qt::Key_F11));
    addAction(barcode);
    connect(barcode, &QAction::triggered, this, &THStokFrm::generateBarcode);

    auto* save = new QPushButton(QStringLiteral("&Kaydet"), this);
    save->setObjectName(QStringLiteral("KaydetBtn"));
    // Otherwise Enter pressed in the dialog could trigger the button.
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &THStokFrm::saveClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("F11 - Otomatik Barkod Üret"), status));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
}

void THStokFrm::showRows()
{
    // Each setItem below fires itemChanged. Without this flag cellChanged would mark every row as
    // typed, and the next postRows would write them all.
    filling_ = true;
    grid_->setRowCount(rows_.size());
    for (int r = 0; r < rows_.size(); ++r) {
        const stock::QuickStockRow& row = rows_.at(r);
        grid_->setItem(r, ColName, new QTableWidgetItem(row.STOKADI));
        const std::pair<int, const QHash<int, QString>*> lists[] = {
            {row.MARKAREFNO, &brands_}, {row.GRUPREFNO, &groups_}, {row.BIRIMREFNO, &units_}};
        for (int i = 0; i < 3; ++i) {
            // A key without a name shows as an empty cell, but the key itself stays in the item.
            auto* item = new QTableWidgetItem(lists[i].second->value(lists[i].first));
            item->setData(Qt::UserRole, lists[i].first);
            grid_->setItem(r, ColBrand + i, item);
        }
        grid_->setItem(r, ColBarcode, new QTableWidgetItem(row.BARKOD));
        auto* price =
            new QTableWidgetItem(platform::formatNumber(row.SF1, QStringLiteral(",0.00##")));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(r, ColPrice, price);
    }
    filling_ = false;
}

void THStokFrm::appendRow()
{
    // The new row is not in typed_, so it is not written as long as nothing is entered. Moving the
    // cursor to it leaves the previous row, which is written then if it was typed in.
    rows_.append(stock::QuickStockRow{});
    showRows();
    grid_->setCurrentCell(rows_.size() - 1, ColName);
}

// Works through the cells with filling_ off, so the values pass through cellChanged and mark the
// row just as typing does. The row must exist already, because item() returns null outside the
// grid.
void THStokFrm::setRow(int row, const QString& name, int brand, int group, int unit,
                       const QString& barcode, const db::Decimal& price)
{
    grid_->item(row, ColName)->setText(name);
    const std::pair<int, const QHash<int, QString>*> lists[] = {
        {brand, &brands_}, {group, &groups_}, {unit, &units_}};
    for (int i = 0; i < 3; ++i) {
        QTableWidgetItem* item = grid_->item(row, ColBrand + i);
        // The key goes in before the text, as in the delegate, so that cellChanged picks up the
        // new key.
        item->setData(Qt::UserRole, lists[i].first);
        item->setText(lists[i].second->value(lists[i].first));
    }
    grid_->item(row, ColBarcode)->setText(barcode);
    grid_->item(row, ColPrice)->setText(platform::editableNumberText(price));
}

void THStokFrm::cellChanged(QTableWidgetItem* item)
{
    if (filling_ || item->row() >= rows_.size())
        return;
    stock::QuickStockRow& row = rows_[item->row()];
    switch (item->column()) {
    case ColName:
        row.STOKADI = item->text();
        break;
    case ColBrand:
        row.MARKAREFNO = item->data(Qt::UserRole).toInt();
        break;
    case ColGroup:
        row.GRUPREFNO = item->data(Qt::UserRole).toInt();
        break;
    case ColUnit:
        row.BIRIMREFNO = item->data(Qt::UserRole).toInt();
        break;
    case ColBarcode:
        row.BARKOD = item->text();
        break;
    case ColPrice: {
        const QTableWidgetItem* header = grid_->horizontalHeaderItem(ColPrice);
        const core::NumberField field{header ? header->text() : QString()};
        if (!core::typedTextTaken(item->text(), field)) {
            // The row keeps its price; the cell's editor opens again on the text as typed.
            const QString typed = item->text();
            // Putting the kept price back is not an edit, so cellChanged must ignore it. The typed
            // text was copied beforehand because setText overwrites it. The return below skips the
            // insert into typed_, so a refused price alone does not cause a write.
            filling_ = true;
            item->setText(row.SF1.isZero() ? QString() : platform::editableNumberText(row.SF1));
            filling_ = false;
            core::reopenForCorrection(grid_, item->row(), ColPrice, typed);
            return;
        }
        row.SF1 = core::typedNumber(item->text(), field);
        break;
    }
    }
    // Reached only when the value was taken into rows_.
    typed_.insert(item->row());
}

void THStokFrm::generateBarcode()
{
    const int row = grid_->currentRow();
    if (row < 0 || row >= rows_.size() || grid_->currentColumn() != ColBarcode)
        return;
    try {
        // The new text passes through cellChanged, so the barcode lands in rows_ and the row is
        // marked for the next write.
        grid_->item(row, ColBarcode)
            ->setText(stock::StockCardStore(tr_).uniqueBarcode(random_, rows_.at(row).REFNO));
    } catch (const db::DbError& e) {
        core::showError(e);
    }
}

bool THStokFrm::postRows()
{
    // Works on a sorted copy, because the loop removes from typed_ and a QSet has no order of its
    // own. The first failure stops the run: with rows 2, 5 and 7 pending and 5 failing, 2 is out
    // of typed_ while 5 and 7 wait for the next call. With nothing pending the result is true.
    QList<int> pending = typed_.values();
    std::sort(pending.begin(), pending.end());
    for (const int r : pending) {
        // A stored card changed by an edit-restricted clerk goes back to what is stored.
        if (!core::allowSaveRecord(rows_[r].REFNO > 0)) {
            restoreStoredRows();
            return false;
        }
        if (!core::runSave([&] { quickstock::saveRow(tr_, rows_[r]); }, core::DoneMessage::Skip))
            return false;
        typed_.remove(r);
    }
    return true;
}

void THStokFrm::restoreStoredRows()
{
    // Loads into a local list first, so a failed read leaves rows_ and typed_ as they were.
    QVector<stock::QuickStockRow> stored;
    try {
        stored = quickstock::load(tr_);
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    // The stored rows as they are; the new rows typed and not written yet stay.
    QSet<int> keptTyped;
    for (int r = 0; r < rows_.size(); ++r) {
        // Skips stored cards, whose edits are given up here, and new rows in which nothing was
        // typed.
        if (rows_[r].REFNO > 0 || !typed_.contains(r))
            continue;
        // The size before the append is the index the row is about to get: after 40 stored rows
        // the first kept row becomes 40, the next 41.
        keptTyped.insert(stored.size());
        stored.append(rows_[r]);
    }
    // typed_ holds indexes into rows_, so the two must be replaced together, before the grid is
    // filled again.
    rows_ = stored;
    typed_ = keptTyped;
    showRows();
}

// The done message also appears when no row was pending, since postRows returns true then.
void THStokFrm::saveClicked()
{
    // A price refused in its cell waits there for correction: the click that left the cell
    // saves nothing and says nothing of a save.
    if (core::typedNumbersTaken(this) && postRows())
        core::showSaveDone();
}

// accept, reject, Escape and the title-bar button all end in done, so this one override covers
// each way of closing. A row that could not be written keeps the window open.
void THStokFrm::done(int result)
{
    // Leaving the window leaves the row, which writes it.
    if (!postRows())
        return;
    QDialog::done(result);
}

bool THStokFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // In an empty grid currentRow is -1 and rowCount() - 1 is -1 as well, so Down adds the
        // first row there too.
        const bool atLast = grid_->currentRow() == grid_->rowCount() - 1;
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && atLast)) {
            appendRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
