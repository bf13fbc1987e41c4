/*
 * Edits the sales points of a chosen company and the users assigned to each point. Choosing a
 * company loads its points, and choosing a point fills the fields and loads its users, so each
 * level refreshes the one below it. The member current_ indexes points_, state_ tells whether the
 * typing belongs to a loaded or a new point, and filling_ mutes signals while code fills the
 * widgets. Typing stays in the widgets until it is saved, whereas user assignments go to the store
 * at once and are tracked by assignmentsPending_. Closing the dialog finishes the store's work.
 */
#include "admin/ui/SanokTanitUn.h"

#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/ui/EnterEdits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ravon {

namespace {

const QString kDikkat = QStringLiteral("DİKKAT");

QPushButton* makeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Qt makes buttons in a dialog auto-default, and Enter in a field could then press one of
    // them.
    button->setAutoDefault(false);
    return button;
}

EnterLineEdit* makeEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new EnterLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QListWidget* makeList(const QString& title, const char* name, QWidget* parent, QLayout* into)
{
    auto* box = new QGroupBox(title, parent);
    auto* list = new QListWidget(box);
    list->setObjectName(QString::fromLatin1(name));
    (new QVBoxLayout(box))->addWidget(list);
    into->addWidget(box);
    return list;
}

} // namespace

TSanokTanitFrm* TSanokTanitFrm::open(db::Database& db, QWidget* parent)
{
    auto* window = new TSanokTanitFrm(db, parent);
    // The constructor has already loaded the companies, so the window must be built before this
    // can be tested. A failed load also leaves the list empty and ends here, after its own error
    // message.
    if (!window->companies().isEmpty())
        return window;
    core::ShowMsgBox(SanokStore::noCompanyMessage(), kDikkat);
    delete window;
    return nullptr;
}

TSanokTanitFrm::TSanokTanitFrm(db::Database& db, QWidget* parent) : QDialog(parent), work_(db)
{
    setObjectName(QStringLiteral("SanokTanitFrm"));
    setWindowTitle(QStringLiteral("Satış Noktası Tanıtım İşlemleri"));

    Firma = new EnterComboBox(this);
    Firma->setObjectName(QStringLiteral("Firma"));

    auto* pointsBox = new QGroupBox(QStringLiteral("Firma Satış Noktaları"), this);
    Noktalar = new QTableWidget(0, 1, pointsBox);
    Noktalar->setObjectName(QStringLiteral("Noktalar"));
    Noktalar->setHorizontalHeaderLabels({QStringLiteral("Satış Noktası")});
    Noktalar->horizontalHeader()->setStretchLastSection(true);
    Noktalar->verticalHeader()->hide();
    Noktalar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Noktalar->setSelectionBehavior(QAbstractItemView::SelectRows);
    Noktalar->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVBoxLayout(pointsBox))->addWidget(Noktalar);

    auto* infoBox = new QGroupBox(QStringLiteral(" Seçili Satış Noktası Bilgileri "), this);
    SanokAdi = makeEdit("SanokAdi", 30, infoBox);
    Adres = makeEdit("Adres", 70, infoBox);
    Tel = makeEdit("Tel", 11, infoBox);
    Faks = makeEdit("Faks", 11, infoBox);
    Email = makeEdit("Email", 30, infoBox);
    auto* phones = new QHBoxLayout;
    phones->addWidget(Tel);
    phones->addWidget(Faks);
    auto* form = new QFormLayout(infoBox);
    form->addRow(QStringLiteral("S.N. Adı"), SanokAdi);
    form->addRow(QStringLiteral("Adres"), Adres);
    form->addRow(QStringLiteral("Tel / Fax"), phones);
    form->addRow(QStringLiteral("e-mail"), Email);
    DuzeltBtn = makeButton(QStringLiteral("Düzelt"), "DuzeltBtn", infoBox);
    VazgecBtn = makeButton(QStringLiteral("Vazgeç"), "VazgecBtn", infoBox);
    YenileBtn = makeButton(QStringLiteral("Yenile"), "YenileBtn", infoBox);
    auto* navigator = new QHBoxLayout;
    navigator->addWidget(DuzeltBtn);
    navigator->addWidget(VazgecBtn);
    navigator->addWidget(YenileBtn);
    navigator->addStretch();
    form->addRow(navigator);

    auto* userLists = new QHBoxLayout;
    TumKullanicilar =
        makeList(QStringLiteral("Tüm Kullanıcılar"), "TumKullanicilar", this, userLists);
    SnKullanicilar =
        makeList(QStringLiteral("S.N. Kullanıcıları"), "SnKullanicilar", this, userLists);

    EkleBtn = makeButton(QStringLiteral("&Ekle"), "EkleBtn", this);
    KaydetBtn = makeButton(QStringLiteral("&Kaydet"), "KaydetBtn", this);
    TamamBtn = makeButton(QStringLiteral("Tamam"), "TamamBtn", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(EkleBtn);
    buttons->addWidget(KaydetBtn);
    buttons->addStretch();
    buttons->addWidget(TamamBtn);

    auto* left = new QVBoxLayout;
    auto* companyRow = new QFormLayout;
    companyRow->addRow(QStringLiteral("Firma"), Firma);
    left->addLayout(companyRow);
    left->addWidget(pointsBox);
    auto* right = new QVBoxLayout;
    right->addWidget(infoBox);
    right->addLayout(userLists);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    resize(820, 520);

    connect(Firma, &QComboBox::currentIndexChanged, this, &TSanokTanitFrm::companyChanged);
    connect(Noktalar, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Ignores changes made by code, the loss of a current cell and a move within the same row,
        // so typing is not dropped without a real change of point.
        if (filling_ || row < 0 || row == current_)
            return;
        // A new point is the last row, so dropping it does not shift the others: with saved rows 0
        // to 2 and a new row 3, choosing row 1 still means index 1. This must run while current_
        // still names the old row.
        cancelPending();
        current_ = qMin(row, static_cast<int>(points_.size()) - 1);
        pointChanged();
    });
    // The signal textEdited comes from the user's typing and not from setText, so showing a point
    // does not count as editing.
    for (QLineEdit* edit : {SanokAdi, Adres, Tel, Faks})
        connect(edit, &QLineEdit::textEdited, this, &TSanokTanitFrm::markEdited);
    connect(Email, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The address is typed in lower case.
        const QString lower = text.toLower();
        if (lower != text) {
            // Calling setText moves the cursor to the end, so its place is put back. Without this,
            // a capital typed in the middle of an address would send the next letter to the end.
            const int cursor = Email->cursorPosition();
            Email->setText(lower);
            Email->setCursorPosition(cursor);
        }
        markEdited();
    });
    connect(TumKullanicilar, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { TumKullanicilarDblClick(TumKullanicilar->row(item)); });
    connect(SnKullanicilar, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { SnKullanicilarDblClick(SnKullanicilar->row(item)); });
    connect(EkleBtn, &QPushButton::clicked, this, &TSanokTanitFrm::EkleClick);
    connect(KaydetBtn, &QPushButton::clicked, this, &TSanokTanitFrm::KaydetClick);
    connect(TamamBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(DuzeltBtn, &QPushButton::clicked, this, &TSanokTanitFrm::DuzeltClick);
    connect(VazgecBtn, &QPushButton::clicked, this, &TSanokTanitFrm::VazgecClick);
    connect(YenileBtn, &QPushButton::clicked, this, &TSanokTanitFrm::YenileClick);

    try {
        // Both lists are kept in the order in which they fill the widgets, because a
        // double-clicked row number is used directly as an index into users_.
        companies_ = work_.companies();
        users_ = work_.allUsers();
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // The first addItem makes index 0 current and emits a change; the flag keeps that from loading
    // points halfway through the filling.
    filling_ = true;
    for (const SirketRow& company : companies_)
        Firma->addItem(company.UNVAN, company.REFNO);
    for (const UserRow& user : users_)
        TumKullanicilar->addItem(user.KADI);
    filling_ = false;
    Firma->setCurrentIndex(companies_.isEmpty() ? -1 : 0);
    // Called directly because the combo box already stands at this index after the filling, so
    // setCurrentIndex emits nothing.
    companyChanged();
}

bool TSanokTanitFrm::selectCompany(int refNo)
{
    const int index = Firma->findData(refNo);
    if (index < 0)
        return false;
    Firma->setCurrentIndex(index);
    return true;
}

bool TSanokTanitFrm::selectPoint(int refNo)
{
    for (int i = 0; i < points_.size(); ++i)
        if (points_[i].REFNO == refNo) {
            // The grid's signal runs before this call returns and updates current_, which the next
            // line checks. If the row was current already, nothing is reloaded.
            Noktalar->setCurrentCell(i, 0);
            return current_ == i;
        }
    return false;
}

int TSanokTanitFrm::companyRefNo() const
{
    // Returns 0 when no company is chosen; callers treat values of 0 or less as none.
    return Firma->currentIndex() < 0 ? 0 : Firma->currentData().toInt();
}

int TSanokTanitFrm::pointRefNo() const
{
    return current_ >= 0 ? points_[current_].REFNO : 0;
}

void TSanokTanitFrm::companyChanged()
{
    if (filling_)
        return;
    // Pending typing is dropped before the reload, while current_ still fits the old points_.
    cancelPending();
    reloadPoints(0);
}

void TSanokTanitFrm::pointChanged()
{
    showPoint();
    reloadPointUsers();
}

// Reads the company's points again and returns to browsing. The point with key keepRefNo becomes
// current, otherwise the first one: with keys 4, 7 and 9, passing 7 gives index 1 and passing 0
// gives index 0. After a database error the list stays empty and current_ is -1.
void TSanokTanitFrm::reloadPoints(int keepRefNo)
{
    state_ = State::Browse;
    points_.clear();
    if (companyRefNo() > 0) {
        try {
            points_ = work_.pointsOf(companyRefNo());
        } catch (const db::DbError& e) {
            core::showError(e);
        }
    }
    current_ = points_.isEmpty() ? -1 : 0;
    for (int i = 0; i < points_.size(); ++i)
        if (points_[i].REFNO == keepRefNo)
            current_ = i;
    fillPointGrid();
    pointChanged();
}

// Rebuilds pointUsers_ and its list in the same order, since a double-clicked row indexes
// pointUsers_. It also refreshes the enabled state, so state_ must be set before this is called.
void TSanokTanitFrm::reloadPointUsers()
{
    pointUsers_.clear();
    if (pointRefNo() > 0) {
        try {
            pointUsers_ = work_.usersOf(pointRefNo());
        } catch (const db::DbError& e) {
            core::showError(e);
        }
    }
    SnKullanicilar->clear();
    for (const SanokUserRow& user : pointUsers_)
        SnKullanicilar->addItem(user.KADI);
    enableUserLists();
}

void TSanokTanitFrm::enableUserLists()
{
    // A point gets its key when it is saved, so users are assigned only to a saved point.
    const bool saved = state_ != State::Insert && pointRefNo() > 0;
    TumKullanicilar->setEnabled(saved);
    SnKullanicilar->setEnabled(saved);
}

void TSanokTanitFrm::fillPointGrid()
{
    // Changing rows and the current cell emits the signal that switches points; the flag keeps the
    // handler out. It is cleared at the end, so this must not be called from inside another
    // filling section.
    filling_ = true;
    Noktalar->setRowCount(static_cast<int>(points_.size()));
    for (int i = 0; i < points_.size(); ++i)
        Noktalar->setItem(i, 0, new QTableWidgetItem(points_[i].SANOKADI));
    if (current_ >= 0)
        Noktalar->setCurrentCell(current_, 0);
    filling_ = false;
}

void TSanokTanitFrm::showPoint()
{
    filling_ = true;
    const SanokRow row = current_ >= 0 ? points_[current_] : SanokRow();
    SanokAdi->setText(row.SANOKADI);
    Adres->setText(row.ADRES);
    Tel->setText(row.TEL);
    Faks->setText(row.FAKS);
    Email->setText(row.EMAIL);
    filling_ = false;
}

SanokRow TSanokTanitFrm::editedPoint() const
{
    // Starts from the loaded row, so its key and anything without a field here are carried along;
    // the widgets then overwrite the rest. points_ itself is not changed.
    SanokRow row = current_ >= 0 ? points_[current_] : SanokRow();
    row.SIRKETREFNO = companyRefNo();
    row.SANOKADI = SanokAdi->text();
    row.ADRES = Adres->text();
    row.TEL = Tel->text();
    row.FAKS = Faks->text();
    row.EMAIL = Email->text();
    return row;
}

void TSanokTanitFrm::markEdited()
{
    // Moves from browsing to editing and leaves Insert as it is, so typing in a new point does not
    // turn it into an edit of an existing one.
    if (!filling_ && state_ == State::Browse && current_ >= 0)
        state_ = State::Edit;
}

// Drops unsaved typing. A new point is removed from points_ and the first one becomes current:
// with two saved points, the new one at index 2 goes and index 0 is shown. For a loaded point the
// fields are refilled from points_, which still holds the loaded values. Assignments are not
// undone, and assignmentsPending_ stays as it is.
void TSanokTanitFrm::cancelPending()
{
    if (state_ == State::Insert) {
        points_.removeAt(current_);
        current_ = points_.isEmpty() ? -1 : 0;
        state_ = State::Browse;
        fillPointGrid();
        pointChanged();
        return;
    }
    state_ = State::Browse;
    showPoint();
}

void TSanokTanitFrm::EkleClick()
{
    if (companyRefNo() <= 0)
        return;
    // An earlier new point is removed first, so there is at most one unsaved row and it is the
    // last.
    cancelPending();
    SanokRow row;
    row.SIRKETREFNO = companyRefNo();
    points_.append(row);
    current_ = static_cast<int>(points_.size()) - 1;
    // Set before pointChanged(), which disables the user lists on the strength of this state.
    state_ = State::Insert;
    fillPointGrid();
    pointChanged();
    SanokAdi->setFocus();
}

void TSanokTanitFrm::KaydetClick()
{
    // Browsing with assignments pending is possible: assigning a user and then pressing VazgecBtn
    // leaves the assignment waiting. It is then saved without a point row.
    if (state_ == State::Browse && !assignmentsPending_)
        return;
    SanokRow row = editedPoint();
    if (!core::runSave(
            [&] {
                if (state_ == State::Browse)
                    work_.save(nullptr);
                else
                    row.REFNO = work_.save(&row);
            },
            core::DoneMessage::Skip)) {
        // The scope rolled back: the assignments made since the last save are gone too.
        assignmentsPending_ = false;
        reloadPointUsers();
        // The state and the typed fields are left alone, so the user can correct them and save
        // again.
        return;
    }
    assignmentsPending_ = false;
    core::showSaveDone();
    reloadPoints(row.REFNO);
}

void TSanokTanitFrm::DuzeltClick()
{
    // Typing in a field has the same effect through markEdited().
    if (state_ == State::Browse && current_ >= 0)
        state_ = State::Edit;
}

void TSanokTanitFrm::VazgecClick()
{
    cancelPending();
}

void TSanokTanitFrm::YenileClick()
{
    cancelPending();
    // The key is read after the cancel, so a dropped new point gives way to the first saved one,
    // while an edited point stays current.
    reloadPoints(pointRefNo());
}

void TSanokTanitFrm::TumKullanicilarDblClick(int row)
{
    // The method can also be called directly, so it checks the list's enabled state itself; that
    // state implies a saved point with a key.
    if (row < 0 || row >= users_.size() || !TumKullanicilar->isEnabled())
        return;
    SanokStore::Assign outcome = SanokStore::Assign::Done;
    try {
        outcome = work_.assign(pointRefNo(), users_[row].REFNO);
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    switch (outcome) {
    case SanokStore::Assign::AlreadyHere:
        return;
    case SanokStore::Assign::Elsewhere:
        core::ShowMsgBox(SanokStore::elsewhereMessage(), kDikkat);
        return;
    case SanokStore::Assign::Done:
        break;
    }
    assignmentsPending_ = true;
    // The point now counts as edited, so the next save writes its row together with the
    // assignment.
    if (state_ == State::Browse)
        state_ = State::Edit;
    reloadPointUsers();
}

void TSanokTanitFrm::SnKullanicilarDblClick(int row)
{
    if (row < 0 || row >= pointUsers_.size() || !SnKullanicilar->isEnabled())
        return;
    try {
        // Refused when another administrator took the user off the point meanwhile.
        if (!core::tellIfRefused([&] { work_.unassign(pointUsers_[row].REFNO); })) {
            // The list on screen is out of date after a refusal, so it is read again and nothing
            // is marked as pending.
            reloadPointUsers();
            return;
        }
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    assignmentsPending_ = true;
    if (state_ == State::Browse)
        state_ = State::Edit;
    reloadPointUsers();
}

void TSanokTanitFrm::done(int result)
{
    // Accepting, rejecting and closing a QDialog all pass through done(), which makes this the one
    // place to finish the store's work before the window goes.
    endWork();
    QDialog::done(result);
}

void TSanokTanitFrm::endWork()
{
    // What was written stays, as it would when the program ends; a point still being typed
    // is dropped.
    core::runSave([this] { work_.finish(); }, core::DoneMessage::Skip);
    assignmentsPending_ = false;
}

} // namespace ravon
