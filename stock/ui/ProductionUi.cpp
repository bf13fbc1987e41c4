/*
 * Holds the helpers the production windows build their boxes and grids from, and a modal list that
 * hands back a key. Combo boxes carry record keys as item data with 0 for no choice, so filling,
 * reading and selecting all work by key. Grid cells are written as text, and cellNumber reads them
 * back under the column's number rule. ProductionListDialog takes its rows from a loader callback,
 * keeps them in grid order, and turns a row index into a key.
 */
#include "stock/ui/ProductionUi.h"

#include "core/AmountOverflow.h"
#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/report/Report.h"
#include "stock/ui/BirimCevirUn.h"
#include "stock/ui/StkListUn.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace production {

void fillStockCombo(QComboBox* box, const QList<StockChoice>& stocks, bool withEmpty)
{
    // The key is read before clear() loses it, and signals stay blocked so handlers do not react
    // to the half-filled box. They are not told either when the old key is gone from the new list
    // and the box ends up with no selection.
    const int keep = comboKey(box);
    box->blockSignals(true);
    box->clear();
    if (withEmpty)
        box->addItem(QString(), 0);
    for (const StockChoice& s : stocks)
        box->addItem(s.STOKADI, s.REFNO);
    setComboKey(box, keep);
    box->blockSignals(false);
}

void fillDepotCombo(QComboBox* box, const QList<std::pair<int, QString>>& depots)
{
    const int keep = comboKey(box);
    box->blockSignals(true);
    box->clear();
    for (const auto& d : depots)
        box->addItem(d.second, d.first);
    // With no earlier choice the box stays on the first warehouse, which Qt makes current when
    // items go into an empty box. Calling setComboKey with 0 here would clear that.
    if (keep > 0)
        setComboKey(box, keep);
    box->blockSignals(false);
}

int comboKey(const QComboBox* box)
{
    // No selection and the empty first item both read as 0, so callers need not tell them apart.
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

void setComboKey(QComboBox* box, int key)
{
    // findData gives -1 for a key that is not in the box, and that clears the selection.
    box->setCurrentIndex(box->findData(key));
}

QTableWidget* makeGrid(QWidget* parent, const QStringList& headers, const QList<int>& numberColumns)
{
    // Enter moves on to the next cell, as in every grid that is typed into.
    auto* grid = new EnterTableWidget(0, headers.size(), parent);
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is the delegate's parent because setItemDelegateForColumn does not take ownership.
    for (int c : numberColumns)
        grid->setItemDelegateForColumn(
            c, new NumberItemDelegate(platform::NumberRule::decimal(), grid));
    return grid;
}

void setCell(QTableWidget* grid, int row, int column, const QString& text, bool editable)
{
    // setItem deletes the item that was in the cell, so its alignment and flags are lost and
    // pointers to it go stale.
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
}

void setNumberCell(QTableWidget* grid, int row, int column, const db::Decimal& value, bool editable)
{
    setCell(grid, row, column, editable ? platform::editableNumberText(value) : numberText(value),
            editable);
    // Has to follow setCell, which puts a fresh item with default alignment in the cell.
    grid->item(row, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

db::Decimal cellNumber(const QTableWidget* grid, int row, int column)
{
    // A cell that was never filled has no item and counts as zero. A column without a rule of its
    // own is read as a signed decimal.
    const QTableWidgetItem* item = grid->item(row, column);
    if (!item)
        return {};
    const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
    // Read by the column's rule, so a minus where none belongs is refused, never taken; beyond
    // the range: overflow_error.
    return core::typedAmountOrZero(
        item->text(), header ? header->text() : QString(),
        columnNumberRule(grid, column).value_or(platform::NumberRule::signedDecimal()));
}

int pickStock(db::Transaction& tr, QWidget* parent)
{
    return TStkListFrm::pickStock(tr, parent).value_or(0);
}

std::optional<db::Decimal> convertedQuantity(db::Transaction& tr, QWidget* parent, int stockRefNo,
                                             const QString& stockName)
{
    TBirimCevirFrm dialog(tr, stockRefNo, stockName, parent);
    return dialog.run();
}

QAction* addKey(QWidget* window, QWidget* on, const QString& text, const QKeySequence& key,
                const std::function<void()>& fn)
{
    auto* a = new QAction(text, on);
    a->setShortcut(key);
    // The key works only while the focus is in this widget or its children, so two grids of one
    // window can use the same key for different things.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    on->addAction(a);
    QObject::connect(a, &QAction::triggered, window, fn);
    return a;
}

bool confirmDelete(const QString& question)
{
    // Any answer other than yes, closing the box included, counts as no.
    return core::ShowMsgBox(question, QStringLiteral("Dikkat"), 0, 0,
                            core::MsgDlgType::Confirmation,
                            core::MsgDlgButton::Yes | core::MsgDlgButton::No) == core::mrYes;
}

void showDbError(const db::DbError& e)
{
    core::showError(e);
}

} // namespace production

ProductionListDialog::ProductionListDialog(const QString& caption, const QStringList& headers,
                                           const QString& dateKey, Loader loader, QWidget* parent)
    : QDialog(parent), loader_(std::move(loader))
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    // Without a dateKey both date boxes stay null, and reload then passes null dates to the
    // loader.
    if (!dateKey.isEmpty()) {
        QDate start, end;
        core::GetDefaultDateRange(dateKey, 0, start, end);
        from_ = new QDateEdit(start, this);
        to_ = new QDateEdit(end, this);
        setUpDateBox(from_);
        setUpDateBox(to_);
        auto* dates = new QHBoxLayout;
        dates->addWidget(new QLabel(QStringLiteral("Başlangıç Tarihi"), this));
        dates->addWidget(from_);
        dates->addWidget(new QLabel(QStringLiteral("Bitiş Tarihi"), this));
        dates->addWidget(to_);
        dates->addStretch();
        layout->addLayout(dates);
        // Connected once both boxes exist, because reload reads the two together. It also needs
        // grid_, so the first load waits for the end of the constructor.
        connect(from_, &QDateEdit::dateChanged, this, [this] { reload(); });
        connect(to_, &QDateEdit::dateChanged, this, [this] { reload(); });
    }
    grid_ = production::makeGrid(this, headers);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grid_);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });
    // The grid from makeGrid uses Enter to move to the next cell; the filter sees the key first
    // and makes it choose the row.
    grid_->installEventFilter(this);
    resize(640, 420);
    reload();
}

void ProductionListDialog::reload()
{
    const QDate from = from_ ? from_->date() : QDate();
    const QDate to = to_ ? to_->date() : QDate();
    // While either date is invalid the rows already shown stay and the loader is not called.
    if (from_ && (!from.isValid() || !to.isValid()))
        return;
    // rows_ and the grid share their row order, which choose relies on; sorting the grid alone
    // would return the wrong key.
    rows_ = loader_(from, to);
    grid_->setRowCount(rows_.size());
    for (int r = 0; r < rows_.size(); ++r)
        for (int c = 0; c < rows_[r].cells.size() && c < grid_->columnCount(); ++c)
            production::setCell(grid_, r, c, rows_[r].cells[c]);
}

std::optional<int> ProductionListDialog::pickKey()
{
    // Cleared so that a choice from an earlier showing is not returned again. A key of 0 or less
    // counts as no choice even when the dialog was accepted.
    chosen_ = 0;
    exec();
    if (result() != QDialog::Accepted || chosen_ <= 0)
        return std::nullopt;
    return chosen_;
}

void ProductionListDialog::choose(int row)
{
    // Enter in an empty list arrives here as row -1. The key is stored before accept() because
    // pickKey reads it once exec() returns.
    if (row < 0 || row >= rows_.size())
        return;
    chosen_ = rows_[row].key;
    accept();
}

bool ProductionListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(grid_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
