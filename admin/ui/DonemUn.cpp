/*
 * Lists the periods of a company, opens new ones and deletes old ones. Choosing a company reloads
 * the period list, and the current row fills the code field and the file path. The add button
 * switches to adding, where a code can be typed; saving checks it, has the store create the period
 * and reloads the list with the new row chosen. filling_ silences the selection handlers while
 * lists are filled in code, and adding_ keeps a change of row from overwriting the typed code.
 */
#include "admin/ui/DonemUn.h"

#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/ui/EnterEdits.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravon {

namespace {

const QString kDikkat = QStringLiteral("Dikkat");

const QString kBadCode =
    QStringLiteral("DÖNEM KODU YALNIZCA HARF VE RAKAMLARDAN OLUŞABİLİR (EN ÇOK 4 KARAKTER)");

QPushButton* makeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // A push button in a dialog reacts to Enter by default, so Enter in a field could otherwise
    // press one of them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The transaction is kept by reference and shared with store_, so it must outlive the window.
TDonemFrm::TDonemFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr), store_(tr)
{
    setObjectName(QStringLiteral("DonemFrm"));
    setWindowTitle(QStringLiteral("Dönemsel İşlemler"));

    auto* header = new QLabel(QStringLiteral("<b>Yeni Dönem Açılışı</b>"), this);
    Firma = new EnterComboBox(this);
    Firma->setObjectName(QStringLiteral("Firma"));
    Donemler = new QListWidget(this);
    Donemler->setObjectName(QStringLiteral("Donemler"));
    auto* periodsBox = new QGroupBox(QStringLiteral("Firma Dönemleri"), this);
    auto* periodsLayout = new QVBoxLayout(periodsBox);
    periodsLayout->addWidget(new QLabel(QStringLiteral("Dönem"), periodsBox));
    periodsLayout->addWidget(Donemler);
    auto* code = new EnterLineEdit(this);
    code->setObjectName(QStringLiteral("Donem"));
    code->setMaxLength(4);
    // Upper-cased as typed; a character that cannot be in a code is refused on saving, never
    // dropped, so the saved code is always the one the user saw.
    code->setUpperCase(true);
    // Open only while a period is being added, so the code of an existing period cannot be typed
    // over.
    code->setEnabled(false);
    Donem = code;
    Dosya = new QLineEdit(this);
    Dosya->setObjectName(QStringLiteral("Dosya"));
    Dosya->setReadOnly(true);

    EkleBtn = makeButton(QStringLiteral("Yeni Dönem &Ekle"), "EkleBtn", this);
    SilBtn = makeButton(QStringLiteral("Seçili Dönemi &Sil"), "SilBtn", this);
    KaydetBtn = makeButton(QStringLiteral("&Kaydet"), "KaydetBtn", this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Firma"), Firma);
    form->addRow(periodsBox);
    form->addRow(QStringLiteral("Dönem"), Donem);
    form->addRow(QStringLiteral("Dönem'e Ait Fiziksel Dosya ve Konumu"), Dosya);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(EkleBtn);
    buttons->addWidget(SilBtn);
    buttons->addStretch();
    buttons->addWidget(KaydetBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(620, 420);

    connect(Firma, &QComboBox::currentIndexChanged, this, &TDonemFrm::companyChanged);
    connect(Donemler, &QListWidget::currentRowChanged, this, &TDonemFrm::periodChanged);
    connect(Donem, &QLineEdit::textChanged, this, &TDonemFrm::refreshPath);
    connect(EkleBtn, &QPushButton::clicked, this, &TDonemFrm::EkleClick);
    connect(SilBtn, &QPushButton::clicked, this, &TDonemFrm::SilClick);
    connect(KaydetBtn, &QPushButton::clicked, this, &TDonemFrm::KaydetClick);

    try {
        // A failed read is shown and leaves the company list empty; the window still opens, with
        // no company chosen.
        companies_ = SirketStore(tr_).list();
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // The first item added makes the combo box select it, which would call companyChanged in the
    // middle of the filling.
    filling_ = true;
    for (const SirketRow& company : companies_)
        Firma->addItem(company.UNVAN, company.REFNO);
    filling_ = false;
    Firma->setCurrentIndex(companies_.isEmpty() ? -1 : 0);
    // The first company is already current from the filling, so setting index 0 again sends no
    // signal; this call is what loads its periods.
    companyChanged();
}

bool TDonemFrm::selectCompany(int refNo)
{
    const int index = Firma->findData(refNo);
    if (index < 0)
        return false;
    Firma->setCurrentIndex(index);
    // No signal comes when the company was already current. The direct call ends adding and
    // reloads the periods in that case too.
    companyChanged();
    return true;
}

bool TDonemFrm::selectPeriod(const QString& code)
{
    for (int i = 0; i < periods_.size(); ++i)
        if (periods_[i].DONEM == code) {
            Donemler->setCurrentRow(i);
            periodChanged();
            return true;
        }
    return false;
}

// 0 stands for no company chosen; the callers test for a number above 0 before they use it.
int TDonemFrm::companyRefNo() const
{
    return Firma->currentIndex() < 0 ? 0 : Firma->currentData().toInt();
}

// Rows of the list and entries of periods_ have the same order, so the row number serves as the
// index. The pointer leads into periods_ and is good only until the next reloadPeriods().
const DonemRow* TDonemFrm::currentPeriod() const
{
    const int row = Donemler->currentRow();
    return row >= 0 && row < periods_.size() ? &periods_[row] : nullptr;
}

void TDonemFrm::companyChanged()
{
    if (filling_)
        return;
    // Adding has to end before the reload: periodChanged(), which the reload calls last, returns
    // at once while adding_ is set and would leave the half-typed code in the field.
    stopAdding();
    reloadPeriods(QString());
}

void TDonemFrm::periodChanged()
{
    if (filling_ || adding_)
        return;
    const DonemRow* period = currentPeriod();
    Donem->setText(period ? period->DONEM : QString());
    // textChanged refreshes the path only when the text differs. If two companies both have a
    // period 2024, switching between them leaves the code alone while the folder changes, so the
    // path is refreshed here as well.
    refreshPath();
}

// Chooses the row with keepCode, or the first one when that code is empty or not listed: with
// periods A1 and B2, keepCode B2 gives row 1. A failed read is shown and leaves the list empty.
// The handlers stay silent until the row is set, then periodChanged() runs once.
void TDonemFrm::reloadPeriods(const QString& keepCode)
{
    periods_.clear();
    if (companyRefNo() > 0) {
        try {
            periods_ = store_.periodsOf(companyRefNo());
        } catch (const db::DbError& e) {
            core::showError(e);
        }
    }
    filling_ = true;
    Donemler->clear();
    int current = periods_.isEmpty() ? -1 : 0;
    for (int i = 0; i < periods_.size(); ++i) {
        Donemler->addItem(periods_[i].DONEM);
        if (periods_[i].DONEM == keepCode)
            current = i;
    }
    Donemler->setCurrentRow(current);
    filling_ = false;
    periodChanged();
}

void TDonemFrm::refreshPath()
{
    const int firm = companyRefNo();
    if (firm <= 0) {
        Dosya->clear();
        return;
    }
    // A copy, so that setting the type leaves the session's own settings alone. The path is shown
    // as for type 'Y', the one EkleClick() demands for opening a period.
    core::LinkCfgRecord local = core::session().LinkCfg;
    local.ConnType = 'Y';
    const QString folder = companyFolderPath(local, firm);
    // The separator follows the folder's own style: C:\DATA\5 with code 24 gives C:\DATA\5\24.GDB.
    // The result is for display only; saving gets its path from periodDatabasePath().
    const QString sep =
        folder.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
    Dosya->setText(folder + sep + Donem->text() + QStringLiteral(".GDB"));
}

void TDonemFrm::stopAdding()
{
    adding_ = false;
    Donem->setEnabled(false);
}

void TDonemFrm::EkleClick()
{
    if (core::session().LinkCfg.ConnType != 'Y') {
        core::ShowMsgBox(
            QStringLiteral("Yeni Dönem Açılış İşlemi Sadece Veritabanının Bulunduğu\r"
                           "  Bilgisayar'da Yönetim Programı Kullanılarak Yapılabilir."),
            kDikkat);
        return;
    }
    if (companyRefNo() <= 0)
        return;
    // Set before the field is cleared, so that from here on a change of row leaves the typed code
    // alone.
    adding_ = true;
    Donem->setEnabled(true);
    Donem->clear();
    Donem->setFocus();
    // Clearing a field that is already empty sends no textChanged, so the path is refreshed
    // directly.
    refreshPath();
}

void TDonemFrm::KaydetClick()
{
    const QString code = Donem->text();
    if (code.isEmpty() || companyRefNo() <= 0)
        return;
    if (!isValidPeriodCode(code)) {
        core::ShowMsgBox(kBadCode, QStringLiteral("DİKKAT"));
        Donem->setFocus();
        return;
    }
    const core::LinkCfgRecord& cfg = core::session().LinkCfg;
    const QString path = periodDatabasePath(cfg, companyRefNo(), code);
    // The file is looked for first, and an empty path counts as no file. Only when none is found
    // while adding is the period table asked.
    bool exists = !path.isEmpty() && QFileInfo::exists(path);
    if (!exists && adding_) {
        // A row without its file counts too: a second row of one code would be a second
        // period under the same name.
        if (!core::runSave([&] { exists = store_.hasPeriod(companyRefNo(), code); },
                           core::DoneMessage::Skip))
            return;
    }
    if (exists) {
        // Adding stays on after this notice, so another code can be typed at once.
        core::ShowMsgBox(ravon::periodExistsMessage(), QStringLiteral("DİKKAT"));
        return;
    }
    if (!adding_)
        return;
    // A period file that cannot be made is told as the save's error too.
    if (!core::runSave([&] { store_.open(cfg, companyRefNo(), code, companyTemplatePath()); }))
        return;
    // Adding ends first, so that the reload can fill the code and path from the new period's row.
    stopAdding();
    reloadPeriods(code);
}

void TDonemFrm::SilClick()
{
    if (core::ShowMsgBox(QStringLiteral("BU DÖNEM TÜM BİLGİLERİ İLE SİLİNECEK EMİN MİSİNİZ ?"),
                         kDikkat, 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    const DonemRow* period = currentPeriod();
    if (adding_ || !period)
        return;
    // Copied because the pointer leads into periods_, and the row is still needed after the
    // message boxes below.
    const DonemRow row = *period;
    // The engine refuses while someone works in the period: the row stays.
    if (!core::runDelete(
            [&] {
                // The database goes before its row, so a refused drop leaves the period listed.
                // When the file is missing, the user decides whether the row alone is removed.
                const DonemStore::DropResult dropped =
                    DonemStore::dropDatabase(core::session().LinkCfg, row.FIRMAREFNO, row.DONEM);
                return dropped != DonemStore::DropResult::FileMissing ||
                       core::ShowMsgBox(QStringLiteral("DÖNEME AİT VERİTABANI DOSYASI BULUNAMADI.\r"
                                                       "DÖNEM KAYDI SİLİNSİN Mİ ?"),
                                        kDikkat, 0, 0, core::MsgDlgType::Confirmation,
                                        core::MsgDlgButton::Yes | core::MsgDlgButton::No) ==
                           core::mrYes;
            },
            core::DoneMessage::Skip))
        return;
    // If this fails after the database is gone, the period stays listed, and a later attempt can
    // take the missing-file path above.
    if (!core::runDelete([&] { store_.removeRow(row.REFNO); }))
        return;
    reloadPeriods(QString());
}

} // namespace ravon
