/*
 * Lets the user choose a company and a period and runs core::CompanySwitch on them. open() first
 * connects the window's own system database and reads the companies, and only then builds the
 * widgets, since build() fills its box from that list. TamamClick() gives the switch the databases
 * of target_, and the result decides whether the window closes and which callback of target_ runs.
 */
#include "core/ui/FDDegistirUn.h"

#include "core/DatabaseNames.h"
#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "platform/ui/EnterEdits.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QPushButton>
#include <QScreen>

// Construction and connecting are separate steps so that a failure can be answered with nullptr:
// the half-made window, which has no widgets yet, is deleted here. On success the caller gets a
// window that is built but not yet shown.
TFDDegistirFrm* TFDDegistirFrm::open(Target target, QWidget* parent)
{
    auto* window = new TFDDegistirFrm(std::move(target), parent);
    if (!window->connectDatabase()) {
        core::ShowMsgBox(QStringLiteral("BAĞLANTI HATASI"), QStringLiteral("DİKKAT"));
        delete window;
        return nullptr;
    }
    window->build();
    return window;
}

TFDDegistirFrm::TFDDegistirFrm(Target target, QWidget* parent)
    : QDialog(parent), target_(std::move(target))
{
    setObjectName(QStringLiteral("FDDegistirFrm"));
    setWindowTitle(QStringLiteral("Çalışılacak Firma / Dönem Değiştirme"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

TFDDegistirFrm::~TFDDegistirFrm() = default;

// A refused opening and a database error while opening or reading the companies both come back as
// false, so open() needs a single message for them.
bool TFDDegistirFrm::connectDatabase()
{
    try {
        if (!sys_.open(target_.connect))
            return false;
        companies_ = core::CompanySwitch::companies(sys_.tr());
    } catch (const db::DbError&) {
        return false;
    }
    return true;
}

void TFDDegistirFrm::build()
{
    Firma = new EnterComboBox(this);
    Firma->setObjectName(QStringLiteral("Firma"));
    QFont bold = Firma->font();
    bold.setBold(true);
    Firma->setFont(bold);
    Firma->setStyleSheet(QStringLiteral("QComboBox { color: blue; }"));
    Firma->setMinimumContentsLength(30);
    // The items follow the order of companies_, because TamamClick() uses the box's index directly
    // as an index into that list. Sorting or filtering the box alone would switch to the wrong
    // company.
    for (const core::CompanyRow& c : std::as_const(companies_))
        Firma->addItem(c.UNVAN, c.REFNO);
    // The first company by name, not the one worked in.
    Firma->setCurrentIndex(companies_.isEmpty() ? -1 : 0);

    auto* donem = new EnterLineEdit(this);
    donem->setUpperCase(true);
    Donem = donem;
    Donem->setObjectName(QStringLiteral("Donem"));
    Donem->setMaxLength(4);
    Donem->setText(core::session().CurrentPeriod);

    TamamBtn = new QPushButton(QStringLiteral("Tamam"), this);
    TamamBtn->setObjectName(QStringLiteral("TamamBtn"));
    // Enter on it confirms, as on the confirm button of every dialog.
    VazgecBtn = new QPushButton(QStringLiteral("Vazgeç"), this);
    VazgecBtn->setObjectName(QStringLiteral("VazgecBtn"));
    // Push buttons in a dialog are auto-default, so without this Vazgeç would answer Enter while
    // it has the focus.
    VazgecBtn->setAutoDefault(false);
    connect(TamamBtn, &QPushButton::clicked, this, &TFDDegistirFrm::TamamClick);
    connect(VazgecBtn, &QPushButton::clicked, this, &QDialog::reject); // Esc too

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Firma"), Firma);
    form->addRow(QStringLiteral("Dönem"), Donem);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TamamBtn);
    buttons->addWidget(VazgecBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TFDDegistirFrm::showEvent(QShowEvent* event)
{
    // For an owner centred at (800, 500) and a window of 400 x 200, rect().center() is (199, 99)
    // and the window moves to (601, 401). Without a parent it stays where it was placed.
    QDialog::showEvent(event);
    // Centred on the main window.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
        move(owner->frameGeometry().center() - rect().center());
}

void TFDDegistirFrm::TamamClick()
{
    const int index = Firma->currentIndex();
    // An empty company list leaves the index at -1, and Tamam then does nothing.
    if (index < 0 || index >= companies_.size())
        return;
    // The three pointers are dereferenced unchecked, so whoever fills Target must set them all;
    // the callbacks, in contrast, may be left empty.
    core::CompanySwitch sw(*target_.companyDb, *target_.companyTr, *target_.systemTr);
    const int open = target_.openModuleWindows ? target_.openModuleWindows() : 0;
    const core::CompanySwitch::Result result =
        sw.run(sys_.tr(), companies_[index], Donem->text(), open);
    // What the switch has to tell is shown before the result is acted on, while the window is
    // still up.
    core::showRefusals(sw.takeTold());
    switch (result) {
    case core::CompanySwitch::Result::Switched:
        if (target_.switched)
            target_.switched();
        accept();
        break;
    case core::CompanySwitch::Result::NotFound:
    case core::CompanySwitch::Result::Failed:
        reject();
        break;
    case core::CompanySwitch::Result::SessionLost:
        // The user was told; the window goes first, then the session.
        reject();
        // reject() only queues the deletion asked for by WA_DeleteOnClose, so target_ can still be
        // read here.
        if (target_.sessionLost)
            target_.sessionLost();
        break;
    default: // refused: the window stays for another choice
        break;
    }
}
