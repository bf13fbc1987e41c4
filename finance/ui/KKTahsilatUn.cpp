/*
 * Enters, changes and deletes one card collection at a time. c_ is the working record: the set
 * methods write it as choices are made, readFields takes the field values just before a save, and
 * showCollection puts the record back on screen. The terminal decides the rates, the rates decide
 * the instalment list, and terminal and instalment together give the commission text. prepare has
 * to run after construction, because the constructor leaves the choice boxes empty. guard_ is
 * armed whenever a record is started or opened, and disarmed after a successful save.
 */
#include "finance/ui/KKTahsilatUn.h"

#include "core/Clock.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/FormParts.h"
#include "finance/ui/KKTahListUn.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

KeyChoices machineChoices(const QList<finance::PosMachine>& machines)
{
    KeyChoices out;
    for (const finance::PosMachine& m : machines)
        out << qMakePair(m.REFNO, m.ADI);
    return out;
}

} // namespace

TKKTahsilatFrm::TKKTahsilatFrm(db::Transaction& tr, int presetCariRefNo, QWidget* parent)
    : ModuleWindow(parent, QLatin1String(ModuleKey)), tr_(tr), presetCariRefNo_(presetCariRefNo)
{
    setObjectName(QStringLiteral("KKTahsilatFrm"));
    setWindowTitle(QStringLiteral("Kredi Kartlı Tahsilat"));
    // The window deletes itself when closed, so it must be created on the heap, and no pointer to
    // it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
}

void TKKTahsilatFrm::buildUi()
{
    auto* header =
        makeHeaderBand(QStringLiteral("Kredi Kartı"),
                       QStringLiteral("Kredi Kartı ile Yapılan Tahsilat İşlemleri"), this);
    headerBandLayout(header)->addWidget(makeHideRequestButton(this, header), 0, Qt::AlignTop);

    date_ = new EnterDateEdit(this);
    date_->setObjectName(QStringLiteral("TARIH"));
    account_ = new EnterComboBox(this);
    account_->setObjectName(QStringLiteral("CARIREFNO"));
    // activated fires for the user's own choice and not for an index set by code, so setAccount
    // can move the box without calling itself again. The terminal and instalment boxes rely on the
    // same thing.
    connect(account_, &QComboBox::activated, this, [this] { setAccount(chosenKey(account_)); });
    auto* pick = new QAction(QStringLiteral("Cari Listesi"), account_);
    pick->setShortcut(Qt::Key_F10);
    pick->setShortcutContext(Qt::WindowShortcut);
    connect(pick, &QAction::triggered, this, &TKKTahsilatFrm::pickAccount);
    account_->addAction(pick);
    account_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The window holds the action as well as the box, so both context menus offer it.
    addAction(pick);

    machine_ = new EnterComboBox(this);
    machine_->setObjectName(QStringLiteral("POSREFNO"));
    connect(machine_, &QComboBox::activated, this, [this] { setMachine(chosenKey(machine_)); });
    instalment_ = new EnterComboBox(this);
    instalment_->setObjectName(QStringLiteral("TAHTIPI"));
    connect(instalment_, &QComboBox::activated, this,
            [this] { setInstalment(instalment_->currentText()); });
    amount_ = new EnterMoneyEdit(this);
    amount_->setObjectName(QStringLiteral("TUTAR"));
    core::guardTypedNumber(amount_, {QStringLiteral("Tahsilat Tutarı")});
    commission_ = new QLabel(this);
    commission_->setObjectName(QStringLiteral("KomisyonLabel"));
    note_ = new EnterLineEdit(this);
    note_->setObjectName(QStringLiteral("ACK"));
    note_->setMaxLength(30);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tahsilat Tarihi"), date_);
    form->addRow(QStringLiteral("Cari"), account_);
    form->addRow(QStringLiteral("Pos Makinesi"), machine_);
    form->addRow(QStringLiteral("Taksit Miktarı"), instalment_);
    form->addRow(QStringLiteral("Tahsilat Tutarı"), amount_);
    form->addRow(QString(), commission_);
    form->addRow(QStringLiteral("Açıklama"), note_);

    auto* list = new QAction(QStringLiteral("Tahsilat Listesi"), this);
    list->setShortcut(Qt::Key_F6);
    list->setShortcutContext(Qt::WindowShortcut);
    connect(list, &QAction::triggered, this, &TKKTahsilatFrm::openList);
    addAction(list);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // The callbacks go by position: new, delete, save, cancel, refresh.
    QHBoxLayout* buttons = makeDocumentButtons(
        this, {[this] { newCollection(); }, [this] { deleteCollection(); }, [this] { save(); },
               [this] { cancelEdit(); }, [this] { refresh(); }});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addLayout(form);
    body->addStretch();
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    layout->addWidget(makeStatusPanels({QStringLiteral("F6 - Tahsilat Listesi")}, this));
    resize(460, 360);
}

// Refills the account and terminal boxes while keeping their chosen keys. The terminals are also
// kept in machines_, since newCollection takes its default from there and showCommission needs
// their single-payment rate.
void TKKTahsilatFrm::loadChoices()
{
    const bool was = filling_;
    filling_ = true;
    fillKeyChoices(account_, accountChoices(tr_), true);
    machines_ = finance::PosStore(tr_).machinesByName();
    fillKeyChoices(machine_, machineChoices(machines_), true);
    filling_ = was;
}

// The order matters: newCollection takes the first terminal from machines_, and setAccount can
// choose only a key already in the box. The preset comes last because newCollection starts from an
// empty record, and it is cleared so that a second call does not apply it again.
void TKKTahsilatFrm::prepare()
{
    loadChoices();
    newCollection();
    if (presetCariRefNo_ > 0) {
        setAccount(presetCariRefNo_);
        presetCariRefNo_ = 0;
        machine_->setFocus();
    }
}

// The defaults are today, a single payment and the first terminal by name. With no terminals the
// last step is skipped. They are written to c_ first and reach the widgets through showCollection.
void TKKTahsilatFrm::newCollection()
{
    guard_.arm();
    c_ = finance::CardCollection();
    c_.TARIH = core::Clock::today();
    c_.TAHTIPI = finance::singlePaymentText();
    if (!machines_.isEmpty())
        c_.POSREFNO = machines_.first().REFNO;
    showCollection();
    date_->setFocus();
}

// c_ and the guard change only once the record has been read. On an error or a number that is not
// found, the collection on screen stays and the caller gets false, which cancelEdit uses to start
// a new one.
bool TKKTahsilatFrm::openCollection(int refNo)
{
    std::optional<finance::CardCollection> loaded;
    try {
        loaded = finance::CardCollectionPosting(tr_).load(refNo);
    } catch (const db::DbError& e) {
        core::showError(e);
        return false;
    }
    if (!loaded)
        return false;
    c_ = *loaded;
    guard_.arm();
    showCollection();
    return true;
}

void TKKTahsilatFrm::showCollection()
{
    filling_ = true;
    date_->setDate(c_.TARIH.isValid() ? c_.TARIH : core::Clock::today());
    chooseKey(account_, c_.CARIREFNO);
    chooseKey(machine_, c_.POSREFNO);
    amount_->setDecimalValue(c_.TUTAR);
    note_->setText(c_.ACK);
    filling_ = false;
    // Ends by writing the commission from the terminal's present rates, so it has to come before
    // the stored rate is put in the label below.
    machineChosen(true);
    // A stored collection shows the commission it was saved with.
    if (c_.REFNO > 0)
        commission_->setText(QStringLiteral("Komisyon Oranı : %") +
                             platform::formatFixed(c_.KOMORANI, 2));
}

// Reads the terminal's rates and rebuilds the instalment list from them. The instalment in c_
// survives only if the new list offers the same text; otherwise it falls back to a single payment.
// A failed read is shown and then counts as no rates, so rates of the earlier terminal are not
// left behind.
void TKKTahsilatFrm::machineChosen(bool keepInstalment)
{
    try {
        rates_ =
            c_.POSREFNO > 0 ? finance::PosStore(tr_).rates(c_.POSREFNO) : QList<finance::PosRate>();
    } catch (const db::DbError& e) {
        core::showError(e);
        rates_.clear();
    }
    const QStringList texts = finance::instalmentTexts(rates_);
    if (!keepInstalment || !texts.contains(c_.TAHTIPI))
        c_.TAHTIPI = finance::singlePaymentText();
    filling_ = true;
    instalment_->clear();
    instalment_->addItems(texts);
    instalment_->setCurrentText(c_.TAHTIPI);
    filling_ = false;
    showCommission();
}

// When the rates have no entry for the chosen instalment, the terminal's TEKORAN is shown instead.
// If no terminal matches c_.POSREFNO, rate keeps its default value.
void TKKTahsilatFrm::showCommission()
{
    db::Decimal rate;
    for (const finance::PosMachine& m : machines_)
        if (m.REFNO == c_.POSREFNO)
            rate = finance::commissionRate(m, rates_, c_.TAHTIPI).value_or(m.TEKORAN);
    commission_->setText(QStringLiteral("Komisyon Oranı : %") +
                         platform::formatNumber(rate, ",0.00"));
}

// The key is read back from the box instead of being taken from the argument. If account 57 is not
// in the box, findData gives -1, chosenKey gives 0, and c_.CARIREFNO becomes 0 rather than a
// number the screen does not show.
void TKKTahsilatFrm::setAccount(int cariRefNo)
{
    chooseKey(account_, cariRefNo);
    c_.CARIREFNO = chosenKey(account_);
}

void TKKTahsilatFrm::setMachine(int posRefNo)
{
    chooseKey(machine_, posRefNo);
    c_.POSREFNO = chosenKey(machine_);
    machineChosen(true);
}

// A text the terminal does not offer is ignored, and both the box and c_ stay as they were.
void TKKTahsilatFrm::setInstalment(const QString& text)
{
    if (instalment_->findText(text) < 0)
        return;
    instalment_->setCurrentText(text);
    c_.TAHTIPI = text;
    showCommission();
}

void TKKTahsilatFrm::setAmount(const db::Decimal& amount)
{
    amount_->setDecimalValue(amount);
    c_.TUTAR = amount_->decimalValue();
}

// The box cuts the text at its 30-character limit, and c_ takes what is left: of a 35-character
// note the first 30 are kept.
void TKKTahsilatFrm::setNote(const QString& note)
{
    note_->setText(note);
    c_.ACK = note_->text();
}

// A typed date, amount or note has no handler that writes it to c_, so this is where such input
// reaches the record. Skipping it before a save would store the older values.
void TKKTahsilatFrm::readFields()
{
    c_.TARIH = date_->date();
    c_.CARIREFNO = chosenKey(account_);
    c_.POSREFNO = chosenKey(machine_);
    c_.TAHTIPI = instalment_->currentText();
    c_.TUTAR = amount_->decimalValue();
    c_.ACK = note_->text();
}

// Returns true only when the collection was written. The guard and the typed numbers are checked
// before readFields, so a refusal there leaves c_ untouched.
bool TKKTahsilatFrm::save()
{
    if (!core::allowSave(guard_, c_.REFNO > 0) || !core::typedNumbersTaken(this))
        return false;
    readFields();
    if (!core::runSave(
            [&] {
                finance::CardCollectionPosting posting(tr_);
                // An incomplete collection is not saved; nothing is said.
                if (!posting.complete(c_))
                    return false;
                if (const auto refused = posting.refusal(c_)) {
                    core::showRefusal(*refused);
                    return false;
                }
                // The number given by the save goes into c_ first, because the reload uses it.
                // Reading the record back replaces the typed copy with what was stored, and
                // c_.loaded is then what a later delete compares against.
                c_.REFNO = posting.save(c_);
                c_ = *posting.load(c_.REFNO);
                // What this save wrote: a change another clerk made since is not taken as seen.
                c_.loaded = posting.savedState();
                return true;
            },
            core::DoneMessage::Skip))
        return false;
    // Not reached by a save that was refused or left incomplete. runSave is told to skip its own
    // message because showSaveDone gives it here, after the guard is disarmed.
    guard_.disarm();
    core::showSaveDone();
    return true;
}

// Only a stored collection can go, and only after a Yes. remove gets the state the record was
// loaded with along with its number. A successful delete leaves a fresh collection on screen; each
// earlier exit keeps the current one.
bool TKKTahsilatFrm::deleteCollection()
{
    if (!core::allowDeleteRecord(c_.REFNO > 0))
        return false;
    if (core::ShowMsgBox(QStringLiteral("BU TAHSİLATI SİLMEK İSTEDİĞİNİZDEN EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return false;
    if (!core::runDelete([&] { finance::CardCollectionPosting(tr_).remove(c_.REFNO, c_.loaded); }))
        return false;
    newCollection();
    return true;
}

void TKKTahsilatFrm::openList()
{
    guard_.arm();
    TKKTahListFrm list(tr_, this);
    if (list.exec() == QDialog::Accepted && list.chosenRefNo() > 0)
        openCollection(list.chosenRefNo());
}

void TKKTahsilatFrm::pickAccount()
{
    const std::optional<int> account = TCariListFrm::pickCari(tr_, this);
    // Has to come before setAccount, which would turn an account added since the last fill into 0.
    // It also runs when nothing was picked.
    loadChoices();
    if (account)
        setAccount(*account);
}

void TKKTahsilatFrm::cancelEdit()
{
    // Remembered because openCollection and newCollection both arm the guard, so its earlier state
    // could not be told afterwards.
    const bool armed = guard_.armed();
    if (c_.REFNO <= 0 || !openCollection(c_.REFNO))
        newCollection();
    if (!armed)
        guard_.disarm(); // going back to what was saved does not make it a loaded collection
}

// If the lists cannot be read, the edit in progress is kept; otherwise unsaved changes are dropped
// as in cancelEdit.
void TKKTahsilatFrm::refresh()
{
    try {
        loadChoices();
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    cancelEdit();
}

// The event arrives on losing activation as well as on gaining it, and isActiveWindow lets only
// the gain through.
void TKKTahsilatFrm::changeEvent(QEvent* event)
{
    // Accounts and terminals added meanwhile become choosable; the chosen ones stay.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        try {
            loadChoices();
            machineChosen(true);
        } catch (const db::DbError&) {
            // The choices shown stay; the next activation tries again.
        }
    }
    QWidget::changeEvent(event);
}
