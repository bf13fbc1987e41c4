/*
 * Edits the expense payments or debits of one day as rows of a grid, saving each row when the
 * clerk leaves it. The rows proper live in lines_, keyed by line number, and table_ only mirrors
 * them for the grid. A cell editor passes its value to editRow, which updates both and marks the
 * line in dirtyLine_; postLine later saves it and records a refused one in refused_. Reloading
 * reads the day again, lays refused lines over it and renumbers the lines, so line numbers do not
 * outlive a reload. A blank row at the end takes new entries.
 */
#include "expense/ui/GidOdFisUn.h"

#include "core/AmountOverflow.h"
#include "core/Clock.h"
#include "core/MsgBox.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/HelpHook.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "expense/ExpenseDefinitions.h"
#include "platform/DecimalText.h"
#include "platform/MemTableModel.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace {

// Field names of the slip's table. kItem, kText and kAmount are also the keys editRow understands
// in its value map; it ignores others.
const QString kLine = QStringLiteral("NO");
const QString kItem = QStringLiteral("GIDREFNO");
const QString kItemName = QStringLiteral("KALEM");
const QString kText = QStringLiteral("ACK");
const QString kAmount = QStringLiteral("TUTAR");

// The editors of the slip's cells. What the clerk leaves in a cell goes to the window
// (editCurrentRow), which keeps the row and shows it in the grid's table.
class SlipCellDelegate : public QStyledItemDelegate
{
public:
    // Kind of cell a delegate serves; each edited column gets a delegate of its own.
    enum class Cell { Item, Text, Amount };
    SlipCellDelegate(Cell cell, ExpenseDaySlip* slip)
        : QStyledItemDelegate(slip), cell_(cell), slip_(slip)
    {
    }

    // The item box is filled from the slip each time a cell opens, so it offers the choices the
    // slip has at that moment.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        if (cell_ == Cell::Item) {
            auto* box = new QComboBox(parent);
            fillKeyChoices(box, slip_->itemChoices(), true);
            return box;
        }
        auto* edit = new QLineEdit(parent);
        // The limit of 50 matches the size of the text field and the cut made in editRow.
        if (cell_ == Cell::Text)
            edit->setMaxLength(50);
        else
            numbercell::prepareEditor(edit, amountRule(index));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (cell_ == Cell::Item) {
            auto* box = static_cast<QComboBox*>(editor);
            // The current item is looked up by its shown name. A name that is not in the list
            // gives -1, which becomes 0, so the first choice is selected.
            box->setCurrentIndex(qMax(0, box->findText(index.data().toString())));
        } else if (cell_ == Cell::Text) {
            static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
        } else {
            numbercell::setEditorData(editor, index);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (cell_ == Cell::Item) {
            // The key is passed on, not the name; editRow finds the name for the grid itself.
            slip_->editCurrentRow(kItem, chosenKey(static_cast<QComboBox*>(editor)));
            return;
        }
        const QString text = static_cast<QLineEdit*>(editor)->text();
        if (cell_ == Cell::Text) {
            slip_->editCurrentRow(kText, text);
            return;
        }
        // An empty cell is an amount of 0. The amount is stored to the kuruş (a money field):
        // a third decimal is refused as one decimal too many, never rounded away. A refused text,
        // or a number too large for an amount, is told where it was typed, the row keeps its
        // value and the cell opens again on the text for correction.
        const QString caption = slip_->table().field(kAmount).label;
        db::Decimal value;
        // Stays false when the amount is refused by an exception, which leaves before the
        // assignment, and becomes false when the overflow check reports one. The value is used
        // only if neither happened.
        bool read = false;
        if (!core::tellIfRefused([&] {
                read = core::refuseAmountOverflow(
                    caption,
                    [&] { value = core::typedAmountOrZero(text, caption, amountRule(index)); },
                    [] {});
            }) ||
            !read) {
            core::reopenForCorrection(slip_->grid()->view(), index.row(), index.column(), text);
            return;
        }
        // The amount itself was readable, but editRow also refuses one that makes the slip's total
        // too large. The cell then opens again in the same way.
        if (!slip_->editCurrentRow(kAmount, value.toVariant()))
            core::reopenForCorrection(slip_->grid()->view(), index.row(), index.column(), text);
    }

private:
    // The rule of the amount field, as its cell says it.
    static platform::NumberRule amountRule(const QModelIndex& index)
    {
        // The fixed rule applies only when the cell's data carries none.
        return platform::numberRuleOf(index.data(platform::NumberInputRole))
            .value_or(platform::NumberRule{false, 2});
    }

    // The slip is also the delegate's QObject parent and deletes it, so the pointer below is not
    // owned here.
    Cell cell_;
    ExpenseDaySlip* slip_;
};

} // namespace

// Builds the window for either kind of slip. The kind decides the texts, the branch label and the
// filter and grouping menu here, and later which records are read and saved.
ExpenseDaySlip::ExpenseDaySlip(db::Transaction& tr, Kind kind, QWidget* parent,
                               const QString& registryKey)
    : ExpenseWindow(tr,
                    kind == Kind::Payment ? QStringLiteral("Gider Ödeme Fişi")
                                          : QStringLiteral("Gider Borç Dekontu"),
                    parent, registryKey),
      kind_(kind)
{
    const bool payment = kind == Kind::Payment;
    if (payment)
        addHeader(QStringLiteral("Gider Ödeme Fişi"),
                  QStringLiteral("Alacaklandırılmış Gider Kalemlerine Yapılan  Ödemeler"));
    else
        addHeader(QStringLiteral("Gider Borç Dekontu"),
                  QStringLiteral("Giderlerin Çek-Senet vs. Evrak İle Ödenmesi Durumunda "
                                 "Hesaplarının Denkleştirilmesi İşlemi"));
    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("TARIH"));
    date_->setCalendarPopup(true);

    // The line number ties a grid row to the row kept here, whatever the filter or grouping.
    table_.addField(kLine, platform::MemFieldType::Integer);
    // showRows appends its rows by position, so the order of line, item key, item name, text and
    // amount has to be kept there too.
    table_.addField(kItem, platform::MemFieldType::Integer);
    table_.addField(kItemName, platform::MemFieldType::Text, 50).label =
        QStringLiteral("Gider Kalemi");
    table_.addField(kText, platform::MemFieldType::Text, 50).label = QStringLiteral("Açıklama");
    platform::MemField& amount = table_.addField(kAmount, platform::MemFieldType::Money);
    amount.label = payment ? QStringLiteral("Ödeme Tutarı") : QStringLiteral("Borç");
    amount.displayFormat = QStringLiteral(",0.00");
    table_.setFieldVisible(kLine, false);
    table_.setFieldVisible(kItem, false);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("SlipGrid"));
    grid_->setTable(&table_);
    grid_->setReadOnly(false);
    grid_->setColumnWidth(kItemName, 220);
    grid_->setColumnWidth(kText, 300);
    grid_->addFooterSum(kAmount);
    grid_->markDesignedLayout();
    const auto cellDelegate = [this](const QString& field, SlipCellDelegate::Cell cell) {
        grid_->view()->setItemDelegateForColumn(grid_->model()->columnOfField(field),
                                                new SlipCellDelegate(cell, this));
    };
    cellDelegate(kItemName, SlipCellDelegate::Cell::Item);
    cellDelegate(kText, SlipCellDelegate::Cell::Text);
    cellDelegate(kAmount, SlipCellDelegate::Cell::Amount);
    // Moving to another row is what saves the row just typed, by way of leaveLine.
    connect(grid_, &DataGrid::currentRowChanged, this, &ExpenseDaySlip::leaveLine);

    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Toplam"));
    branch_ = new QLabel(QStringLiteral("Şube"), this);
    // The branch label is shown only on a payment slip, and only when the session has a sales
    // point.
    branch_->setVisible(payment && core::session().SalesPointRefNo > 0);

    auto* del = new QAction(QStringLiteral("Sil"), grid_->view());
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The shortcut works while the focus is in the grid's view or in one of its children, which
    // includes an open cell editor, but not in the date box.
    del->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    core::letEditorsPassControlDelete(grid_->view());
    connect(del, &QAction::triggered, this, [this] { deleteRow(grid_->currentRow()); });
    grid_->view()->addAction(del);
    // With this policy Qt builds the right-click menu from the view's own actions, so Sil appears
    // there without further code.
    grid_->view()->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih"), this));
    top->addWidget(date_);
    top->addStretch();
    top->addWidget(branch_);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Toplam"), this));
    bottom->addWidget(total_);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    // In a dialog, Enter presses an auto-default button. Switching that off keeps an Enter meant
    // for a cell or the date from finishing the slip.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &ExpenseDaySlip::finish);
    bottom->addWidget(ok);
    body_->addLayout(top);
    body_->addWidget(grid_, 1);
    body_->addLayout(bottom);
    if (payment) {
        // The window's menu offers the grid's filter row and grouping box.
        addGridToggleActions(this, grid_);
        addStatusPanels({QStringLiteral("Ctrl+F - Filtreleme Satırı"),
                         QStringLiteral("Ctrl+G - Gruplama Alanı")});
    }
    resize(720, 480);
    {
        const QSignalBlocker block(date_);
        date_->setDate(core::Clock::today());
    }
    // Connected after today's date is set, so the first rows come from the single reload below and
    // not from a date change.
    connect(date_, &QDateEdit::dateChanged, this, &ExpenseDaySlip::changeDay);
    reload();
    // A row is stored as it is left: only a row typed and not left yet, or one whose save was
    // refused, is unsaved.
    core::askBeforeLeavingTyping(this, [this] { return dirtyLine_ >= 0 || !refused_.isEmpty(); });
}

ExpenseDaySlip::~ExpenseDaySlip()
{
    // Done in the destructor body, while the members still exist. The child widgets are deleted
    // later by the base class, when a signal of theirs would reach slots whose members are already
    // gone.
    core::silenceWindow(this);
}

// A changed date already goes through changeDay, which saves pending rows. The reload here also
// covers an unchanged date, for which Qt sends no signal; if changeDay put the old date back, it
// is the old day that is read again.
void ExpenseDaySlip::setDate(const QDate& day)
{
    date_->setDate(day);
    reload();
}

// Moves to another day only after the pending rows are stored. They are saved under shownDate_ and
// not the date in the box: with 5 March shown and 6 March just picked, a pending row is still
// stored for 5 March.
void ExpenseDaySlip::changeDay()
{
    if (date_->date() == shownDate_)
        return;
    if (!postPending()) {
        // The old date is put back quietly, as it is no new choice of the clerk's.
        const QSignalBlocker block(date_);
        date_->setDate(shownDate_);
        return;
    }
    reload();
}

// Reads the day again and rebuilds lines_, the refused marks and the grid. A line not saved yet is
// posted first; postLine clears dirtyLine_ at once, so a reload that it starts itself does not
// post the line a second time.
void ExpenseDaySlip::reload()
{
    if (dirtyLine_ >= 0)
        postLine(dirtyLine_);
    // The rows are read into a local list, so if reading fails the lines and the grid stay as they
    // are.
    QList<expense::ExpenseMove> stored;
    try {
        items_ = expenseItemChoices(tr_);
        itemGroups_.clear();
        for (const expense::ExpenseItem& i : expense::ExpenseDefinitions(tr_).items())
            itemGroups_.insert(i.REFNO, i.GREFNO);
        stored = kind_ == Kind::Payment ? expense::ExpenseSlips(tr_).payments(
                                              date_->date(), core::session().SalesPointRefNo)
                                        : expense::ExpenseSlips(tr_).debits(date_->date());
    } catch (const std::exception& e) {
        core::showError(e);
        return;
    }
    // A refused line stays as the clerk typed it: over its stored row, or as a new row.
    QList<expense::ExpenseMove> kept;
    // A set has no fixed order, so the line numbers are sorted to keep new rows in the order they
    // were typed.
    QList<int> refusedLines = refused_.values();
    std::sort(refusedLines.begin(), refusedLines.end());
    for (int line : refusedLines)
        kept << lines_.value(line);
    // Adds a line under the next number and marks that same number as refused; the mark has to
    // come before nextLine_ is advanced.
    const auto keep = [&](const expense::ExpenseMove& m) {
        refused_.insert(nextLine_);
        lines_.insert(nextLine_++, m);
    };
    lines_.clear();
    refused_.clear();
    // Numbering starts again at 1. With stored rows 11 and 12, a refused edit of 12 and a refused
    // new row, the lines become 1, 2 and 3, refused_ holds 2 and 3, and the blank row gets 4.
    nextLine_ = 1;
    shownDate_ = date_->date();
    for (const expense::ExpenseMove& m : stored) {
        // The typed version is matched to its stored row by REFNO and takes that row's place in
        // the list.
        const auto typed = std::find_if(kept.cbegin(), kept.cend(),
                                        [&](const auto& k) { return k.REFNO == m.REFNO; });
        if (typed != kept.cend())
            keep(*typed);
        else
            lines_.insert(nextLine_++, m);
    }
    // Only rows that were never stored are added here. A refused edit whose stored row is no
    // longer in the day finds no match above and is dropped.
    for (const expense::ExpenseMove& k : kept)
        if (k.REFNO <= 0)
            keep(k);
    showRows();
}

// Rebuilds the grid's table from lines_ and adds the blank row. The caller must have taken the
// previous blank line out of lines_, or it would be shown as an ordinary row.
void ExpenseDaySlip::showRows()
{
    // Refilling moves the grid's cursor, and without this flag leaveLine would take that for the
    // clerk leaving a row and save it.
    filling_ = true;
    QVector<QVariantList> rows;
    for (auto it = lines_.cbegin(); it != lines_.cend(); ++it)
        rows.append(
            {it.key(), it->GIDREFNO, itemName(it->GIDREFNO), it->ACK, it->TUTAR.toVariant()});
    table_.emptyTable();
    table_.appendRows(rows);
    appendEmptyLine();
    table_.first();
    // No line counts as typed after a rebuild; a caller that still has one must put dirtyLine_
    // back, as deleteRow does.
    dirtyLine_ = -1;
    filling_ = false;
    showTotal();
}

// Adds a blank line to both lines_ and the table and remembers it as newLine_. It is called from
// showRows and editRow with filling_ already set, so the earlier value is restored and not simply
// cleared.
void ExpenseDaySlip::appendEmptyLine()
{
    const bool was = filling_;
    filling_ = true;
    newLine_ = nextLine_++;
    lines_.insert(newLine_, expense::ExpenseMove());
    // The cursor stays where the clerk types.
    const int at = table_.recNo();
    table_.append();
    table_.setValue(kLine, newLine_);
    table_.post();
    if (at >= 0)
        table_.moveTo(at);
    filling_ = was;
}

// Name for an item key, or an empty text when the key is not among the choices, as on a new row.
QString ExpenseDaySlip::itemName(int item) const
{
    for (const auto& choice : items_)
        if (choice.first == item)
            return choice.second;
    return {};
}

// Line number of a table row, or -1 outside the table. Numbers start at 1, so -1 cannot be
// mistaken for a line.
int ExpenseDaySlip::lineOfRow(int row) const
{
    if (row < 0 || row >= table_.recordCount())
        return -1;
    return table_.valueAt(row, table_.fieldIndex(kLine)).toInt();
}

// Reverse of lineOfRow, searching the table; -1 means that no row carries the line.
int ExpenseDaySlip::rowOfLine(int line) const
{
    const int field = table_.fieldIndex(kLine);
    for (int row = 0; row < table_.recordCount(); ++row)
        if (table_.valueAt(row, field).toInt() == line)
            return row;
    return -1;
}

// Posts the typed line once the cursor stands on a different one. Cursor moves made by the code
// itself and moves within the same line are passed over.
void ExpenseDaySlip::leaveLine(int row)
{
    if (filling_ || dirtyLine_ < 0 || lineOfRow(row) == dirtyLine_)
        return;
    postLine(dirtyLine_);
}

// Returns false only when the amount was refused, which tells the cell editor to open again.
bool ExpenseDaySlip::editCurrentRow(const QString& field, const QVariant& value)
{
    return editRow(grid_->currentRow(), {{field, value}});
}

// Fills a whole row from code, adding blank lines until it exists. With one record, row 2 needs
// two more, and the last one added becomes the new blank line.
void ExpenseDaySlip::setRow(int row, int item, const QString& text, const db::Decimal& amount)
{
    while (table_.recordCount() <= row)
        appendEmptyLine();
    editRow(row, {{kItem, item}, {kText, text}, {kAmount, amount.toVariant()}});
}

// Applies the given fields to a row in lines_ and in the grid, without saving. The amount is
// checked before anything is changed, so a refusal leaves the row whole. A row that does not exist
// is ignored and reported as true, because there is nothing to correct.
bool ExpenseDaySlip::editRow(int row, const QVariantMap& values)
{
    int line = lineOfRow(row);
    if (line < 0)
        return true;
    // Only one line at a time can be typed and unsaved, so another one is posted before this one
    // takes its place.
    if (dirtyLine_ >= 0 && dirtyLine_ != line) {
        postLine(dirtyLine_);
        if (!lines_.contains(line)) // the list was read again: the row is not there any more
            return true;
    }
    // An amount whose slip total does not fit is refused; the row keeps its amount.
    if (values.contains(kAmount) &&
        !core::refuseAmountOverflow(
            table_.field(kAmount).label,
            [&] { totalWith(line, db::Decimal::fromVariant(values.value(kAmount))); }, [] {}))
        return false;
    expense::ExpenseMove& m = lines_[line];
    // Fields missing from the map keep their value, which lets a single cell be changed by itself.
    if (values.contains(kItem))
        m.GIDREFNO = values.value(kItem).toInt();
    if (values.contains(kText))
        m.ACK = values.value(kText).toString().left(50);
    if (values.contains(kAmount))
        m.TUTAR = db::Decimal::fromVariant(values.value(kAmount));
    // Covers the cursor moves and table changes below; otherwise they could post the line in the
    // middle of the edit.
    filling_ = true;
    // Read before the table changes, since a rebuilt grid may lose its current cell.
    const int column = grid_->view()->currentIndex().column();
    try {
        table_.moveTo(row);
        table_.edit();
        table_.setValue(kItem, m.GIDREFNO);
        table_.setValue(kItemName, itemName(m.GIDREFNO));
        table_.setValue(kText, m.ACK);
        table_.setValue(kAmount, m.TUTAR.toVariant());
        table_.post();
    } catch (const std::exception&) {
        table_.cancel(); // the row is kept here; only the grid shows it as it was
    }
    dirtyLine_ = line;
    // The blank line has now been typed in and counts as a real row, so a new blank one is put
    // after it.
    if (line == newLine_)
        appendEmptyLine();
    // A grouped grid builds its rows again when the table changes: the cursor goes back to
    // the cell typed in (unless the filter hides the row now).
    const int at = rowOfLine(line);
    if (at >= 0) {
        grid_->setCurrentRow(at);
        QTableView* view = grid_->view();
        // setCurrentRow brings back the row, and this brings back the column, so the clerk goes on
        // in the same cell.
        if (column >= 0 && view->currentIndex().isValid())
            view->setCurrentIndex(view->model()->index(view->currentIndex().row(), column));
    }
    filling_ = false;
    showTotal();
    return true;
}

bool ExpenseDaySlip::postRow(int row)
{
    return postLine(lineOfRow(row));
}

// Saves one line and returns true only if it was stored. False can also mean an unknown line, an
// untouched new row, a save not allowed or a zero payment; a caller that needs to know about a
// refusal looks in refused_.
bool ExpenseDaySlip::postLine(int line)
{
    // Cleared before anything else, because the reload calls below would otherwise post this line
    // again.
    if (line == dirtyLine_)
        dirtyLine_ = -1;
    if (!lines_.contains(line))
        return false;
    // Works on a copy, which replaces the line in lines_ only after the save has succeeded.
    expense::ExpenseMove m = lines_.value(line);
    m.TARIH = shownDate_;
    // The group follows from the chosen item, and an item that is not known gives 0.
    m.GRUPREFNO = itemGroups_.value(m.GIDREFNO);
    const bool stored = m.REFNO > 0;
    // Only a new payment takes the sales point of the session; a stored one keeps its own.
    if (kind_ == Kind::Payment && m.REFNO <= 0)
        m.SANOKREFNO = core::session().SalesPointRefNo;
    if (!stored && m.GIDREFNO == 0 && m.ACK.isEmpty() && m.TUTAR.isZero()) {
        refused_.remove(line);
        return false; // an untouched new row is no row
    }
    if (!core::allowSaveRecord(stored)) {
        // The refused mark must go before the reload, which would otherwise lay the typed values
        // over the stored row again.
        refused_.remove(line);
        reload(); // the stored row shows again as it was
        return false;
    }
    // A zero payment is not kept: told, and the stored rows show again.
    bool zeroPayment = false;
    // The callback returns false for a zero payment, and a save may also be refused. Both end in
    // the same branch, so zeroPayment tells them apart.
    if (!core::runSave(
            [&] {
                // The rounded amount is tested, so an amount that rounds to nothing counts as zero
                // too.
                if (kind_ == Kind::Payment && core::RoundedMoney(m.TUTAR).isZero()) {
                    zeroPayment = true;
                    core::ShowMsgBox(expense::zeroPaymentMessage(), QStringLiteral("DİKKAT"));
                    // Setting a stored payment to zero removes it; a new one was never stored, so
                    // there is nothing to remove.
                    if (stored)
                        expense::ExpenseSlips(tr_).removePayment(m.REFNO, m.loaded);
                    return false;
                }
                // A debit is also saved with its row position in the table, taken as 0 when the
                // line has no row.
                if (kind_ == Kind::Payment)
                    expense::ExpenseSlips(tr_).savePayment(m);
                else
                    expense::ExpenseSlips(tr_).saveDebit(m, std::max(0, rowOfLine(line)));
                return true;
            },
            core::DoneMessage::Skip)) {
        if (zeroPayment) {
            refused_.remove(line);
            reload();
        } else {
            // Refused (told already): the line stays as typed, for the clerk to complete.
            refused_.insert(line);
            showTotal();
        }
        return false;
    }
    refused_.remove(line);
    lines_[line] = m;
    showTotal();
    return true;
}

// Tries to store the typed line and then the refused ones, and returns true when no refused line
// is left. A false from postLine stops it only if the line is marked refused, so a blank row or a
// zero payment does not hold the clerk back.
bool ExpenseDaySlip::postPending()
{
    // One refusal told at a time: the rest wait for the next try.
    if (const int line = dirtyLine_; line >= 0 && !postLine(line) && refused_.contains(line))
        return false;
    // A copy is walked, because postLine changes refused_ on the way.
    QList<int> pending = refused_.values();
    std::sort(pending.begin(), pending.end());
    for (int line : pending)
        if (!postLine(line) && refused_.contains(line))
            return false;
    return refused_.isEmpty();
}

// Deletes a row, either from the window alone or from the stored day. The blank row has no REFNO
// and falls through to the refusal below, so it cannot be deleted.
bool ExpenseDaySlip::deleteRow(int row)
{
    const int line = lineOfRow(row);
    // A line typed and not stored (refused, or not left yet) goes without touching the day.
    if (line >= 0 && line != newLine_ && lines_.value(line).REFNO <= 0) {
        if (kind_ == Kind::Debit && !core::confirmRowDelete())
            return false;
        lines_.remove(line);
        lines_.remove(newLine_); // showRows adds the empty row again
        refused_.remove(line);
        if (dirtyLine_ == line)
            dirtyLine_ = -1;
        // showRows forgets the typed line, but another line may still be waiting to be saved, so
        // its number is kept across the rebuild. Line numbers do not change here, as they would in
        // a reload.
        const int dirty = dirtyLine_;
        showRows();
        dirtyLine_ = dirty;
        return true;
    }
    if (line < 0 || lines_.value(line).REFNO <= 0 || !core::allowDeleteRecord(true))
        return false;
    // The payment grid deletes without asking; the debit grid asks the grid's question.
    if (kind_ == Kind::Debit && !core::confirmRowDelete())
        return false;
    if (!core::runDelete(
            [&] {
                if (kind_ == Kind::Payment)
                    expense::ExpenseSlips(tr_).removePayment(lines_.value(line).REFNO,
                                                             lines_.value(line).loaded);
                else
                    expense::ExpenseSlips(tr_).removeDebit(lines_.value(line).REFNO,
                                                           lines_.value(line).loaded);
            },
            core::DoneMessage::Skip))
        return false;
    // Without this the reload would first try to save the row that was just deleted. A refused
    // mark needs no clearing: the row is no longer among the stored ones, so reload drops it.
    if (dirtyLine_ == line)
        dirtyLine_ = -1;
    reload();
    return true;
}

// Only lines with a REFNO are returned, so new unsaved rows and the blank one are left out. A
// stored row that was typed over appears with its typed values.
QList<expense::ExpenseMove> ExpenseDaySlip::rows() const
{
    QList<expense::ExpenseMove> out;
    for (const expense::ExpenseMove& m : lines_)
        if (m.REFNO > 0)
            out << m;
    return out;
}

// Slip total with one line's amount replaced, so an amount can be tried before it is accepted.
// With lines of 10.00 and 5.50, trying 7.25 for the second gives 17.25. Each amount is rounded
// before it is added, so the total agrees with the rounded rows.
db::Decimal ExpenseDaySlip::totalWith(int line, const db::Decimal& amount) const
{
    db::Decimal sum;
    for (auto it = lines_.cbegin(); it != lines_.cend(); ++it)
        sum += core::RoundedMoney(it.key() == line ? amount : it->TUTAR);
    return sum;
}

void ExpenseDaySlip::showTotal()
{
    // No line has the number -1, so nothing is replaced and this is the plain total.
    total_->setText(platform::formatFixed(totalWith(-1, db::Decimal()), 2));
}

// Closes the window only when the typed line has been stored and no refused line is left.
void ExpenseDaySlip::finish()
{
    if (dirtyLine_ >= 0 && !postLine(dirtyLine_))
        return;
    if (!postPending())
        return;
    close();
}

// Reads the items again when the window becomes active, since they may have been changed in
// another window. This waits while a line is typed and unsaved.
void ExpenseDaySlip::changeEvent(QEvent* event)
{
    // Items defined meanwhile become choosable.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && dirtyLine_ < 0) {
        try {
            items_ = expenseItemChoices(tr_);
            // New groups are added over the old ones without clearing, so an item that is gone
            // keeps its group here until the next reload.
            for (const expense::ExpenseItem& i : expense::ExpenseDefinitions(tr_).items())
                itemGroups_.insert(i.REFNO, i.GREFNO);
        } catch (const std::exception&) {
            // The choices shown stay; the next activation tries again.
        }
    }
    // The base class receives the event in each case, whether or not the items were read.
    ExpenseWindow::changeEvent(event);
}

// The payment slip: the shared window with the payment kind and its own object name and help
// topic.
TGidOdFisFrm::TGidOdFisFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey)
    : ExpenseDaySlip(tr, Kind::Payment, parent, registryKey)
{
    setObjectName(QStringLiteral("GidOdFisFrm"));
    setHelpContext(this, 1075);
}

// The debit slip, which differs from the payment slip in kind, object name and help topic; the
// behaviour of both is in the base class.
TGidBorcFrm::TGidBorcFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey)
    : ExpenseDaySlip(tr, Kind::Debit, parent, registryKey)
{
    setObjectName(QStringLiteral("GidBorcFrm"));
    setHelpContext(this, 1074);
}
