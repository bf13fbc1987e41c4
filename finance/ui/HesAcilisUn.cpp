/*
 * Edits the opening balances of accounts for one date. rows_ is the data and the grid is its
 * picture: row r of the grid stands for rows_[r], showRows() rebuilds the grid from rows_, and
 * cellChanged() carries each edit back. A date change reloads rows_ through reloadRows(), and
 * saveClicked() hands the rows to the opening slip store. filling_ marks grid writes made by code
 * so that they are not taken for typing, while changed_ marks unsaved typing and makes
 * mayDiscard() ask before it is dropped.
 */
#include "finance/ui/HesAcilisUn.h"

#include "core/Clock.h"
#include "core/MsgBox.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "finance/CariStore.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order must match the header labels set in the constructor.
enum Column { ColCari = 0, ColAck = 1, ColBorc = 2, ColAlacak = 3 };

// Stands for "no date", since a date box cannot be empty: it is the box's minimum, which is shown
// as a blank, and slipDate() turns it back into an invalid date. So 1900-01-01 itself cannot be
// used as a slip date.
const QDate EmptyDate(1900, 1, 1);

// The account is chosen by title from the account list; the text column takes as much as the
// ledger keeps.
class SlipDelegate : public QStyledItemDelegate
{
public:
    // Keeps its own copy of the accounts, so the choices stay as they were when the window was
    // created.
    SlipDelegate(const QList<finance::CariListRow>& accounts, QObject* parent)
        : QStyledItemDelegate(parent), accounts_(accounts)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        if (index.column() == ColCari) {
            auto* combo = new QComboBox(parent);
            // Key 0 with an empty title is the "no account" choice; the other entries carry the
            // account key as item data.
            combo->addItem(QString(), 0);
            for (const finance::CariListRow& a : accounts_)
                combo->addItem(a.UNVANI, a.REFNO);
            return combo;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(30);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const int at = combo->findData(index.data(Qt::UserRole).toInt());
            combo->setCurrentIndex(at >= 0 ? at : 0);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The key is stored before the title. Each write that changes the item raises
            // itemChanged, and cellChanged() reads the account from the key, not from the text.
            model->setData(index, combo->currentData(), Qt::UserRole);
            model->setData(index, combo->currentText(), Qt::DisplayRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QList<finance::CariListRow> accounts_;
};

// Uses the column heading as the field's name, or an empty name if the column has no header item.
core::NumberField amountField(const QTableWidget* grid, int column)
{
    const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
    return {header ? header->text() : QString(), platform::NumberRule::signedDecimal()};
}

// Amounts are held as the box shows them: rounded to hundredths. The text was taken
// (core::typedTextTaken) before it is read.
db::Decimal amountOf(const QTableWidgetItem* item)
{
    // A cell without an item counts as zero.
    if (!item)
        return db::Decimal();
    return core::RoundedMoney(
        core::typedNumber(item->text(), amountField(item->tableWidget(), item->column())));
}

} // namespace

THesAcilisFrm::THesAcilisFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("HesAcilisFrm"));
    setWindowTitle(QStringLiteral("Cari Açılış Fişi"));
    resize(760, 520);

    // Creation reopens the account list, so accounts added meanwhile can be chosen.
    const QList<finance::CariListRow> accounts = finance::CariStore::list(tr_);
    // Serves the grid's display, which looks titles up by key; the delegate gets the same list for
    // its choices.
    for (const finance::CariListRow& a : accounts)
        titles_.insert(a.REFNO, a.UNVANI);

    auto* header =
        makeHeaderBand(QStringLiteral("Cari Açılış Fişi"),
                       QStringLiteral("Carilerin Dönem Başı Bakiyelerinin İşlenmesi"), this);

    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("Tarih"));
    date_->setMinimumDate(EmptyDate);
    date_->setSpecialValueText(QStringLiteral(" "));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Tarih"), this));
    dateRow->addWidget(date_);
    dateRow->addStretch();

    grid_ = new EnterTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Cari Ünvanı"), QStringLiteral("Açıklama"),
                                      QStringLiteral("Borç"), QStringLiteral("Alacak")});
    // A view does not own its delegates, so the grid is passed as their parent to delete them. The
    // column delegates set next take precedence over this one for the two amount columns.
    grid_->setItemDelegate(new SlipDelegate(accounts, grid_));
    for (const int c : {ColBorc, ColAlacak})
        grid_->setItemDelegateForColumn(
            c, new NumberItemDelegate(platform::NumberRule{false, 2}, grid_));
    grid_->horizontalHeader()->setSectionResizeMode(ColCari, QHeaderView::Stretch);
    grid_->setColumnWidth(ColAck, 220);
    grid_->setColumnWidth(ColBorc, 120);
    grid_->setColumnWidth(ColAlacak, 120);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::itemChanged, this, &THesAcilisFrm::cellChanged);

    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("Toplam"));
    totals_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Ekle"), this);
    add->setObjectName(QStringLiteral("EkleBtn"));
    auto* save = new QPushButton(QStringLiteral("&Kaydet"), this);
    save->setObjectName(QStringLiteral("KaydetBtn"));
    for (QPushButton* b : {add, save}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    buttons->addWidget(totals_);
    connect(add, &QPushButton::clicked, this, &THesAcilisFrm::addClicked);
    connect(save, &QPushButton::clicked, this, &THesAcilisFrm::saveClicked);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(dateRow);
    body->addWidget(grid_, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    // Comes after the grid and totals label exist, because loading the rows fills both, and before
    // the date signal is connected. The session's work date is preferred to today's date.
    setSlipDate(core::session().WorkDate.isValid() ? core::session().WorkDate
                                                   : core::Clock::today());
    connect(date_, &QDateEdit::dateChanged, this, [this] {
        // Another date shows other rows: typed ones would be lost, so the clerk is asked.
        if (!mayDiscard()) {
            // Puts back the date whose rows are still shown. Without the blocker this setDate()
            // would raise dateChanged again and ask the clerk a second time.
            const QSignalBlocker block(date_);
            date_->setDate(shownDate_.isValid() ? shownDate_ : EmptyDate);
            return;
        }
        reloadRows();
        changed_ = false;
    });
}

// Changes the date without asking, so callers with typed rows must call mayDiscard() first. The
// signal is blocked because the rows are reloaded here directly, and the box is set before that
// because reloadRows() reads the date from it.
void THesAcilisFrm::setSlipDate(const QDate& date)
{
    const QSignalBlocker block(date_);
    date_->setDate(date.isValid() ? date : EmptyDate);
    reloadRows();
    changed_ = false;
}

QDate THesAcilisFrm::slipDate() const
{
    return date_->date() == EmptyDate ? QDate() : date_->date();
}

// rows_ is emptied first, so a failed load shows an empty grid and not the rows of the previous
// date. shownDate_ is recorded even then, as the date to return to when a later change is
// declined.
void THesAcilisFrm::reloadRows()
{
    rows_.clear();
    shownDate_ = slipDate();
    if (slipDate().isValid()) {
        try {
            rows_ = finance::openingslip::load(tr_, slipDate());
        } catch (const db::DbError& e) {
            core::showError(e);
        }
    }
    grid_->setEnabled(slipDate().isValid());
    showRows();
}

// filling_ is raised because setItem() raises itemChanged, which would otherwise mark freshly
// loaded rows as typed.
void THesAcilisFrm::showRows()
{
    filling_ = true;
    // Going through zero rows drops the old items before the new ones are made.
    grid_->setRowCount(0);
    grid_->setRowCount(rows_.size());
    for (int r = 0; r < rows_.size(); ++r) {
        const finance::OpeningSlipRow& row = rows_.at(r);
        auto* cari = new QTableWidgetItem(titles_.value(row.CARIREFNO));
        cari->setData(Qt::UserRole, row.CARIREFNO);
        grid_->setItem(r, ColCari, cari);
        grid_->setItem(r, ColAck, new QTableWidgetItem(row.ACK));
        for (const int c : {ColBorc, ColAlacak}) {
            const db::Decimal v = c == ColBorc ? row.BORC : row.ALACAK;
            auto* item = new QTableWidgetItem(platform::formatFixed(v, 2));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    filling_ = false;
    refreshTotals();
}

// Does nothing without a valid date. A new row does not set changed_, so an empty row left behind
// causes no question on closing.
void THesAcilisFrm::appendRow()
{
    if (!slipDate().isValid())
        return;
    if (!rows_.isEmpty() && finance::openingslip::isUntouchedNewRow(rows_.last()))
        return; // one empty row at the end is enough
    rows_.append(finance::OpeningSlipRow{});
    showRows();
    // The rebuild in showRows() loses the current cell, so it is set afterwards.
    grid_->setCurrentCell(rows_.size() - 1, ColCari);
}

// Writes into the cells with filling_ down, so that changed values pass through cellChanged() like
// typed ones: an amount of 12.239 ends up as 12.24 in both the row and the cell. The row must
// already exist in the grid, for example from appendRow().
void THesAcilisFrm::setRow(int row, int cariRefNo, const QString& ack, const db::Decimal& borc,
                           const db::Decimal& alacak)
{
    auto* cari = grid_->item(row, ColCari);
    cari->setData(Qt::UserRole, cariRefNo);
    cari->setText(titles_.value(cariRefNo));
    grid_->item(row, ColAck)->setText(ack);
    grid_->item(row, ColBorc)->setText(platform::editableNumberText(borc));
    grid_->item(row, ColAlacak)->setText(platform::editableNumberText(alacak));
}

void THesAcilisFrm::cellChanged(QTableWidgetItem* item)
{
    // The row check protects the index into rows_ below.
    if (filling_ || item->row() >= rows_.size())
        return;
    finance::OpeningSlipRow& row = rows_[item->row()];
    const bool amount = item->column() == ColBorc || item->column() == ColAlacak;
    if (amount && !core::typedTextTaken(item->text(), amountField(grid_, item->column()))) {
        // The row keeps its amount; the cell's editor opens again on the text as typed.
        const QString typed = item->text();
        // The typed text was copied because setText() replaces it. filling_ keeps that replacement
        // from coming back here as a new edit.
        filling_ = true;
        item->setText(platform::formatFixed(item->column() == ColBorc ? row.BORC : row.ALACAK, 2));
        filling_ = false;
        core::reopenForCorrection(grid_, item->row(), item->column(), typed);
        return;
    }
    switch (item->column()) {
    case ColCari:
        row.CARIREFNO = item->data(Qt::UserRole).toInt();
        break;
    case ColAck:
        row.ACK = item->text();
        break;
    case ColBorc:
        row.BORC = amountOf(item);
        break;
    case ColAlacak:
        row.ALACAK = amountOf(item);
        break;
    }
    if (item->column() == ColBorc || item->column() == ColAlacak) {
        // The typed amount is shown as every amount is, rounded to its two decimals.
        filling_ = true;
        item->setText(platform::formatFixed(amountOf(item), 2));
        filling_ = false;
    }
    // row.changed tells saveClicked() which rows were edited; changed_ covers the window as a
    // whole for mayDiscard().
    row.changed = true;
    changed_ = true;
    refreshTotals();
}

// Adds up the rows and not the cell texts, so text that was refused does not enter the total.
db::Decimal THesAcilisFrm::totalBorc() const
{
    db::Decimal sum;
    for (const finance::OpeningSlipRow& r : rows_)
        sum += r.BORC;
    return sum;
}

db::Decimal THesAcilisFrm::totalAlacak() const
{
    db::Decimal sum;
    for (const finance::OpeningSlipRow& r : rows_)
        sum += r.ALACAK;
    return sum;
}

QString THesAcilisFrm::totalText() const
{
    return totals_->text();
}

void THesAcilisFrm::refreshTotals()
{
    totals_->setText(
        QStringLiteral("Toplam   Borç: %1   Alacak: %2")
            .arg(platform::formatFixed(totalBorc(), 2), platform::formatFixed(totalAlacak(), 2)));
}

void THesAcilisFrm::saveClicked()
{
    if (!slipDate().isValid())
        return;
    // True when a row that already has a key was edited. Two untouched stored rows plus one new
    // row give false; editing one of the stored rows gives true.
    const bool changesStored = std::any_of(rows_.cbegin(), rows_.cend(),
                                           [](const auto& r) { return r.REFNO != 0 && r.changed; });
    if (!core::allowSaveRecord(changesStored))
        return;
    // A refused row is told in its own words under its caption.
    if (!core::runSave([&] { finance::openingslip::save(tr_, slipDate(), rows_); }))
        return;
    // Cleared after a successful save; a refused or failed one keeps the rows marked as unsaved.
    changed_ = false;
}

// Asks nothing when nothing was typed. Any answer other than Yes counts as a no.
bool THesAcilisFrm::mayDiscard()
{
    if (!changed_)
        return true;
    return core::ShowMsgBox(QStringLiteral("Kayıt yapmadan devam etmek istediğinize eminmisiniz ?"),
                            QStringLiteral("DİKKAT"), 0, 0, core::MsgDlgType::Confirmation,
                            core::MsgDlgButton::Yes | core::MsgDlgButton::No) == core::mrYes;
}

// Leaves the window with an empty date and a disabled grid, ready for the clerk to pick the next
// date.
void THesAcilisFrm::addClicked()
{
    if (!mayDiscard())
        return;
    // Nothing typed was written, so dropping the rows is all a discard takes.
    setSlipDate(QDate());
}

// Accepting, rejecting, Escape and the window's close button end here, so the question is asked in
// one place; returning early keeps the dialog open. changed_ is cleared so that a further call
// does not ask again.
void THesAcilisFrm::done(int result)
{
    if (!mayDiscard())
        return;
    changed_ = false;
    QDialog::done(result);
}

bool THesAcilisFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_) {
        // Entering an empty grid gives the clerk a first row to type into; without a valid date
        // appendRow() adds none.
        if (event->type() == QEvent::FocusIn && rows_.isEmpty())
            appendRow();
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Also true for an empty grid, where the current row is -1 and the row count 0, so
            // Down adds the first row there.
            const bool atLast = grid_->currentRow() == grid_->rowCount() - 1;
            if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && atLast)) {
                appendRow();
                // The key is consumed even when appendRow() adds nothing because the last row is
                // still untouched.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
