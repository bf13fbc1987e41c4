/*
 * Shows the companies in a list, with the current one's details in fields beside it, and adds,
 * changes or deletes them through store_. rows_ and current_ are the source: showRow copies a row
 * into the fields and editedRow reads them back for saving. state_ decides whether saving inserts,
 * updates or writes nothing, and typing moves it from Browse to Edit. Going to another company
 * drops unsaved input without asking. After a successful save or delete the list is read again,
 * while filling_ keeps the refilling from counting as user action.
 */
#include "admin/ui/FirmaTanitUn.h"

#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/ui/EnterEdits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ravon {

namespace {

// Auto-default is turned off because Enter pressed in a field of a QDialog could otherwise click a
// button.
QPushButton* makeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// The limit also cuts text set by code, not only what is typed.
EnterLineEdit* makeEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new EnterLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

const QString kDikkat = QStringLiteral("Dikkat");

} // namespace

TFirmaTanitFrm::TFirmaTanitFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), store_(tr)
{
    setObjectName(QStringLiteral("FirmaTanitFrm"));
    setWindowTitle(QStringLiteral("Firma Tanıtım İşlemleri"));

    auto* listBox = new QGroupBox(QStringLiteral("Tanımlı Firma Listesi "), this);
    FirmaGrid = new QTableWidget(0, 1, listBox);
    FirmaGrid->setObjectName(QStringLiteral("FirmaGrid"));
    FirmaGrid->setHorizontalHeaderLabels({QStringLiteral("Firma Ünvanı")});
    FirmaGrid->horizontalHeader()->setStretchLastSection(true);
    FirmaGrid->verticalHeader()->hide();
    FirmaGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FirmaGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FirmaGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVBoxLayout(listBox))->addWidget(FirmaGrid);

    auto* infoBox = new QGroupBox(QStringLiteral(" Firma Bilgileri "), this);
    Unvan = makeEdit("Unvan", 50, infoBox);
    Adres = new QPlainTextEdit(infoBox);
    Adres->setObjectName(QStringLiteral("Adres"));
    // Tab leaves the address for the next field instead of being typed into it.
    Adres->setTabChangesFocus(true);
    Adres->setFixedHeight(Adres->fontMetrics().lineSpacing() * 3 + 12);
    VDairesi = makeEdit("VDairesi", 30, infoBox);
    VNo = makeEdit("VNo", 11, infoBox);
    Dizin = new QLineEdit(infoBox);
    Dizin->setObjectName(QStringLiteral("Dizin"));
    Dizin->setReadOnly(true);
    auto* form = new QFormLayout(infoBox);
    form->addRow(QStringLiteral("Ünvan"), Unvan);
    form->addRow(QStringLiteral("Adres"), Adres);
    form->addRow(QStringLiteral("V.Dairesi"), VDairesi);
    form->addRow(QStringLiteral("V. No"), VNo);
    form->addRow(QStringLiteral("Firma Bilgileri Dizini"), Dizin);

    DuzeltBtn = makeButton(QStringLiteral("Düzelt"), "DuzeltBtn", infoBox);
    VazgecBtn = makeButton(QStringLiteral("Vazgeç"), "VazgecBtn", infoBox);
    YenileBtn = makeButton(QStringLiteral("Yenile"), "YenileBtn", infoBox);
    auto* navigator = new QHBoxLayout;
    navigator->addWidget(DuzeltBtn);
    navigator->addWidget(VazgecBtn);
    navigator->addWidget(YenileBtn);
    navigator->addStretch();
    form->addRow(navigator);

    EkleBtn = makeButton(QStringLiteral("&Ekle"), "EkleBtn", this);
    SilBtn = makeButton(QStringLiteral("&Sil"), "SilBtn", this);
    KaydetBtn = makeButton(QStringLiteral("&Kaydet"), "KaydetBtn", this);
    TamamBtn = makeButton(QStringLiteral("Tamam"), "TamamBtn", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(EkleBtn);
    buttons->addWidget(SilBtn);
    buttons->addWidget(KaydetBtn);
    buttons->addStretch();
    buttons->addWidget(TamamBtn);

    auto* body = new QHBoxLayout;
    body->addWidget(listBox, 2);
    body->addWidget(infoBox, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    resize(760, 360);

    connect(FirmaGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (filling_ || row < 0 || row == current_)
            return;
        // This must run before current_ changes, because it removes an added row at the old
        // current_. An added row is the last one, so the chosen index stays valid: with the added
        // row at 5, row 2 is still row 2.
        cancelPending();
        current_ = qMin(row, static_cast<int>(rows_.size()) - 1);
        showRow();
    });
    // textEdited is emitted for typing only, so showRow's setText calls do not mark the row as
    // edited.
    for (QLineEdit* edit : {Unvan, VDairesi, VNo})
        connect(edit, &QLineEdit::textEdited, this, &TFirmaTanitFrm::markEdited);
    connect(Adres, &QPlainTextEdit::textChanged, this, [this] {
        // The memo holds at most the column's 70 characters.
        const QString text = Adres->toPlainText();
        // setPlainText emits textChanged again, and filling_ makes that nested call do nothing. It
        // also puts the cursor at the start, so it is moved to the end: after pasting 80
        // characters, 70 remain and typing goes on behind them.
        if (!filling_ && text.size() > 70) {
            filling_ = true;
            Adres->setPlainText(text.left(70));
            Adres->moveCursor(QTextCursor::End);
            filling_ = false;
        }
        markEdited();
    });
    connect(EkleBtn, &QPushButton::clicked, this, &TFirmaTanitFrm::EkleClick);
    connect(SilBtn, &QPushButton::clicked, this, &TFirmaTanitFrm::SilClick);
    connect(KaydetBtn, &QPushButton::clicked, this, &TFirmaTanitFrm::KaydetClick);
    connect(TamamBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(DuzeltBtn, &QPushButton::clicked, this, &TFirmaTanitFrm::DuzeltClick);
    connect(VazgecBtn, &QPushButton::clicked, this, &TFirmaTanitFrm::VazgecClick);
    connect(YenileBtn, &QPushButton::clicked, this, &TFirmaTanitFrm::YenileClick);

    reload(0);
}

// Unsaved input is dropped only when the company is found; otherwise nothing changes.
bool TFirmaTanitFrm::selectCompany(int refNo)
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].REFNO == refNo) {
            cancelPending();
            current_ = i;
            filling_ = true;
            FirmaGrid->setCurrentCell(i, 0);
            filling_ = false;
            showRow();
            return true;
        }
    return false;
}

// Returns to Browse and makes the company with the given key current, or the first one when the
// key is not listed. current_ becomes -1 when the list is empty or could not be read. It must be
// settled before fillGrid and showRow, which both depend on it.
void TFirmaTanitFrm::reload(int keepRefNo)
{
    state_ = State::Browse;
    try {
        rows_ = store_.list();
    } catch (const db::DbError& e) {
        rows_.clear();
        core::showError(e);
    }
    current_ = rows_.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].REFNO == keepRefNo)
            current_ = i;
    fillGrid();
    showRow();
}

// Putting the grid's cursor on current_ emits currentCellChanged, which filling_ keeps from
// cancelling the edit.
void TFirmaTanitFrm::fillGrid()
{
    filling_ = true;
    FirmaGrid->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i)
        FirmaGrid->setItem(i, 0, new QTableWidgetItem(rows_[i].UNVAN));
    if (current_ >= 0)
        FirmaGrid->setCurrentCell(current_, 0);
    filling_ = false;
}

// With no current company an empty row clears the fields, and the folder is left blank instead of
// being built from an empty key. filling_ is needed for the address, whose textChanged is also
// emitted when code sets the text.
void TFirmaTanitFrm::showRow()
{
    filling_ = true;
    const SirketRow row = current_ >= 0 ? rows_[current_] : SirketRow();
    Unvan->setText(row.UNVAN);
    Adres->setPlainText(row.ADRES);
    VDairesi->setText(row.VDAIRESI);
    VNo->setText(row.VNO);
    Dizin->setText(current_ >= 0 ? companyFolderPath(core::session().LinkCfg, row.REFNO)
                                 : QString());
    filling_ = false;
}

// Starts from the listed row so that the key and the loaded state stay with it, and replaces only
// the four editable values.
SirketRow TFirmaTanitFrm::editedRow() const
{
    SirketRow row = current_ >= 0 ? rows_[current_] : SirketRow();
    row.UNVAN = Unvan->text();
    row.ADRES = Adres->toPlainText();
    row.VDAIRESI = VDairesi->text();
    row.VNO = VNo->text();
    return row;
}

// Insert must not turn into Edit, or saving would try to update a company that has not been stored
// yet.
void TFirmaTanitFrm::markEdited()
{
    if (!filling_ && state_ == State::Browse && current_ >= 0)
        state_ = State::Edit;
}

// An added row exists only in rows_, so it is taken out and the first company becomes current. For
// an edited row, showRow is enough, because rows_ still holds the listed values.
void TFirmaTanitFrm::cancelPending()
{
    if (state_ == State::Insert) {
        rows_.removeAt(current_);
        current_ = rows_.isEmpty() ? -1 : 0;
        state_ = State::Browse;
        fillGrid();
    }
    state_ = State::Browse;
    showRow();
}

void TFirmaTanitFrm::EkleClick()
{
    if (core::session().LinkCfg.ConnType != 'Y') {
        core::ShowMsgBox(
            QStringLiteral("Yeni Firma Tanıtım İşlemi Sadece Veritabanının Bulunduğu\r"
                           "  Bilgisayar'da Yönetim Programı Kullanılarak Yapılabilir."),
            kDikkat);
        return;
    }
    // Drops an earlier added row first, so there is at most one, and that one is last.
    cancelPending();
    SirketRow row;
    // The key is fetched before the row is listed because the folder shown and later created
    // depends on it. If that fails, no row is added.
    if (!core::runSave([&] { row.REFNO = store_.newKey(); }, core::DoneMessage::Skip))
        return;
    rows_.append(row);
    current_ = static_cast<int>(rows_.size()) - 1;
    fillGrid();
    showRow();
    state_ = State::Insert;
    Unvan->setFocus();
}

// The folder is ensured before the state is looked at, so pressing save on an unchanged company
// still creates its folder if needed. If the folder cannot be made, the typed values are dropped.
// If the database write fails, state_ and the fields stay as they are and saving can be tried
// again.
void TFirmaTanitFrm::KaydetClick()
{
    if (current_ < 0)
        return;
    const SirketRow row = editedRow();
    if (!ensureCompanyFolder(core::session().LinkCfg, row.REFNO)) {
        core::ShowMsgBox(QStringLiteral("FİRMA İÇİN GEREKLİ VERİ DİZİNİ OLUŞTURULAMADI"),
                         QStringLiteral("DİKKAT"));
        cancelPending();
        return;
    }
    if (state_ == State::Browse)
        return;
    if (!core::runSave([&] {
            if (state_ == State::Insert)
                store_.insert(row);
            else
                store_.update(rows_[current_].REFNO, row);
        }))
        return;
    // Reading the list again gives the saved row its current loaded state, and the key keeps the
    // cursor on it.
    reload(row.REFNO);
}

void TFirmaTanitFrm::SilClick()
{
    // A company that still has periods or points of sale in use is refused before anything is
    // asked.
    if (state_ == State::Browse && current_ >= 0) {
        if (!core::runDelete(
                [&] {
                    // Returning false tells runDelete that nothing was done, and the method then
                    // ends before the questions below.
                    const auto refusal = store_.removeRefusal(rows_[current_].REFNO);
                    if (refusal)
                        core::showRefusal(*refusal);
                    return !refusal;
                },
                core::DoneMessage::Skip))
            return;
    }
    core::ShowMsgBox(QStringLiteral("Bu İşlem Firmayı Sadece RAVO Firma Listesinden Siler,\r"
                                    "Bu Firmaya Ait Veri Dosyalarını Fiziksel Olarak Silmez."),
                     QString());
    if (core::ShowMsgBox(QStringLiteral("  BU FİRMA SİLİNECEK EMİN MİSİNİZ ?"), kDikkat, 0, 0,
                         core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // Nothing is deleted while a row is being edited or added, or when no company is current.
    if (state_ != State::Browse || current_ < 0)
        return;
    const SirketRow listed = rows_[current_];
    if (!core::runDelete([&] { store_.remove(listed.REFNO, listed.loaded); }))
        return;
    reload(0);
}

// Typing sets the same state by itself; after this button, saving writes the row even if nothing
// was typed.
void TFirmaTanitFrm::DuzeltClick()
{
    if (state_ == State::Browse && current_ >= 0)
        state_ = State::Edit;
}

void TFirmaTanitFrm::VazgecClick()
{
    cancelPending();
}

// Cancelling first means that the key of an added row is not looked for; the cursor then stays on
// the first company.
void TFirmaTanitFrm::YenileClick()
{
    cancelPending();
    reload(current_ >= 0 ? rows_[current_].REFNO : 0);
}

} // namespace ravon
