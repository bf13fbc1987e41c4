/*
 * Edits one account card with its optional invoice address and stores it through CariStore. card_
 * and address_ hold the data, showCard() copies them into the controls and readCard() copies the
 * controls back, which happens only during a save. modified_ and addressModified_ record what the
 * user touched, while loading_ keeps the window's own filling from counting as a change. A REFNO
 * of 0 marks a card that is not stored yet, and saving, deleting, cancelling and the memos all
 * branch on it.
 */
#include "finance/ui/CariTanitUn.h"

#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/UnsavedTyping.h"
#include "core/ui/WindowGate.h"
#include "db/DbError.h"
#include "finance/CariParams.h"
#include "finance/CurrencyList.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/CrmUn.h"
#include "finance/ui/FormParts.h"
#include "platform/ui/EnterEdits.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// E-mail addresses are typed in lower case.
class LowerCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // The line edit takes the text back through the reference, so capitals turn small as they are
    // typed or pasted. The answer is Acceptable whatever the text, so this changes letters but
    // does not check the form of an address.
    State validate(QString& input, int&) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

} // namespace

// A hook filled in from outside this class. While it is empty, the Excel import entry in the menu
// does nothing.
std::function<void(db::Transaction&, QWidget*)> TCariTanitFrm::OpenTextImport;

// A card opened by the picker differs in three ways: its hide button is not shown, F10 opens no
// account list, and closing it sends no moduleClosed.
TCariTanitFrm::TCariTanitFrm(db::Transaction& tr, QWidget* parent, OpenedBy openedBy)
    : QDialog(parent), tr_(tr), fromPicker_(openedBy == OpenedBy::Picker)
{
    setObjectName(QStringLiteral("CariTanitFrm"));
    setWindowTitle(QStringLiteral("Cari Tanıtım Kartı"));
    resize(640, 560);

    auto* header = makeHeaderBand(
        QStringLiteral("Carilerin Tanıtılması"),
        QStringLiteral("Müşteri, Satıcı ve Ticari İlişki Kurulan Kurum veya Kişilerin Tanıtımı"),
        this);
    hideButton_ = makeHideRequestButton(this, header);
    headerBandLayout(header)->addWidget(hideButton_, 0, Qt::AlignTop);

    pages_ = new QTabWidget(this);
    pages_->addTab(buildMainPage(), QStringLiteral("Temel Bilgiler"));
    pages_->addTab(buildAddressPage(), QStringLiteral("Ek Adres Bilgileri"));

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter in a text box from pressing one of these buttons, which a QDialog would
        // otherwise do through its auto-default buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    // appendCard() itself throws away what is in the controls without asking, so the question has
    // to come before it.
    connect(button("EkleBtn", QStringLiteral("&Ekle")), &QPushButton::clicked, this, [this] {
        if (core::mayClearTyping(this))
            appendCard();
    });
    connect(button("SilBtn", QStringLiteral("&Sil")), &QPushButton::clicked, this,
            &TCariTanitFrm::deleteCard);
    connect(button("KaydetBtn", QStringLiteral("&Kaydet")), &QPushButton::clicked, this,
            &TCariTanitFrm::saveCard);
    auto navigator = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    // The fields can be typed in at all times and there is no edit mode to switch on, so this
    // button only moves the focus to the title.
    connect(navigator("DuzeltBtn", QStringLiteral("✎"), QStringLiteral("Düzelt")),
            &QToolButton::clicked, this, [this] { unvani_->setFocus(); });
    connect(navigator("IptalBtn", QStringLiteral("✗"), QStringLiteral("İptal")),
            &QToolButton::clicked, this, &TCariTanitFrm::cancelEdit);
    connect(navigator("YenileBtn", QStringLiteral("↻"), QStringLiteral("Yenile")),
            &QToolButton::clicked, this, [this] {
                // The stored card shown again over the typing: asked first.
                if (!core::mayLoadOverTyping(this))
                    return;
                // The lists come first, so that the card shown again by cancelEdit() finds its
                // type, group and currency among the fresh entries.
                reloadLookups();
                cancelEdit();
            });
    buttons->addStretch();
    // This closes the card and does not store it: neither accept() nor done() calls saveCard().
    connect(button("TamamBtn", QStringLiteral("Tamam")), &QPushButton::clicked, this,
            &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addWidget(pages_, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    layout->addWidget(makeStatusPanels(
        {QStringLiteral("F10 - Cari Listesi"), QStringLiteral("F12 - Cari Hafıza Kayıtları")},
        this));

    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto addAction = [this](const QString& text, const QKeySequence& key, auto slot) {
        auto* a = new QAction(text, this);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        // The lambda's own name hides the member function, so the base class has to be named here.
        QWidget::addAction(a);
    };
    addAction(QStringLiteral("Cari Listesi"), QKeySequence(Qt::Key_F10),
              [this] { showCariList(); });
    addAction(QStringLiteral("Dış Veri Al ( Excel )"), QKeySequence(), [this] {
        // The import writes account cards: the cards' right, whoever opened this one.
        if (OpenTextImport && core::passGate(QStringLiteral("CariTanitFrm")))
            OpenTextImport(tr_, this);
    });
    addAction(QStringLiteral("Cari Hafıza Kayıtları"), QKeySequence(Qt::Key_F12),
              [this] { showMemos(); });

    // The boxes need their rows, at least the blank one, before appendCard() shows a card and
    // selects keys in them.
    reloadLookups();
    appendCard();
}

TCariTanitFrm::~TCariTanitFrm()
{
    // The child widgets outlive this class's own part of the object. A title box that lost its
    // focus while being torn down would otherwise still run checkTitle() on destroyed members.
    core::silenceWindow(this);
}

// Makes a text box wired to markModified(). It listens to textEdited, which Qt sends for the
// user's typing and not for setText(), so showing a card does not mark it as changed.
QLineEdit* TCariTanitFrm::addEdit(const char* name, int maxLength, bool upper)
{
    auto* e = new EnterLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    e->setUpperCase(upper);
    connect(e, &QLineEdit::textEdited, this, &TCariTanitFrm::markModified);
    return e;
}

QWidget* TCariTanitFrm::buildMainPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    unvani_ = addEdit("UNVANI", 50);
    connect(unvani_, &QLineEdit::editingFinished, this, &TCariTanitFrm::checkTitle);
    yetkili_ = addEdit("YETKILI", 50);
    tip_ = new EnterComboBox(this);
    tip_->setObjectName(QStringLiteral("TIPREFNO"));
    grup_ = new EnterComboBox(this);
    grup_->setObjectName(QStringLiteral("GRUPREFNO"));
    // activated is sent when the user picks a row, not when code sets one, so refilling the lists
    // and selecting keys leave the card unmarked.
    for (QComboBox* box : {tip_, grup_})
        connect(box, qOverload<int>(&QComboBox::activated), this, &TCariTanitFrm::markModified);
    form->addRow(QStringLiteral("Ünvanı"), unvani_);
    form->addRow(QStringLiteral("Yetkili"), yetkili_);
    form->addRow(QStringLiteral("Cari Tipi"), tip_);
    form->addRow(QStringLiteral("Cari Grubu"), grup_);

    auto* contact = new QGroupBox(QStringLiteral(" Adres ve Telefon Bilgileri "), page);
    auto* cf = new QFormLayout(contact);
    adres_ = addEdit("ADRES", 50);
    ilce_ = addEdit("ILCE", 25);
    il_ = addEdit("IL", 25);
    tel1_ = addEdit("TEL1", 11);
    tel2_ = addEdit("TEL2", 11);
    fax_ = addEdit("FAX", 11);
    gsm_ = addEdit("GSM", 11);
    email_ = addEdit("EMAIL", 30, false);
    // The box is created without upper-casing, or the two rules would work against each other on
    // the same text.
    email_->setValidator(new LowerCaseValidator(email_));
    auto* phones = new QHBoxLayout;
    phones->addWidget(tel1_);
    phones->addWidget(tel2_);
    cf->addRow(QStringLiteral("Adres"), adres_);
    cf->addRow(QStringLiteral("İlçe"), ilce_);
    cf->addRow(QStringLiteral("İl"), il_);
    cf->addRow(QStringLiteral("Telefonlar"), phones);
    cf->addRow(QStringLiteral("Fax"), fax_);
    cf->addRow(QStringLiteral("GSM"), gsm_);
    cf->addRow(QStringLiteral("e-mail"), email_);
    form->addRow(contact);

    verDairesi_ = addEdit("VERDAIRESI", 30);
    vergiNo_ = addEdit("VERGINO", 11);
    ack_ = addEdit("ACK", 50);
    form->addRow(QStringLiteral("Vergi Dairesi"), verDairesi_);
    form->addRow(QStringLiteral("Vergi No"), vergiNo_);
    form->addRow(QStringLiteral("Notlar"), ack_);

    paraBr_ = new EnterComboBox(this);
    paraBr_->setObjectName(QStringLiteral("CPARABR"));
    connect(paraBr_, qOverload<int>(&QComboBox::activated), this, [this] {
        markModified();
        unvani_->setFocus(); // the last field: back to the title
    });
    auto* currencyLabel = new QLabel(
        QStringLiteral("Para birimi seçilen modüllerde, seçili gelmesi istenen para birimi"), page);
    currencyLabel->setWordWrap(true);
    form->addRow(currencyLabel, paraBr_);
    return page;
}

QWidget* TCariTanitFrm::buildAddressPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    auto edit = [this](const char* name, int maxLength) {
        QLineEdit* e = addEdit(name, maxLength);
        // addEdit() has already wired the box to the card's flag alone. The address page needs
        // markAddressModified(), which sets both flags; with the first connection left in place,
        // an edit would not be recorded as one of the address.
        disconnect(e, &QLineEdit::textEdited, this, &TCariTanitFrm::markModified);
        connect(e, &QLineEdit::textEdited, this, &TCariTanitFrm::markAddressModified);
        return e;
    };
    ekUnvan_ = edit("EK_UNVAN", 150);
    ekAdres_ = new QPlainTextEdit(page);
    ekAdres_->setObjectName(QStringLiteral("EK_ADRES"));
    // Unlike textEdited, textChanged is also sent when showCard() fills the box. This is the
    // connection that makes the loading_ test in markAddressModified() necessary: without it,
    // showing a card would mark its address as changed.
    connect(ekAdres_, &QPlainTextEdit::textChanged, this, &TCariTanitFrm::markAddressModified);
    ekIlce_ = edit("EK_ILCE", 50);
    ekIl_ = edit("EK_IL", 50);
    ekVerDairesi_ = edit("EK_VERDAIRESI", 30);
    ekVergiNo_ = edit("EK_VERGINO", 20);
    fatAdres_ = new EnterCheckBox(QStringLiteral("Fatura Adresi Olarak Kullan"), page);
    fatAdres_->setObjectName(QStringLiteral("FATADRES"));
    connect(fatAdres_, &QCheckBox::clicked, this, &TCariTanitFrm::markAddressModified);
    form->addRow(QStringLiteral("Ünvanı"), ekUnvan_);
    form->addRow(QStringLiteral("Adres"), ekAdres_);
    form->addRow(QStringLiteral("İlçe"), ekIlce_);
    form->addRow(QStringLiteral("İl"), ekIl_);
    form->addRow(QStringLiteral("Vergi Dairesi"), ekVerDairesi_);
    form->addRow(QStringLiteral("Vergi No"), ekVergiNo_);
    form->addRow(fatAdres_);
    return page;
}

// Selects by key and not by row, since rows move when the lists are read again. A key that is not
// in the list falls back to row 0, the blank entry with key 0.
void TCariTanitFrm::selectKey(QComboBox* box, int key)
{
    const int i = box->findData(key);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// An empty box has no current data, which converts to 0. The first reloadLookups() relies on this,
// as it runs before the boxes have rows.
int TCariTanitFrm::selectedKey(QComboBox* box) const
{
    return box->currentData().toInt();
}

// Reads the three lists again and keeps the user's choices, saved or not. The chosen keys are
// taken before the boxes are cleared and looked up afterwards: if type 4 stood in row 2 and a new
// type pushes it to row 3, the box still shows type 4.
void TCariTanitFrm::reloadLookups()
{
    // The earlier value is put back at the end instead of plain false, so a call made while a card
    // is being loaded would not end that state too soon.
    const bool wasLoading = loading_;
    loading_ = true;
    const int tip = selectedKey(tip_), grup = selectedKey(grup_), para = selectedKey(paraBr_);
    tip_->clear();
    grup_->clear();
    paraBr_->clear();
    tip_->addItem(QString(), 0);
    grup_->addItem(QString(), 0);
    paraBr_->addItem(QString(), 0);
    for (const finance::CariType& t : finance::CariParams::types(tr_))
        tip_->addItem(t.TIPI, t.REFNO);
    for (const finance::CariGroup& g : finance::CariParams::groups(tr_))
        grup_->addItem(g.GRUPADI, g.REFNO);
    for (const finance::Currency& c : finance::CurrencyList::currencies(tr_))
        paraBr_->addItem(c.KISALTMA, c.REFNO);
    selectKey(tip_, tip);
    selectKey(grup_, grup);
    selectKey(paraBr_, para);
    loading_ = wasLoading;
}

void TCariTanitFrm::changeEvent(QEvent* event)
{
    // The event comes both when the window gains activation and when it loses it; the second test
    // keeps the gain. Types, groups and currencies may have been changed in another window
    // meanwhile, so the lists are read again on return.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        reloadLookups();
        hideButton_->setVisible(!fromPicker_);
    }
    QDialog::changeEvent(event);
}

void TCariTanitFrm::showEvent(QShowEvent* event)
{
    hideButton_->setVisible(!fromPicker_);
    QDialog::showEvent(event);
}

void TCariTanitFrm::showCard()
{
    loading_ = true;
    unvani_->setText(card_.UNVANI);
    yetkili_->setText(card_.YETKILI);
    adres_->setText(card_.ADRES);
    ilce_->setText(card_.ILCE);
    il_->setText(card_.IL);
    tel1_->setText(card_.TEL1);
    tel2_->setText(card_.TEL2);
    fax_->setText(card_.FAX);
    gsm_->setText(card_.GSM);
    email_->setText(card_.EMAIL);
    verDairesi_->setText(card_.VERDAIRESI);
    vergiNo_->setText(card_.VERGINO);
    ack_->setText(card_.ACK);
    selectKey(tip_, card_.TIPREFNO);
    selectKey(grup_, card_.GRUPREFNO);
    selectKey(paraBr_, card_.CPARABR);
    // A card without an invoice address shows a blank address page, while address_ itself stays
    // empty. That difference matters in a save, where an empty address_ passes no address on.
    const finance::CariInvoiceAddress a = address_.value_or(finance::CariInvoiceAddress{});
    ekUnvan_->setText(a.UNVAN);
    ekAdres_->setPlainText(a.ADRES);
    ekIlce_->setText(a.ILCE);
    ekIl_->setText(a.IL);
    ekVerDairesi_->setText(a.VERDAIRESI);
    ekVergiNo_->setText(a.VERGINO);
    fatAdres_->setChecked(a.FATADRES == 1);
    // The card's own title counts as already checked, so leaving the box without a change does not
    // look it up.
    checkedTitle_ = card_.UNVANI;
    // The flags are cleared after the controls are filled, so a change signal sent during the
    // filling cannot leave one set.
    modified_ = false;
    addressModified_ = false;
    loading_ = false;
}

// Overwrites only the fields that have a control, so REFNO and whatever else card_ holds stay as
// they were loaded. The title is the one field trimmed.
void TCariTanitFrm::readCard()
{
    card_.UNVANI = unvani_->text().trimmed();
    card_.YETKILI = yetkili_->text();
    card_.ADRES = adres_->text();
    card_.ILCE = ilce_->text();
    card_.IL = il_->text();
    card_.TEL1 = tel1_->text();
    card_.TEL2 = tel2_->text();
    card_.FAX = fax_->text();
    card_.GSM = gsm_->text();
    card_.EMAIL = email_->text();
    card_.VERDAIRESI = verDairesi_->text();
    card_.VERGINO = vergiNo_->text();
    card_.ACK = ack_->text();
    card_.TIPREFNO = selectedKey(tip_);
    card_.GRUPREFNO = selectedKey(grup_);
    card_.CPARABR = selectedKey(paraBr_);
    // The address is rebuilt only when its page was edited. Otherwise address_ stays as loaded or
    // stays empty, so saving an untouched page does not create a blank address.
    if (addressModified_) {
        finance::CariInvoiceAddress a;
        a.UNVAN = ekUnvan_->text();
        a.ADRES = ekAdres_->toPlainText();
        a.ILCE = ekIlce_->text();
        a.IL = ekIl_->text();
        a.VERDAIRESI = ekVerDairesi_->text();
        a.VERGINO = ekVergiNo_->text();
        a.FATADRES = fatAdres_->isChecked() ? 1 : 0;
        address_ = a;
    }
}

void TCariTanitFrm::markModified()
{
    if (!loading_)
        modified_ = true;
}

void TCariTanitFrm::markAddressModified()
{
    if (loading_)
        return;
    addressModified_ = true;
    modified_ = true; // a change of the invoice address saves the card too
}

// Warns once for each new title that another account already has it; it does not stop the user
// from saving. Stored cards and blank titles are passed over. Typing "ABC" and leaving the box
// twice asks the store once, and changing it to "ABD" asks again.
void TCariTanitFrm::checkTitle()
{
    const QString title = unvani_->text().trimmed();
    if (card_.REFNO != 0 || title.isEmpty() || title == checkedTitle_)
        return;
    // Remembered before the message opens: the box takes the focus, which can send editingFinished
    // again and would bring up the same warning twice.
    checkedTitle_ = title;
    if (finance::CariStore::titleExists(tr_, title))
        core::ShowMsgBox(QStringLiteral("BİLGİ : BU ÜNVANLI CARİ VAR ..."),
                         QStringLiteral("BİLGİ"));
}

void TCariTanitFrm::appendCard()
{
    card_ = finance::CariCard{};
    address_.reset();
    showCard();
    // Must come after showCard(), which clears the flag; saveCard() returns early on a card that
    // is not marked.
    modified_ = true; // a new card is being inserted
    pages_->setCurrentIndex(0);
    unvani_->setFocus();
    core::typingStored(this);
}

// A card that cannot be found leaves the window as it is. The address is read separately and may
// be absent.
void TCariTanitFrm::loadCard(int refNo)
{
    const auto card = finance::CariStore::load(tr_, refNo);
    if (!card)
        return;
    card_ = *card;
    address_ = finance::CariStore::loadInvoiceAddress(tr_, refNo);
    showCard();
    core::typingStored(this);
}

// Drops the typing without asking: a stored card is read again from the database, and a new one
// starts over blank.
void TCariTanitFrm::cancelEdit()
{
    if (card_.REFNO > 0)
        loadCard(card_.REFNO);
    else
        appendCard();
}

// Checks, copies the controls into card_, stores, and puts card_ back if the store fails. It
// returns true only after a completed save; a refusal, a card without changes, a missing
// permission and a failed save all give false.
bool TCariTanitFrm::saveCard()
{
    // Tested on the controls themselves, before readCard() changes card_.
    if (const auto refused = finance::CariStore::saveRefusal(selectedKey(tip_), unvani_->text())) {
        core::showRefusal(*refused);
        return false;
    }
    if (!modified_ || !core::allowSaveRecord(card_.REFNO > 0))
        return false;
    // The save can be started while the title box still has the focus, in which case the check has
    // not run yet. A title already checked is not looked up again.
    checkTitle();
    // readCard() and the save both work on card_ itself. Without these copies a failed save would
    // leave unstored values in it, and cancelEdit() or a retry would start from them. The controls
    // and the flags are not touched, so the user can try again.
    const finance::CariCard before = card_;
    const auto addressBefore = address_;
    readCard();
    if (!core::runSave(
            [&] {
                // The condition is read as (addressModified_ || address_), so an address goes
                // along when one was typed or loaded. A new card whose address page was not
                // touched passes none.
                finance::CariStore::save(tr_, card_,
                                         addressModified_ || address_ ? address_ : std::nullopt);
            },
            core::DoneMessage::Skip)) {
        card_ = before;
        address_ = addressBefore;
        return false;
    }
    modified_ = false;
    addressModified_ = false;
    // No address was passed in this save, so the store is asked whether it holds one for the card.
    if (!address_)
        address_ = finance::CariStore::loadInvoiceAddress(tr_, card_.REFNO);
    core::typingStored(this);
    // runSave() was told to skip its own message so that this one appears after the flags are
    // cleared. The window counts as saved while the message is open.
    core::showSaveDone();
    emit cariSaved(card_.REFNO);
    return true;
}

void TCariTanitFrm::deleteCard()
{
    // Nothing is stored yet, so deleting a new card just clears the controls.
    if (card_.REFNO == 0) {
        appendCard();
        return;
    }
    if (!core::allowDeleteRecord(true))
        return;
    // Asked before the confirmation, so the user does not agree to a deletion that is then
    // refused.
    if (const auto refused = finance::CariStore::deleteRefusal(tr_, card_.REFNO)) {
        core::showRefusal(*refused);
        return;
    }
    if (core::ShowMsgBox(QStringLiteral("BU CARİ SİLİNECEK EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    if (!core::runDelete([&] { finance::CariStore::remove(tr_, card_.REFNO, card_.loaded); }))
        return;
    // Reached only after the deletion went through. A failed one leaves the card on screen.
    appendCard();
}

void TCariTanitFrm::showCariList()
{
    // A card opened from the picker does not open another picker on top of it.
    if (fromPicker_)
        return;
    // The question about unsaved typing comes only after an account was picked; closing the list
    // without a choice changes nothing and asks nothing.
    if (const std::optional<int> account = TCariListFrm::pickCari(tr_, this);
        account && core::mayLoadOverTyping(this))
        loadCard(*account);
}

void TCariTanitFrm::showMemos()
{
    // The memos are opened by the card's number, and an unsaved card has none yet.
    if (card_.REFNO == 0) {
        core::ShowMsgBox(QStringLiteral("Cari seçmeden veya kaydetmeden hafıza kayıtları "
                                        "oluşturamazsınız."),
                         QStringLiteral("Dikkat"));
        return;
    }
    TCrmFrm memos(tr_, card_.REFNO, this);
    memos.exec();
}

void TCariTanitFrm::done(int result)
{
    // Only the module card owns the registry row; the picker's modal card has none.
    if (!fromPicker_ && !closedOnce_) {
        // Set before the signal, so closing again from a listener does not send it twice.
        closedOnce_ = true;
        emit moduleClosed(QLatin1String(ModuleKey));
    }
    QDialog::done(result);
}
