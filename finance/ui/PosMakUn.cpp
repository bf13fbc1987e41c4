/*
 * Lets a clerk maintain the POS machines with their bank, commissions and days to the account.
 * machines_ mirrors the list, current_ is the machine being shown and rates_ its instalment rows;
 * reads and writes go through finance::PosStore on the window's transaction. User changes update
 * current_ or rates_ and set editing_, with ratesChanged_ added for rates, and save, cancelling or
 * choosing another machine clears both. filling_ is raised while code fills widgets, so that their
 * signals are not taken for typing. prepare() loads the banks and the list, so it has to run
 * before the window is of use.
 */
#include "finance/ui/PosMakUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HelpHook.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "finance/ui/KeyChoices.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column positions in rateGrid_. The header labels and the delegates set in buildUi follow this
// order.
enum RateColumn { ColTaksit, ColOran };

} // namespace

TPosMakFrm::TPosMakFrm(db::Transaction& tr, QWidget* parent)
    : ModuleWindow(parent, QLatin1String(ModuleKey)), tr_(tr)
{
    setObjectName(QStringLiteral("PosMakFrm"));
    setWindowTitle(QStringLiteral("Pos Makinesi ve Tahsilat Tipleri Tanımları"));
    // The window deletes itself once a close is accepted, so nobody may keep a plain pointer to it
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setHelpContext(this, 1006);
    buildUi();
}

void TPosMakFrm::buildUi()
{
    auto* header =
        makeHeaderBand(QStringLiteral("Pos Makinesi ( Kredi Kartı Makinesi ) ve Tahsilat Tipleri"),
                       QStringLiteral("Kullanılan POS Makineleri ve Bunlarla Yapılan Kredi Kartlı "
                                      "Tahsilatların Tanıtılması "),
                       this);
    headerBandLayout(header)->addWidget(makeHideRequestButton(this, header), 0, Qt::AlignTop);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("PosList"));
    // Clearing, filling and repositioning the list also emit this signal. Without the filling_
    // check each of these would load a machine and could post rates halfway through a refill.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_)
            selectMachine(row);
    });
    auto* listBox = new QVBoxLayout;
    listBox->addWidget(new QLabel(QStringLiteral("Pos Makinesi Listesi"), this));
    listBox->addWidget(list_, 1);

    name_ = new EnterLineEdit(this);
    name_->setObjectName(QStringLiteral("ADI"));
    name_->setMaxLength(30);
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { setName(t); });
    bank_ = new EnterComboBox(this);
    bank_->setObjectName(QStringLiteral("BANKAREFNO"));
    // activated comes only from a choice by the user, so loadBanks and chooseKey can change the
    // box without starting an edit.
    connect(bank_, &QComboBox::activated, this, [this] { setBank(chosenKey(bank_)); });
    single_ = new QLineEdit(this);
    single_->setObjectName(QStringLiteral("TekCekim"));
    setNumberInput(single_, platform::NumberRule::decimal());
    core::guardTypedNumber(single_, {QStringLiteral("Tek Çekim Komisyonu")});
    days_ = new EnterSpinBox(this);
    days_->setObjectName(QStringLiteral("GUN"));
    days_->setRange(0, 9999);
    core::guardTypedNumber(days_, {QStringLiteral("Hesaba Geçiş Süresi")}, core::TypedKind::Whole);
    // Unlike textEdited of the name, valueChanged also fires on setValue, so showing a machine
    // with other days would start an edit without this check.
    connect(days_, &QSpinBox::valueChanged, this, [this](int d) {
        if (!filling_)
            setDays(d);
    });
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(days_);
    dayRow->addWidget(new QLabel(QStringLiteral("Gün"), this));
    dayRow->addStretch();
    auto* singleRow = new QHBoxLayout;
    singleRow->addWidget(single_);
    singleRow->addWidget(new QLabel(QStringLiteral("%"), this));
    singleRow->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pos Makinesi Adı"), name_);
    form->addRow(QStringLiteral("Bankası"), bank_);
    form->addRow(QStringLiteral("Tek Çekim Komisyonu"), singleRow);
    form->addRow(QStringLiteral("Hesaba Geçiş Süresi"), dayRow);

    rateGrid_ = new EnterTableWidget(0, 2, this);
    rateGrid_->setObjectName(QStringLiteral("PosOranGrid"));
    rateGrid_->setHorizontalHeaderLabels(
        {QStringLiteral("Taksit Miktarı"), QStringLiteral("Komisyon Oranı")});
    rateGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    rateGrid_->setItemDelegateForColumn(
        ColTaksit, new NumberItemDelegate(platform::NumberRule::whole(), rateGrid_));
    rateGrid_->setItemDelegateForColumn(
        ColOran, new NumberItemDelegate(platform::NumberRule::decimal(), rateGrid_));
    // Runs after a cell is committed. A refused cell leaves rates_ and the flags as they were and
    // keeps its text; an accepted one is stored and the grid redrawn from rates_, so the
    // commission appears with two decimals.
    connect(rateGrid_, &QTableWidget::itemChanged, this, [this] {
        if (filling_ || !readRates())
            return;
        ratesChanged_ = true;
        startEdit();
        showRates();
    });
    auto* addRate = new QAction(QStringLiteral("Satır Ekle"), rateGrid_);
    addRate->setShortcut(Qt::Key_Insert);
    // The widget context limits Insert, and Ctrl+Delete below, to the time the grid itself has the
    // focus, so these keys keep their usual meaning in the other fields.
    addRate->setShortcutContext(Qt::WidgetShortcut);
    connect(addRate, &QAction::triggered, this, &TPosMakFrm::addRateRow);
    auto* removeRate = new QAction(QStringLiteral("Satır Sil"), rateGrid_);
    removeRate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    removeRate->setShortcutContext(Qt::WidgetShortcut);
    connect(removeRate, &QAction::triggered, this,
            [this] { removeRateRow(rateGrid_->currentRow()); });
    rateGrid_->addAction(addRate);
    rateGrid_->addAction(removeRate);
    rateGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(new QLabel(QStringLiteral("Taksitli  Çekim Komisyonları"), this));
    right->addWidget(rateGrid_, 1);

    auto* ekle = new QPushButton(QStringLiteral("&Ekle"), this);
    auto* sil = new QPushButton(QStringLiteral("&Sil"), this);
    auto* kaydet = new QPushButton(QStringLiteral("&Kaydet"), this);
    kaydet->setObjectName(QStringLiteral("SaveButton"));
    auto* duzelt = new QPushButton(QStringLiteral("Düzelt"), this);
    auto* vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    auto* yenile = new QPushButton(QStringLiteral("Yenile"), this);
    auto* tamam = new QPushButton(QStringLiteral("Tamam"), this);
    for (QPushButton* b : {ekle, sil, kaydet, duzelt, vazgec, yenile, tamam})
        b->setAutoDefault(false);
    connect(ekle, &QPushButton::clicked, this, &TPosMakFrm::addMachine);
    connect(sil, &QPushButton::clicked, this, &TPosMakFrm::removeMachine);
    connect(kaydet, &QPushButton::clicked, this, &TPosMakFrm::save);
    connect(duzelt, &QPushButton::clicked, this, &TPosMakFrm::editMachine);
    connect(vazgec, &QPushButton::clicked, this, &TPosMakFrm::cancelEdit);
    connect(yenile, &QPushButton::clicked, this, &TPosMakFrm::refresh);
    connect(tamam, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ekle, sil, kaydet, duzelt, vazgec, yenile})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(tamam);

    auto* columns = new QHBoxLayout;
    columns->addLayout(listBox, 1);
    columns->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(columns, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(680, 440);
}

// Loads what the window needs and returns false, with the reason shown, when the store refuses for
// want of a bank account. The machines are then not loaded.
bool TPosMakFrm::prepare()
{
    loadBanks();
    if (const auto refused = finance::PosStore(tr_).noBankAccountRefusal()) {
        core::showRefusal(*refused);
        return false;
    }
    loadMachines(0);
    return true;
}

void TPosMakFrm::loadBanks()
{
    const bool was = filling_;
    filling_ = true;
    fillKeyChoices(bank_, finance::PosStore(tr_).banks());
    filling_ = was;
}

// Rereads the list and selects the machine with keepRefNo, or the first one if it is not found.
// For example, with REFNO 4, 7 and 9 in the list, keeping 7 gives row 1, while keeping 0 or a
// machine deleted meanwhile gives row 0. An empty list gives -1 and blank fields.
void TPosMakFrm::loadMachines(int keepRefNo)
{
    machines_ = finance::PosStore(tr_).machinesByBank();
    filling_ = true;
    list_->clear();
    int row = machines_.isEmpty() ? -1 : 0;
    for (int i = 0; i < machines_.size(); ++i) {
        list_->addItem(machines_[i].ADI);
        if (machines_[i].REFNO == keepRefNo)
            row = i;
    }
    filling_ = false;
    if (row >= 0) {
        selectMachine(row);
    } else {
        current_ = finance::PosMachine();
        rates_.clear();
        editing_ = false;
        showCurrent();
    }
}

// Writes only the instalment rates of a stored machine, without its name, bank or other fields.
// True means that the caller may go on: either the rates were saved or there was nothing to post.
// A new machine has REFNO 0 and its rates wait for save(), which stores both together.
bool TPosMakFrm::postRates()
{
    if (!ratesChanged_ || current_.REFNO <= 0)
        return true;
    if (!readRates())
        return false;
    if (const auto refused = finance::PosStore::rateRefusal(finance::PosMachine(), rates_)) {
        core::showRefusal(*refused);
        return false;
    }
    // The loaded state goes along with the rates. If the save fails, ratesChanged_ stays set and
    // the rates remain pending.
    if (!core::runSave(
            [&] { finance::PosStore(tr_).saveRates(current_.REFNO, rates_, &current_.loaded); },
            core::DoneMessage::Skip))
        return false;
    ratesChanged_ = false;
    return true;
}

// Puts the list's highlight back on the machine that is still shown. If current_ is not in
// machines_, as with a new one, the row is -1 and nothing is highlighted.
void TPosMakFrm::showListRowOfCurrent()
{
    int row = -1;
    for (int i = 0; i < machines_.size(); ++i)
        if (machines_[i].REFNO == current_.REFNO)
            row = i;
    filling_ = true;
    list_->setCurrentRow(row);
    filling_ = false;
}

// Makes the given row the current machine and reads it afresh from the store. It serves clicks in
// the list as well as loadMachines, and ends any edit in progress.
void TPosMakFrm::selectMachine(int row)
{
    if (row < 0 || row >= machines_.size())
        return;
    // The rate grid posts its rows as they are left: a stored terminal's typed rates are
    // written before another terminal is shown. A refused rate keeps the terminal current.
    if (machines_[row].REFNO != current_.REFNO && !postRates()) {
        // The list has already moved its highlight by the time its signal arrives, so it has to be
        // moved back to match the fields.
        showListRowOfCurrent();
        return;
    }
    ratesChanged_ = false;
    current_ = machines_[row];
    editing_ = false;
    try {
        finance::PosStore store(tr_);
        // These rows are the fallback: they stay if opened() returns nothing or reads no rates.
        rates_ = store.ratesWithDefaults(current_.REFNO);
        // What the window shows and writes over is read once, with its state: a change another
        // clerk saves later refuses this window's save.
        QList<finance::PosRate> read;
        if (const auto opened = store.opened(current_.REFNO, read)) {
            current_ = *opened;
            if (!read.isEmpty()) // a clerk who may only look sees the defaults unstored
                rates_ = read;
        }
    } catch (const db::DbError& e) {
        core::showError(e);
        // After a failed read the machine is shown with the data from the list and no rates, so
        // that the previous machine's rates do not appear under it.
        rates_.clear();
    }
    // After a click the row is already current. After a reload the rebuilt list has to be told,
    // without calling this method again.
    if (list_->currentRow() != row) {
        filling_ = true;
        list_->setCurrentRow(row);
        filling_ = false;
    }
    showCurrent();
}

void TPosMakFrm::showCurrent()
{
    filling_ = true;
    name_->setText(current_.ADI);
    chooseKey(bank_, current_.BANKAREFNO);
    single_->setText(platform::editableNumberText(current_.TEKORAN));
    days_->setValue(current_.GUN);
    filling_ = false;
    showRates();
}

// Rebuilds the grid from rates_, so grid row i is always rates_[i] afterwards. Every change to the
// number or order of the rates must end here, because readRates pairs cells and rates by index.
void TPosMakFrm::showRates()
{
    filling_ = true;
    rateGrid_->setRowCount(rates_.size());
    for (int i = 0; i < rates_.size(); ++i) {
        rateGrid_->setItem(i, ColTaksit, new QTableWidgetItem(QString::number(rates_[i].TAKSIT)));
        auto* oran = new QTableWidgetItem(platform::formatFixed(rates_[i].ORAN, 2));
        oran->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rateGrid_->setItem(i, ColOran, oran);
    }
    filling_ = false;
}

bool TPosMakFrm::readRates()
{
    // Reads into a copy, which keeps the fields the grid does not show and makes the reading all
    // or nothing: if the third row is refused, the values of the first two are dropped as well and
    // rates_ stays unchanged.
    QList<finance::PosRate> read = rates_;
    // A refused cell is told and keeps the text for correction.
    const bool taken = core::tellIfRefused([&] {
        for (int i = 0; i < read.size() && i < rateGrid_->rowCount(); ++i) {
            read[i].TAKSIT = core::typedCellWhole(rateGrid_, i, ColTaksit,
                                                  {QString(), platform::NumberRule::whole()});
            read[i].ORAN = core::typedCellNumber(rateGrid_, i, ColOran);
        }
    });
    if (!taken)
        return false;
    rates_ = read;
    return true;
}

void TPosMakFrm::startEdit()
{
    editing_ = true;
}

// Starts a new machine with the default rates. Nothing is stored before save(); until then REFNO 0
// marks it as new.
void TPosMakFrm::addMachine()
{
    if (!postRates())
        return;
    // postRates also returns true without clearing the flag when the current machine is itself
    // new, so it is cleared here.
    ratesChanged_ = false;
    current_ = finance::PosMachine();
    rates_ = finance::defaultPosRates(0);
    editing_ = true;
    filling_ = true;
    list_->setCurrentRow(-1);
    filling_ = false;
    showCurrent();
    name_->setFocus();
}

void TPosMakFrm::editMachine()
{
    if (current_.REFNO > 0)
        editing_ = true;
}

void TPosMakFrm::cancelEdit()
{
    // The number is kept because loadMachines replaces current_. A new machine has 0, so
    // cancelling it returns to the first machine in the list.
    const int keep = current_.REFNO;
    editing_ = false;
    // Must be cleared before the reload. If the kept machine is gone and another one is selected,
    // selectMachine would otherwise post the rates just cancelled.
    ratesChanged_ = false;
    loadMachines(keep);
}

void TPosMakFrm::refresh()
{
    // A reload replaces current_ and rates_, so it is skipped while an edit is open.
    if (editing_)
        return;
    loadBanks();
    loadMachines(current_.REFNO);
}

void TPosMakFrm::setName(const QString& name)
{
    // When called for typed text the field already holds it, and setting it again would move the
    // cursor to the end. Only a call from code changes the field.
    if (name_->text() != name)
        name_->setText(name);
    current_.ADI = name.left(30);
    startEdit();
}

void TPosMakFrm::setBank(int bankRefNo)
{
    chooseKey(bank_, bankRefNo);
    current_.BANKAREFNO = bankRefNo;
    startEdit();
}

void TPosMakFrm::setDays(int days)
{
    // A call from valueChanged finds the value already in place. For other callers the guard keeps
    // setValue from calling back into this method.
    if (days_->value() != days) {
        filling_ = true;
        days_->setValue(days);
        filling_ = false;
    }
    current_.GUN = days;
    startEdit();
}

void TPosMakFrm::setSingleRate(const db::Decimal& rate)
{
    single_->setText(platform::editableNumberText(rate));
}

void TPosMakFrm::setRate(int row, int instalments, const db::Decimal& rate)
{
    if (row < 0 || row >= rates_.size())
        return;
    rates_[row].TAKSIT = instalments;
    rates_[row].ORAN = rate;
    ratesChanged_ = true;
    startEdit();
    showRates();
}

void TPosMakFrm::addRateRow()
{
    // The new row belongs to the current machine and starts with zeros for the clerk to fill in.
    // On a new machine the number passed is still 0.
    rates_ << finance::PosRate{0, current_.REFNO, db::Decimal(), 0};
    ratesChanged_ = true;
    startEdit();
    showRates();
    // The new row is the last one: with six rates before, the list now has seven and the cursor
    // goes to row 6.
    rateGrid_->setCurrentCell(rates_.size() - 1, ColTaksit);
}

void TPosMakFrm::removeRateRow(int row)
{
    // currentRow() is -1 when no cell is current, so deleting without a selected row does nothing.
    if (row < 0 || row >= rates_.size())
        return;
    rates_.removeAt(row);
    ratesChanged_ = true;
    startEdit();
    showRates();
}

// Stores the machine together with its rates and returns true only when that succeeded. Any
// refusal or failed save leaves editing_ set and the typed values in place, so the clerk can
// correct them and try again.
bool TPosMakFrm::save()
{
    // The checks run from left to right and stop at the first failure: no edit open, no right to
    // add or change (a REFNO above 0 means change), a refused number field, a refused rate cell.
    // Nothing in current_ is touched before all have passed.
    if (!editing_ || !core::allowSaveRecord(current_.REFNO > 0) || !core::typedNumbersTaken(this) ||
        !readRates())
        return false;
    // The fields are read again here because the commission does not reach current_ while it is
    // typed; the other values are taken from their widgets in the same way.
    current_.ADI = name_->text().left(30);
    current_.BANKAREFNO = chosenKey(bank_);
    current_.GUN = days_->value();
    current_.TEKORAN = core::typedNumberOf(single_);
    if (const auto refused = finance::PosStore::rateRefusal(current_, rates_)) {
        core::showRefusal(*refused);
        return false;
    }
    int refNo = 0;
    if (!core::runSave([&] { refNo = finance::PosStore(tr_).save(current_, rates_); },
                       core::DoneMessage::Skip))
        return false;
    editing_ = false;
    ratesChanged_ = false;
    core::showSaveDone();
    // The store returns the number, which a new machine did not have before, and the reload uses
    // it to select the saved machine.
    loadMachines(refNo);
    return true;
}

bool TPosMakFrm::removeMachine()
{
    if (!editing_ && current_.REFNO > 0 && !core::allowDeleteRecord(true))
        return false;
    if (core::ShowMsgBox(QStringLiteral("SİLMEK İSTEDİĞİNİZDEN EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return false;
    if (editing_ || current_.REFNO <= 0)
        return false;
    // The state read when the machine was opened is passed with its number, not the number alone.
    if (!core::runDelete([&] { finance::PosStore(tr_).remove(current_.REFNO, current_.loaded); }))
        return false;
    // The removed machine cannot be kept, so 0 selects the first one left, or blanks the fields if
    // none is.
    loadMachines(0);
    return true;
}

void TPosMakFrm::changeEvent(QEvent* event)
{
    // Bank accounts opened meanwhile become choosable.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        try {
            loadBanks();
            // Refilling the box can change what is selected. setBank keeps current_.BANKAREFNO in
            // step with the clerk's choice, so a bank chosen but not yet saved is restored too.
            chooseKey(bank_, current_.BANKAREFNO);
        } catch (const db::DbError&) {
            // The banks shown stay; the next activation tries again.
        }
    }
    QWidget::changeEvent(event);
}

void TPosMakFrm::commitTypedRate()
{
    // An open cell editor has the focus inside the grid; leaving the cell commits it, as moving
    // to another cell does.
    QWidget* focused = QApplication::focusWidget();
    // The viewport is also a descendant of the grid, so it is excluded by name; what remains is an
    // editor open in a cell.
    if (focused && focused != rateGrid_ && focused != rateGrid_->viewport() &&
        rateGrid_->isAncestorOf(focused))
        rateGrid_->setCurrentIndex(QModelIndex());
}

// Decides whether the window can close. Answering No to the question drops the changes and allows
// it; otherwise it closes only if the save succeeds, so a refused rate keeps it open.
bool TPosMakFrm::mayClose()
{
    // Has to come first: committing the cell fires itemChanged, which sets the two flags tested
    // next. Otherwise a rate typed as the only change would go unnoticed.
    commitTypedRate();
    if (!editing_ && !ratesChanged_)
        return true;
    if (!core::askSaveChanges()) {
        editing_ = false;
        ratesChanged_ = false;
        return true;
    }
    return editing_ ? save() : postRates();
}

void TPosMakFrm::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        // Ignoring the event keeps the window open and also prevents its deletion on close.
        event->ignore();
        return;
    }
    ModuleWindow::closeEvent(event);
}
