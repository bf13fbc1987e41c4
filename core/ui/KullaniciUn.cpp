/*
 * Lists the users of the system database and lets one be added, changed or deleted, moving between
 * the states Browse, Edit and Insert. open() connects first, builds the widgets next and fills the
 * list last, because reload() needs both the store and the grid. A selected row becomes current_,
 * and setState() decides from it which edits are unlocked and what they show. Typing is remembered
 * in edited_ and passwordTyped_, and KaydetClick() reads both to tell changed values from merely
 * displayed ones. After a save or a deletion the list is read again, which leads back to Browse.
 */
#include "core/ui/KullaniciUn.h"
#include "core/StandardMessages.h"
#include "core/ui/ModuleWindow.h"

#include "core/DatabaseNames.h"
#include "core/MsgBox.h"
#include "core/PasswordHash.h"
#include "core/Session.h"
#include "core/ui/FormHeader.h"
#include "core/ui/ModuleRegistry.h"
#include "db/DbError.h"
#include "db/IntCount.h"
#include "platform/ui/EnterEdits.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

const QString kDikkatUpper = QStringLiteral("DİKKAT");

} // namespace

UserEditorOptions UserEditorOptions::administration()
{
    // Starts from the main program's defaults and changes three of them. actingUser and connect
    // stay empty, so a caller that needs other values sets them on the returned options before
    // open().
    UserEditorOptions o;
    o.placeholder = QStringLiteral("Atgmyxxmcx");
    o.backgroundColumn = false;
    o.hideButton = false;
    return o;
}

TKullaniciFrm* TKullaniciFrm::open(const UserEditorOptions& options, QWidget* parent)
{
    auto* window = new TKullaniciFrm(options, parent);
    if (!window->connectDatabase()) {
        core::ShowMsgBox(QStringLiteral("KULLANICI VERİTABANINA BAĞLANILAMADI"), kDikkatUpper);
        // The window has not been closed, so its delete-on-close attribute does not free it; it is
        // deleted here and the caller gets nullptr. On success the window comes back filled but
        // not yet shown.
        delete window;
        return nullptr;
    }
    window->build();
    // Saved users are taken to have a REFNO above 0, so 0 asks for no particular user and the
    // first row is selected.
    window->reload(0);
    return window;
}

TKullaniciFrm::TKullaniciFrm(const UserEditorOptions& options, QWidget* parent)
    : QDialog(parent), options_(options)
{
    setObjectName(QStringLiteral("KullaniciFrm"));
    setWindowTitle(QStringLiteral("Kullanıcı Tanımlama"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

TKullaniciFrm::~TKullaniciFrm()
{
    // The base class deletes the child widgets only after users_ and current_ are gone. A grid
    // signal arriving that late would run selectUser() on destroyed members.
    core::silenceWindow(this);
}

bool TKullaniciFrm::connectDatabase()
{
    if (!sys_.open(options_.connect))
        return false;
    // The store works on the transaction of sys_. In the class store_ is declared after sys_, so
    // it is destroyed first; keep that order.
    store_ = std::make_unique<core::UserStore>(sys_.tr(), options_.backgroundColumn);
    return true;
}

QString TKullaniciFrm::actingUser() const
{
    // The name is used in setState() to lock the password of "ADMIN", and goes along with the save
    // check and the save itself.
    return options_.actingUser.isEmpty() ? core::session().UserName : options_.actingUser;
}

void TKullaniciFrm::build()
{
    resize(640, 420);
    auto* header = makeHeaderBand(QStringLiteral("Kullanıcı Tanımlama"),
                                  QStringLiteral("Yeni kayıt - Silme - Şifre Değiştirme - "
                                                 "Düzeltme işlemleri"),
                                  this);
    if (options_.hideButton)
        headerBandLayout(header)->addWidget(ModuleRegistry::makeHideButton(this), 0, Qt::AlignTop);

    Grid = new QTableWidget(0, 2, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Kullanıcı Adı"), QStringLiteral("Tam Adı")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(22);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setColumnWidth(0, 130);
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row) { selectUser(row); });

    // The navigator under the list.
    auto* duzelt = new QPushButton(QStringLiteral("Düzelt"), this);
    duzelt->setObjectName(QStringLiteral("DuzeltBtn"));
    auto* vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    vazgec->setObjectName(QStringLiteral("VazgecBtn"));
    auto* yenile = new QPushButton(QStringLiteral("Yenile"), this);
    yenile->setObjectName(QStringLiteral("YenileBtn"));
    connect(duzelt, &QPushButton::clicked, this, &TKullaniciFrm::DuzeltClick);
    connect(vazgec, &QPushButton::clicked, this, &TKullaniciFrm::VazgecClick);
    connect(yenile, &QPushButton::clicked, this, &TKullaniciFrm::YenileClick);
    auto* navigator = new QHBoxLayout;
    // Push buttons in a QDialog are auto-default, so Enter in an edit would click one of them.
    // Switching this off leaves Enter to the edits, here and for the buttons at the bottom.
    for (QPushButton* b : {duzelt, vazgec, yenile}) {
        b->setAutoDefault(false);
        navigator->addWidget(b);
    }
    navigator->addStretch();

    auto edit = [this](const char* name, int maxLength) {
        auto* e = new EnterLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        e->setUpperCase(true);
        return e;
    };
    // The login's name edit also takes 15 characters; a longer name saved here could not be typed
    // there.
    KADI = edit("KADI", 15);
    TADI = edit("TADI", 30);
    ACK = edit("ACK", 30);
    Sifre = edit("Sifre", PasswordHash::MaxLength);
    TekrarSifre = edit("TekrarSifre", PasswordHash::MaxLength);
    for (QLineEdit* e : {Sifre, TekrarSifre}) {
        e->setEchoMode(QLineEdit::Password);
        // textEdited comes only from typing, not from setText(), so filling in the placeholder
        // does not count as a new password.
        connect(e, &QLineEdit::textEdited, this, [this] { passwordTyped_ = true; });
    }
    // Typing into a field of a saved user starts changing it.
    for (QLineEdit* e : {TADI, ACK})
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            // beginEdit() has to run before the insert: on the first keystroke it enters Edit, and
            // setState() clears edited_. The other way round the field would be forgotten and
            // KaydetClick() would keep the old text.
            beginEdit();
            edited_.insert(e);
        });

    auto* box = new QGroupBox(QStringLiteral(" Kullanıcı Bilgileri "), this);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Kullanıcı Adı"), KADI);
    form->addRow(QStringLiteral("Tam Adı"), TADI);
    form->addRow(QStringLiteral("Açıklama"), ACK);
    form->addRow(QStringLiteral("Şifre"), Sifre);
    form->addRow(QStringLiteral("Tekrar Şifre"), TekrarSifre);
    if (options_.backgroundColumn) {
        ZEMRES = new EnterCheckBox(QStringLiteral("Zemin Resmi Var"), this);
        ZEMRES->setObjectName(QStringLiteral("ZEMRES"));
        // clicked, unlike toggled, is not sent by setChecked(), so showing another user does not
        // start a change.
        connect(ZEMRES, &QCheckBox::clicked, this, [this] { beginEdit(); });
        form->addRow(QString(), ZEMRES);
    }

    EkleBtn = new QPushButton(QStringLiteral("&Ekle"), this);
    EkleBtn->setObjectName(QStringLiteral("EkleBtn"));
    KaydetBtn = new QPushButton(QStringLiteral("&Kaydet"), this);
    KaydetBtn->setObjectName(QStringLiteral("KaydetBtn"));
    SilBtn = new QPushButton(QStringLiteral("&Sil"), this);
    SilBtn->setObjectName(QStringLiteral("SilBtn"));
    TamamBtn = new QPushButton(QStringLiteral("Tamam"), this);
    TamamBtn->setObjectName(QStringLiteral("TamamBtn"));
    connect(EkleBtn, &QPushButton::clicked, this, &TKullaniciFrm::EkleClick);
    connect(KaydetBtn, &QPushButton::clicked, this, &TKullaniciFrm::KaydetClick);
    connect(SilBtn, &QPushButton::clicked, this, &TKullaniciFrm::SilClick);
    connect(TamamBtn, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {EkleBtn, KaydetBtn, SilBtn}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    TamamBtn->setAutoDefault(false);
    buttons->addWidget(TamamBtn);

    auto* left = new QVBoxLayout;
    left->addWidget(Grid, 1);
    left->addLayout(navigator);
    auto* right = new QVBoxLayout;
    right->addWidget(box);
    right->addStretch();
    auto* parts = new QHBoxLayout;
    parts->addLayout(left, 1);
    parts->addLayout(right, 1);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(parts, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addLayout(body, 1);
}

void TKullaniciFrm::reload(int selectRefNo)
{
    try {
        users_ = store_->users();
    } catch (const db::DbError& e) {
        core::showError(e);
        users_.clear();
    }
    // Emptying and refilling the grid can move the current cell and send currentCellChanged.
    // filling_ makes selectUser() ignore that until the rows match users_ again.
    filling_ = true;
    Grid->setRowCount(0);
    Grid->setRowCount(counts::asInt(users_.size()));
    // With users numbered 4, 7 and 9, asking for 7 selects row 1, while 0 or a number no longer
    // there leaves row 0. An empty list gives -1.
    int select = users_.isEmpty() ? -1 : 0;
    for (int row = 0; row < users_.size(); ++row) {
        Grid->setItem(row, 0, new QTableWidgetItem(users_[row].KADI));
        Grid->setItem(row, 1, new QTableWidgetItem(users_[row].TADI));
        if (users_[row].REFNO == selectRefNo)
            select = row;
    }
    filling_ = false;
    Grid->setCurrentCell(select, 0);
    // Called directly because setCurrentCell() sends no signal when the cell stays the same, as
    // with an empty list, where it goes from -1 to -1. When the signal does come, the second call
    // only loads the same record again.
    selectUser(select);
}

// A row outside the list, such as -1, gives a fresh record. The REFNO tests in beginEdit(),
// DuzeltClick() and SilClick() then decide whether there is a saved user to work on.
void TKullaniciFrm::selectUser(int row)
{
    if (filling_)
        return;
    // Moving in the list drops a pending change.
    current_ = row >= 0 && row < users_.size() ? users_[row] : core::UserRecord{};
    setState(State::Browse);
}

void TKullaniciFrm::showCurrent()
{
    KADI->setText(current_.KADI);
    TADI->setText(current_.TADI);
    ACK->setText(current_.ACK);
    if (ZEMRES)
        ZEMRES->setChecked(current_.ZEMRES == 1);
}

void TKullaniciFrm::setState(State state)
{
    state_ = state;
    // Both typing marks belong to one change, so each change of state starts them anew.
    passwordTyped_ = false;
    edited_.clear();
    if (state == State::Insert) {
        Sifre->clear();
        TekrarSifre->clear();
    } else {
        // This is fixed text from the options, not the stored password. For a saved user
        // KaydetClick() takes the edits as a password only once passwordTyped_ is set.
        Sifre->setText(options_.placeholder);
        TekrarSifre->setText(options_.placeholder);
    }
    if (state == State::Browse)
        showCurrent();
    // Only "ADMIN" sets the password of "ADMIN".
    const bool adminRow = state == State::Edit && current_.KADI == core::UserStore::adminName() &&
                          actingUser() != core::UserStore::adminName();
    // Locked while browsing, so a password can only be typed after Düzelt, after Ekle or after
    // another field has started the change. With "ADMIN" selected and someone else editing, the
    // two edits stay locked in Edit as well.
    const bool passwords = state != State::Browse && !adminRow;
    Sifre->setEnabled(passwords);
    TekrarSifre->setEnabled(passwords);
    // A saved user keeps the name: the rights rows name the user by it.
    KADI->setReadOnly(state != State::Insert);
    KaydetBtn->setEnabled(state != State::Browse);
}

// Runs on every keystroke in the full name and the note, but only the first one changes the state.
// Later calls find Edit or Insert and do nothing, so edited_ keeps its entries.
void TKullaniciFrm::beginEdit()
{
    // What was typed stays: only browsing shows the stored values.
    if (state_ == State::Browse && current_.REFNO > 0)
        setState(State::Edit);
}

void TKullaniciFrm::DuzeltClick()
{
    if (state_ == State::Browse && current_.REFNO > 0)
        setState(State::Edit);
}

void TKullaniciFrm::VazgecClick()
{
    // Nothing is read from the database: current_ was not touched by the typing, and Browse shows
    // it again.
    setState(State::Browse);
}

void TKullaniciFrm::YenileClick()
{
    setState(State::Browse);
    // Selects the same user again by REFNO, whatever row it has now; if the user is gone, the
    // first row is taken.
    reload(current_.REFNO);
}

void TKullaniciFrm::EkleClick()
{
    setState(State::Browse);
    current_ = core::UserRecord{};
    current_.ZEMRES = 1;
    // Entering Insert does not show current_, so the blank record with its background flag set is
    // shown by hand. setState(Insert) follows, unlocking the name and emptying the passwords, and
    // only then does the name edit get the focus.
    showCurrent();
    setState(State::Insert);
    KADI->setFocus();
}

void TKullaniciFrm::KaydetClick()
{
    if (state_ == State::Browse)
        return;
    // Works on a copy, so after a refusal or a failed save current_ still holds the stored values
    // for Vazgeç.
    core::UserRecord user = current_;
    user.KADI = KADI->text();
    // The edits show text in upper case; a stored text typed otherwise stays as it is
    // unless it was changed here.
    const bool typed = state_ == State::Insert;
    // A stored "Depo 2" is displayed as "DEPO 2". If only the note is typed into, edited_ does not
    // contain TADI and "Depo 2" is saved unchanged.
    user.TADI = typed || edited_.contains(TADI) ? TADI->text() : current_.TADI;
    user.ACK = typed || edited_.contains(ACK) ? ACK->text() : current_.ACK;
    if (ZEMRES)
        user.ZEMRES = ZEMRES->isChecked() ? 1 : 0;
    // A new user always gets what the edits hold; a saved one only a password typed now.
    const bool given = state_ == State::Insert || passwordTyped_;
    // The check comes before anything is written. On a refusal the state and the typed text stay,
    // so the entry can be corrected and saved again.
    if (const auto refused = core::UserStore::saveRefusal(user, given, Sifre->text(),
                                                          TekrarSifre->text(), actingUser())) {
        core::showRefusal(*refused);
        return;
    }
    // A failing hashing library throws too: nothing was written then.
    if (!core::runSave([&] {
            // nullopt stands for a password that was not typed in this change, so the placeholder
            // is not handed over as one.
            store_->save(user, given ? std::optional<QString>(Sifre->text()) : std::nullopt,
                         actingUser());
        }))
        return;
    // Assigned directly, because setState() would first show the old current_. reload() ends in
    // selectUser(), which does the full change to Browse with the record just read.
    state_ = State::Browse;
    reload(user.REFNO);
}

void TKullaniciFrm::SilClick()
{
    // Drops a pending change first. After Ekle current_ is the blank record, so the REFNO test
    // below ends the deletion without a question.
    if (state_ != State::Browse)
        setState(State::Browse);
    if (current_.REFNO <= 0)
        return;
    if (const auto refused = core::UserStore::removeRefusal(current_)) {
        core::showRefusal(*refused);
        return;
    }
    if (core::ShowMsgBox(QStringLiteral("BU KULLANICI SİLİNECEK EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    if (!core::runDelete([&] { store_->remove(current_); }))
        return;
    reload(0);
}
