/*
 * Shows one day's expense payments or debits in an editable grid and writes them row by row.
 * reload() reads the day into rows_ and showRows() draws it, with one empty row at the end for new
 * entries. Typing goes through markDirty(), which remembers a single changed row in dirtyRow_;
 * leaving that row, changing another one or pressing Tamam sends it to postRow(). The flag
 * filling_ marks changes made by the code itself, so that they are not taken for typing. Grid row
 * i stands for rows_[i] after a load, which is how a row finds its stored record.
 */
#include "expense/GidOdFisUn.h"

#include "core/Clock.h"
#include "core/EditGuard.h"
#include "core/HelpHook.h"
#include "core/ModuleOpeners.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "expense/ExpenseDefinitions.h"
#include "platform/EnterEdits.h"
#include "platform/NumberFormat.h"
#include "platform/NumberInput.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The order must match the header labels, since the delegate, the cell reads and the cell writes
// all go by these numbers.
enum Column { ColItem, ColText, ColAmount };

} // namespace

ExpenseDaySlip::ExpenseDaySlip(Transaction& tr, Kind kind, QWidget* parent)
    : ExpenseWindow(tr,
                    kind == Kind::Payment ? QStringLiteral("Gider Ödeme Fişi")
                                          : QStringLiteral("Gider Borç Dekontu"),
                    parent),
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
    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("SlipGrid"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Gider Kalemi"), QStringLiteral("Açıklama"),
         payment ? QStringLiteral("Ödeme Tutarı") : QStringLiteral("Borç")});
    grid_->horizontalHeader()->setSectionResizeMode(ColText, QHeaderView::Stretch);
    grid_->setColumnWidth(ColItem, 220);
    // A view does not take ownership of its delegate, so the grid is given as the parent that
    // deletes it.
    grid_->setItemDelegateForColumn(ColAmount,
                                    new NumberItemDelegate(NumberRule::decimal(), grid_));
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (filling_)
            return;
        // An amount is rewritten in its display form, and text that is no number becomes zero. The
        // blocker keeps setText() from raising itemChanged again and entering this handler a
        // second time.
        if (i->column() == ColAmount) {
            const QSignalBlocker block(grid_);
            const double v = parseTypedNumber(i->text()).value_or(0);
            i->setText(formatNumber(v, ",0.00"));
        }
        markDirty(i->row());
    });
    // Moving between cells of one row does not write it; only a move to another row does, and only
    // when the row left is the changed one.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!filling_ && previous >= 0 && previous != row && previous == dirtyRow_)
            postRow(previous);
    });
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Toplam"));
    branch_ = new QLabel(QStringLiteral("Şube"), this);
    branch_->setVisible(payment && session().SalesPointRefNo > 0);

    auto* del = new QAction(QStringLiteral("Sil"), grid_);
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The shortcut works only while the grid itself has the focus; the same action also appears in
    // its context menu.
    del->setShortcutContext(Qt::WidgetShortcut);
    connect(del, &QAction::triggered, this, [this] { deleteRow(grid_->currentRow()); });
    grid_->addAction(del);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);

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
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &ExpenseDaySlip::finish);
    bottom->addWidget(ok);
    body_->addLayout(top);
    body_->addWidget(grid_, 1);
    body_->addLayout(bottom);
    if (payment) {
        // The editing grid has no filter row or group box in this version: the keys say so.
        const auto notYet = [] {
            ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        };
        addWindowAction(QStringLiteral("Filtreleme Satırı"), QKeySequence(Qt::CTRL | Qt::Key_F),
                        notYet);
        addWindowAction(QStringLiteral("Gruplama Alanı"), QKeySequence(Qt::CTRL | Qt::Key_G),
                        notYet);
        addStatusPanels({QStringLiteral("Ctrl+F - Filtreleme Satırı"),
                         QStringLiteral("Ctrl+G - Gruplama Alanı")});
    }
    resize(720, 480);
    {
        const QSignalBlocker block(date_);
        date_->setDate(Clock::today());
    }
    // Connected after today's date is set, so the first load comes once, from the explicit
    // reload() below.
    connect(date_, &QDateEdit::dateChanged, this, [this] { reload(); });
    reload();
}

void ExpenseDaySlip::setDate(const QDate& day)
{
    // Setting the date already shown raises no dateChanged, so the explicit reload() is what
    // refreshes the grid in that case.
    date_->setDate(day);
    reload();
}

void ExpenseDaySlip::reload()
{
    if (dirtyRow_ >= 0)
        postRow(dirtyRow_);
    // The choices are read before the rows because showRows() fills every item box from items_.
    // When a read fails, the grid is not redrawn. Payments are limited by the session's sales
    // point, debits are not.
    try {
        items_ = expenseItemChoices(tr_);
        itemGroups_.clear();
        for (const ExpenseItem& i : ExpenseDefinitions(tr_).items())
            itemGroups_.insert(i.REFNO, i.GREFNO);
        rows_ = kind_ == Kind::Payment
                    ? ExpenseSlips(tr_).payments(date_->date(), session().SalesPointRefNo)
                    : ExpenseSlips(tr_).debits(date_->date());
    } catch (const std::exception& e) {
        ShowMsgBox(QStringLiteral("Hata :") + errorText(e), QStringLiteral("Dikkat"));
        return;
    }
    showRows();
}

void ExpenseDaySlip::showRows()
{
    // The first loop runs once more than there are rows: three stored rows give four grid rows,
    // the last one for a new entry. filling_ stays on until the values are in, otherwise each of
    // them would mark its row as changed.
    filling_ = true;
    grid_->setRowCount(0);
    for (int i = 0; i <= rows_.size(); ++i)
        appendEmptyRow();
    for (int i = 0; i < rows_.size(); ++i) {
        chooseKey(itemBox(i), rows_[i].GIDREFNO);
        grid_->item(i, ColText)->setText(rows_[i].ACK);
        grid_->item(i, ColAmount)->setText(formatNumber(rows_[i].TUTAR, ",0.00"));
    }
    dirtyRow_ = -1;
    filling_ = false;
    showTotal();
}

void ExpenseDaySlip::appendEmptyRow()
{
    const int row = grid_->rowCount();
    // The former value is put back at the end, since showRows() calls this with filling_ already
    // on and needs it to stay on.
    const bool was = filling_;
    filling_ = true;
    grid_->insertRow(row);
    auto* box = new QComboBox(grid_);
    fillKeyChoices(box, items_, true);
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
        if (filling_)
            return;
        // The row is found by its box, so the lambda depends on no row number.
        for (int r = 0; r < grid_->rowCount(); ++r)
            if (grid_->cellWidget(r, ColItem) == box)
                markDirty(r);
    });
    grid_->setCellWidget(row, ColItem, box);
    grid_->setItem(row, ColText, new QTableWidgetItem);
    grid_->setItem(row, ColAmount, new QTableWidgetItem);
    filling_ = was;
}

QComboBox* ExpenseDaySlip::itemBox(int row) const
{
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, ColItem));
}

void ExpenseDaySlip::markDirty(int row)
{
    // At most one row is waiting to be written, so another changed row is posted before this one
    // takes its place.
    if (dirtyRow_ >= 0 && dirtyRow_ != row)
        postRow(dirtyRow_);
    dirtyRow_ = row;
    // Typing in the last row adds a fresh one below it, so with four rows a change in row 3
    // creates row 4.
    if (row == grid_->rowCount() - 1)
        appendEmptyRow();
}

void ExpenseDaySlip::setRow(int row, int item, const QString& text, double amount)
{
    while (grid_->rowCount() <= row)
        appendEmptyRow();
    // The three cells are set silently and the row is marked once, after all of them hold their
    // values.
    filling_ = true;
    chooseKey(itemBox(row), item);
    grid_->item(row, ColText)->setText(text);
    grid_->item(row, ColAmount)->setText(formatNumber(amount, ",0.00"));
    filling_ = false;
    markDirty(row);
}

bool ExpenseDaySlip::postRow(int row)
{
    // Cleared before anything else because reload() posts the dirty row: the reload() calls below
    // would otherwise come back into postRow() for the same row.
    if (row == dirtyRow_)
        dirtyRow_ = -1;
    if (row < 0 || row >= grid_->rowCount())
        return false;
    // A stored row starts from its copy in rows_, so fields the grid does not show keep their
    // values. A new one starts empty.
    ExpenseMove m = row < rows_.size() ? rows_[row] : ExpenseMove();
    m.TARIH = date_->date();
    m.GIDREFNO = chosenKey(itemBox(row));
    // An item missing from itemGroups_ gives group 0.
    m.GRUPREFNO = itemGroups_.value(m.GIDREFNO);
    m.ACK = cellText(grid_, row, ColText).left(50);
    m.TUTAR = parseTypedNumber(cellText(grid_, row, ColAmount)).value_or(0);
    const bool stored = m.REFNO > 0;
    // Only a new payment takes the session's sales point; a stored one keeps the point it was
    // saved with.
    if (kind_ == Kind::Payment && m.REFNO <= 0)
        m.SANOKREFNO = session().SalesPointRefNo;
    if (!stored && m.GIDREFNO == 0 && m.ACK.isEmpty() && m.TUTAR == 0)
        return false; // an untouched new row is no row
    if (!allowSaveRecord(stored)) {
        reload(); // the stored row shows again as it was
        return false;
    }
    try {
        // The test is made in whole hundredths, so 0.004 counts as zero. A stored payment set to
        // zero is removed, a new one is dropped by the reload, and a debit of zero is saved like
        // any other.
        if (kind_ == Kind::Payment && qRound64(m.TUTAR * 100) == 0) {
            ShowMsgBox(zeroPaymentMessage(), QStringLiteral("DİKKAT"));
            if (stored)
                ExpenseSlips(tr_).removePayment(m.REFNO);
            reload();
            return false;
        }
        if (kind_ == Kind::Payment)
            ExpenseSlips(tr_).savePayment(m);
        else
            ExpenseSlips(tr_).saveDebit(m);
    } catch (const std::exception& e) {
        showSaveError(errorText(e));
        reload();
        return false;
    }
    if (row < rows_.size())
        rows_[row] = m;
    else
        rows_ << m;
    showTotal();
    return true;
}

bool ExpenseDaySlip::deleteRow(int row)
{
    // Only stored rows can be deleted, so the empty entry row is refused here.
    if (row < 0 || row >= rows_.size() || !allowDeleteRecord(true))
        return false;
    // The payment grid deletes without asking; the debit grid asks the grid's question.
    if (kind_ == Kind::Debit && !confirmRowDelete())
        return false;
    try {
        if (kind_ == Kind::Payment)
            ExpenseSlips(tr_).removePayment(rows_[row].REFNO);
        else
            ExpenseSlips(tr_).removeDebit(rows_[row].REFNO);
    } catch (const std::exception& e) {
        showDeleteError(errorText(e));
        return false;
    }
    // Without this, reload() would first post the typed changes of the row just removed.
    dirtyRow_ = -1;
    reload();
    return true;
}

void ExpenseDaySlip::showTotal()
{
    // Added in whole hundredths to keep binary fractions from piling up: 12.50 and 0.10 become
    // 1250 + 10 = 1260, shown as 12.60. The sum comes from the cells, not from rows_.
    qint64 sum = 0;
    for (int r = 0; r < grid_->rowCount(); ++r)
        sum += qRound64(parseTypedNumber(cellText(grid_, r, ColAmount)).value_or(0) * 100);
    total_->setText(formatNumber(sum / 100.0, ",0.00"));
}

void ExpenseDaySlip::finish()
{
    // When postRow() answers false the window stays open, so the clerk sees what became of the
    // row.
    if (dirtyRow_ >= 0 && !postRow(dirtyRow_))
        return;
    close();
}

void ExpenseDaySlip::changeEvent(QEvent* event)
{
    // Items defined meanwhile become choosable.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && dirtyRow_ < 0) {
        try {
            items_ = expenseItemChoices(tr_);
            for (const ExpenseItem& i : ExpenseDefinitions(tr_).items())
                itemGroups_.insert(i.REFNO, i.GREFNO);
            // Refilling the boxes moves their current index, which would count as typing without
            // this flag. A row being typed is left alone, because the whole refresh waits until
            // dirtyRow_ is below zero.
            filling_ = true;
            for (int r = 0; r < grid_->rowCount(); ++r)
                fillKeyChoices(itemBox(r), items_, true);
            filling_ = false;
        } catch (const std::exception&) {
            // The choices shown stay; the next activation tries again.
        }
    }
    ExpenseWindow::changeEvent(event);
}

TGidOdFisFrm::TGidOdFisFrm(Transaction& tr, QWidget* parent)
    : ExpenseDaySlip(tr, Kind::Payment, parent)
{
    setObjectName(QStringLiteral("GidOdFisFrm"));
    setHelpContext(this, 1075);
}

TGidBorcFrm::TGidBorcFrm(Transaction& tr, QWidget* parent) : ExpenseDaySlip(tr, Kind::Debit, parent)
{
    setObjectName(QStringLiteral("GidBorcFrm"));
    setHelpContext(this, 1074);
}
