/*
 * Edits one accrual slip of an expense item in a form, and lists stored slips by date range so
 * that one can be opened. A slip goes from the store into slip_ and on to the boxes through
 * showSlip and showFields, and comes back through readFields inside save. editing_ decides whether
 * the boxes are enabled and whether save or remove may run; a loaded or saved slip rests with
 * editing off until edit turns it on. filling_ mutes the group box while code fills it. The list
 * dialog is modal and hands back just a key, which openList then loads.
 */
#include "expense/ui/GiderAlacakUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HelpHook.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// A zero becomes an empty box, so a slip without VAT shows a blank there and not a 0.
QString shownAmount(const db::Decimal& v)
{
    return v.isZero() ? QString() : platform::editableNumberText(v);
}

} // namespace

TGiderAlacakFrm::TGiderAlacakFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey)
    : ExpenseWindow(tr, QStringLiteral("Gider Kalemleri Alacaklandırma Fişi"), parent, registryKey)
{
    setObjectName(QStringLiteral("GiderAlacakFrm"));
    setHelpContext(this, 1073);
    addHeader(QStringLiteral("Gider Kalemlerinin Alacaklandırılması"),
              QStringLiteral("Dönemsel olarak alacaklanan gider kalemlerine ait alacakların "
                             "işlenmesi işlemleri"));

    // The input boxes are children of this one widget, which lets setEditing switch them together
    // while the buttons, children of the window, stay usable.
    fields_ = new QWidget(this);
    date_ = new EnterDateEdit(fields_);
    date_->setObjectName(QStringLiteral("TARIH"));
    group_ = new QComboBox(fields_);
    group_->setObjectName(QStringLiteral("GIDERGRPREFNO"));
    item_ = new QComboBox(fields_);
    item_->setObjectName(QStringLiteral("GIDERREFNO"));
    period_ = new QComboBox(fields_);
    period_->setEditable(true);
    period_->setInsertPolicy(QComboBox::NoInsert); // what Enter takes is the period, no new item
    period_->addItems(expense::periodNames());
    // Adding items to an empty combo box selects the first of them, so the text is cleared to keep
    // a period from being preset.
    period_->setCurrentText(QString());
    due_ = new EnterDateEdit(fields_);
    quantity_ = new QLineEdit(fields_);
    quantity_->setObjectName(QStringLiteral("MIKTAR"));
    // GIDERHRK holds MIKTAR as NUMERIC(9,2), TUTAR and KDV as NUMERIC(18,2): a third decimal
    // is refused where it is typed, never rounded.
    const platform::NumberRule twoDecimals{false, 2};
    setNumberInput(quantity_, twoDecimals);
    amount_ = new QLineEdit(fields_);
    amount_->setObjectName(QStringLiteral("TUTAR"));
    setNumberInput(amount_, twoDecimals);
    text_ = new QLineEdit(fields_);
    text_->setMaxLength(50);
    invoice_ = new QLineEdit(fields_);
    invoice_->setMaxLength(20);
    vat_ = new QLineEdit(fields_);
    vat_->setObjectName(QStringLiteral("KDV"));
    setNumberInput(vat_, twoDecimals);
    // NUMERIC(9,2) leaves 9 - 2 = 7 digits before the decimal point, so the quantity gets a limit
    // of its own: 1234567.89 fits, 12345678 does not. The two money boxes pass no digit count.
    core::guardTypedNumber(quantity_,
                           {QStringLiteral("Miktar"), twoDecimals, core::numericWholeDigits(9, 2)});
    core::guardTypedNumber(amount_, {QStringLiteral("Alacak Tutarı"), twoDecimals});
    core::guardTypedNumber(vat_, {QStringLiteral("Fatura KDV'si"), twoDecimals});
    // Changes made by code are skipped through filling_. What is left is the clerk's own choice,
    // which replaces the item list with that group's items.
    connect(group_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            chooseGroup(chosenKey(group_));
    });
    auto* form = new QFormLayout(fields_);
    form->addRow(QStringLiteral("Tarih"), date_);
    form->addRow(QStringLiteral("Gider Grubu"), group_);
    form->addRow(QStringLiteral("Gider Kalemi"), item_);
    form->addRow(QStringLiteral("Dönemi"), period_);
    form->addRow(QStringLiteral("Son Ödeme Tarihi"), due_);
    form->addRow(QStringLiteral("Miktar"), quantity_);
    form->addRow(QStringLiteral("Alacak Tutarı"), amount_);
    form->addRow(QStringLiteral("Açıklama"), text_);
    form->addRow(QStringLiteral("İlgili Fatura No"), invoice_);
    form->addRow(QStringLiteral("Fatura KDV'si"), vat_);

    auto* buttons = new QHBoxLayout;
    // The slot is taken as auto because each caller passes a different lambda type. Auto-default
    // is off so that, in a dialog, Enter in a field does not press one of these buttons.
    const auto button = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("&Ekle"), [this] {
        if (core::mayClearTyping(this))
            newSlip();
    });
    button(QStringLiteral("&Sil"), [this] { remove(); });
    button(QStringLiteral("&Kaydet"), [this] { save(); });
    button(QStringLiteral("Düzelt"), [this] { edit(); });
    // Drops the typing without asking; Yenile below does the same after a question.
    button(QStringLiteral("Vazgeç"), [this] { cancel(); });
    button(QStringLiteral("Yenile"), [this] {
        // The stored slip shown again over the typing: asked first.
        if (core::mayLoadOverTyping(this))
            cancel();
    });
    buttons->addStretch();
    button(QStringLiteral("Tamam"), [this] { close(); });
    addWindowAction(QStringLiteral("Fiş Listesi"), Qt::Key_F6, [this] { openList(); });

    body_->addWidget(fields_);
    body_->addStretch();
    body_->addLayout(buttons);
    addStatusPanels({QStringLiteral("F6 - Fiş Listesi")});
    resize(520, 460);
    reloadChoices(slip_.GIDERGRPREFNO, slip_.GIDERREFNO);
    // Needs the boxes built above: it fills them, enables them and moves the focus to the date.
    newSlip();
}

// Callers pass the keys they want chosen after the refill. The former value of filling_ is
// restored, not simply cleared, because showFields calls this with the flag up and still needs it
// up afterwards. The flag also stays up while the error box is open, so an activation arriving
// then starts no second reload.
void TGiderAlacakFrm::reloadChoices(int group, int item)
{
    const bool was = filling_;
    filling_ = true;
    try {
        fillKeyChoices(group_, expenseGroupChoices(tr_), true);
        chooseKey(group_, group);
        const int shown = chosenKey(group_) > 0
                              ? chosenKey(group_)
                              : (group_->count() > 1 ? group_->itemData(1).toInt() : 0);
        fillKeyChoices(item_, shown > 0 ? expenseItemChoices(tr_, shown) : KeyChoices(), true);
        chooseKey(item_, item);
    } catch (const std::exception& e) {
        core::showError(e);
    }
    filling_ = was;
}

// Loads the items only; it does not select the group in group_, so a caller does that itself, as
// showFields does. A group of 0 empties the item list. If reading the items throws, the box is not
// touched and keeps its former entries.
void TGiderAlacakFrm::chooseGroup(int group)
{
    const bool was = filling_;
    filling_ = true;
    try {
        fillKeyChoices(item_, group > 0 ? expenseItemChoices(tr_, group) : KeyChoices(), true);
    } catch (const std::exception& e) {
        core::showError(e);
    }
    filling_ = was;
}

void TGiderAlacakFrm::setEditing(bool editing)
{
    editing_ = editing;
    fields_->setEnabled(editing);
}

void TGiderAlacakFrm::newSlip()
{
    // A fresh Accrual replaces the former slip whole, so neither its key nor its loaded state can
    // carry over into the next save.
    slip_ = expense::Accrual();
    slip_.TARIH = core::session().WorkDate;
    guard_.arm();
    showFields();
    setEditing(true);
    // A disabled widget cannot take the focus, so this follows setEditing(true).
    date_->setFocus();
    core::typingStored(this);
}

bool TGiderAlacakFrm::showSlip(int refNo)
{
    // Read into a local first: if the read fails or finds no slip, slip_ and the boxes keep the
    // one shown before.
    expense::Accrual loaded;
    try {
        loaded = expense::ExpenseSlips(tr_).loadAccrual(refNo);
    } catch (const std::exception& e) {
        core::showError(e);
        return false;
    }
    if (loaded.REFNO <= 0)
        return false;
    slip_ = loaded;
    guard_.arm();
    showFields();
    setEditing(false);
    core::typingStored(this);
    return true;
}

void TGiderAlacakFrm::edit()
{
    // An unsaved slip is already open for typing since newSlip, so only a stored one needs
    // switching.
    if (slip_.REFNO > 0)
        setEditing(true);
}

void TGiderAlacakFrm::cancel()
{
    // A stored slip is read again, not redrawn from slip_, because a refused save has already
    // copied the typed values into slip_.
    if (slip_.REFNO > 0)
        showSlip(slip_.REFNO);
    else
        newSlip();
}

// The order matters: the item list depends on the group, so the group is chosen first, its items
// are loaded next and the item is picked last. filling_ stays up throughout, or choosing the group
// would load the items through the signal as well.
void TGiderAlacakFrm::showFields()
{
    filling_ = true;
    reloadChoices(slip_.GIDERGRPREFNO, slip_.GIDERREFNO);
    chooseKey(group_, slip_.GIDERGRPREFNO);
    chooseGroup(slip_.GIDERGRPREFNO);
    chooseKey(item_, slip_.GIDERREFNO);
    date_->setDate(slip_.TARIH.isValid() ? slip_.TARIH : core::session().WorkDate);
    period_->setCurrentText(slip_.DONEMI);
    // Relies on date_ being set already: a slip dated 05.03.2024 without a due date shows
    // 05.03.2024 in both boxes, and a later save stores that as the due date.
    due_->setDate(slip_.SONODTARIHI.isValid() ? slip_.SONODTARIHI : date_->date());
    quantity_->setText(shownAmount(slip_.MIKTAR));
    amount_->setText(shownAmount(slip_.TUTAR));
    text_->setText(slip_.ACK);
    invoice_->setText(slip_.FATNO);
    vat_->setText(shownAmount(slip_.KDV));
    filling_ = false;
}

// Expects typedNumbersTaken to have passed, as save arranges. REFNO and loaded are left alone, so
// the slip stays the same stored record.
void TGiderAlacakFrm::readFields()
{
    slip_.TARIH = date_->date();
    slip_.GIDERGRPREFNO = chosenKey(group_);
    slip_.GIDERREFNO = chosenKey(item_);
    // The period box takes free text and sets no length limit, so the text is cut here: of 20
    // typed characters the first 15 are kept.
    slip_.DONEMI = period_->currentText().left(15);
    slip_.SONODTARIHI = due_->date();
    slip_.MIKTAR = core::typedNumberOf(quantity_);
    slip_.TUTAR = core::typedNumberOf(amount_);
    slip_.ACK = text_->text();
    slip_.FATNO = invoice_->text();
    slip_.KDV = core::typedNumberOf(vat_);
}

bool TGiderAlacakFrm::save()
{
    // The checks run left to right and stop at the first refusal. Nothing reaches slip_ until all
    // three have passed.
    if (!editing_ || !core::allowSave(guard_, slip_.REFNO > 0) || !core::typedNumbersTaken(this))
        return false;
    readFields();
    // On failure editing stays on, so the clerk can correct the boxes and save again. The done
    // message is skipped here and shown last, once the window already counts as saved.
    if (!core::runSave([&] { expense::ExpenseSlips(tr_).saveAccrual(slip_); },
                       core::DoneMessage::Skip))
        return false;
    guard_.disarm();
    setEditing(false);
    core::typingStored(this);
    core::showSaveDone();
    return true;
}

bool TGiderAlacakFrm::remove()
{
    // A slip open for editing has to be saved or cancelled before it can be deleted.
    if (editing_ || !core::allowDeleteRecord(slip_.REFNO > 0))
        return false;
    if (!core::runDelete(
            [&] { expense::ExpenseSlips(tr_).removeAccrual(slip_.REFNO, slip_.loaded); }))
        return false;
    // The deleted slip's key must not stay in slip_, so the form moves on to a blank slip.
    newSlip();
    return true;
}

void TGiderAlacakFrm::openList()
{
    TGidAlaListFrm list(tr_, this);
    list.exec();
    // A key of 0 means nothing was chosen and ends the test there, so closing the list raises no
    // question about unsaved typing.
    if (list.chosenRefNo() != 0 && core::mayLoadOverTyping(this))
        showSlip(list.chosenRefNo());
}

// ActivationChange arrives on losing the activation as well as on gaining it; isActiveWindow picks
// out the gain. The chosen keys are read as arguments, before the refill can disturb them.
void TGiderAlacakFrm::changeEvent(QEvent* event)
{
    // Definitions changed meanwhile in the definitions window become choosable; the group and
    // item the clerk chose stay chosen (a message box or a visit to another window had put the
    // stored slip's back, and the save then refused for want of an item).
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !filling_)
        reloadChoices(chosenKey(group_), chosenKey(item_));
    ExpenseWindow::changeEvent(event);
}

TGidAlaListFrm::TGidAlaListFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("GidAlaListFrm"));
    setWindowTitle(QStringLiteral("Gider Kalemi Alacaklandırma Fişi Listesi"));
    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    grid_ = new QTableWidget(0, 6, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Gider Kalemi"),
                                      QStringLiteral("Dönemi"), QStringLiteral("Son. Öd. Tarihi"),
                                      QStringLiteral("Tutar"), QStringLiteral("Açıklama")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });
    connect(grid_, &QTableWidget::cellActivated, this, [this](int row, int) { choose(row); });
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    top->addWidget(from_);
    top->addWidget(to_);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    resize(760, 420);
    QDate from, to;
    core::GetDefaultDateRange(QStringLiteral("GidAlaListFrm"), 0, from, to);
    // Comes before the dateChanged connections, and setRange reads the rows itself, so opening the
    // dialog reads the list once.
    setRange(from, to);
    connect(from_, &QDateEdit::dateChanged, this, &TGidAlaListFrm::reload);
    connect(to_, &QDateEdit::dateChanged, this, &TGidAlaListFrm::reload);
}

void TGidAlaListFrm::setRange(const QDate& from, const QDate& to)
{
    // With signals blocked, moving both dates costs one read. Otherwise going from 01.01-31.01 to
    // 01.03-31.03 would first read 01.03-31.01, a range that runs backwards.
    const QSignalBlocker a(from_), b(to_);
    from_->setDate(from);
    to_->setDate(to);
    reload();
}

void TGidAlaListFrm::reload()
{
    try {
        rows_ = expense::ExpenseSlips(tr_).accruals(from_->date(), to_->date());
    } catch (const std::exception& e) {
        core::showError(e);
        // A failed read throws before rows_ is assigned, so the old rows and the grid still match
        // and choose picks the right slip.
        return;
    }
    grid_->setRowCount(rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        const expense::AccrualListRow& r = rows_[i];
        const QStringList cells{r.TARIH.toString(QStringLiteral("dd.MM.yyyy")),
                                r.KALEM,
                                r.DONEMI,
                                r.SONODTARIHI.toString(QStringLiteral("dd.MM.yyyy")),
                                platform::formatFixed(r.TUTAR, 2),
                                r.ACK};
        // setItem takes ownership and deletes the item that was in the cell, so a refill needs no
        // clearing first.
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

void TGidAlaListFrm::choose(int row)
{
    // The grid row serves as an index into rows_, which holds because reload fills both in the
    // same order. Turning on sorting in the grid would break it.
    if (row < 0 || row >= rows_.size())
        return;
    chosen_ = rows_[row].REFNO;
    accept();
}

void TGidAlaListFrm::reject()
{
    // QDialog also comes here when the window is closed from its title bar; the key of 0 makes
    // openList load nothing.
    chosen_ = 0;
    QDialog::reject();
}
