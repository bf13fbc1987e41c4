/*
 * Builds the login dialog and turns the outcome of the password check into the dialog's result.
 * The account name is fixed and its field disabled, so the password is what the user types. A
 * transaction has to be handed over through setTransaction before the check can run. Accepting or
 * rejecting tells the caller whether to go on, while the other outcomes leave the window open for
 * another try.
 */
#include "admin/ui/LogonUn.h"

#include "admin/ui/AdminLinkCfg.h"
#include "core/MsgBox.h"
#include "core/PasswordHash.h"
#include "core/ui/LogonParts.h"
#include "platform/ui/EnterEdits.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace ravon {

TLogonFrm::TLogonFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LogonFrm"));
    setWindowTitle(QStringLiteral("Güvenlik"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* header = new QLabel(QStringLiteral("<b>Kullanıcı Giriş</b>"), this);
    auto* group = new QGroupBox(QStringLiteral(" Kullanıcı "), this);
    EnterEdit1 = new EnterLineEdit(group);
    EnterEdit1->setObjectName(QStringLiteral("EnterEdit1"));
    EnterEdit1->setMaxLength(15);
    EnterEdit1->setEnabled(false);
    auto* password = new EnterLineEdit(group);
    password->setObjectName(QStringLiteral("EnterEdit2"));
    // As long as the user editor allows, so every password it stores can be typed here.
    password->setMaxLength(PasswordHash::MaxLength);
    password->setEchoMode(QLineEdit::Password);
    password->setEnterPressesDefault(true); // one Enter after the password logs in
    EnterEdit2 = password;
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Adı"), EnterEdit1);
    form->addRow(QStringLiteral("Şifresi"), EnterEdit2);

    auto* buttons = makeLogonButtons(this, BitBtn1, BitBtn2);
    // Qt makes buttons in a dialog auto-default; with that off, Enter does not press BitBtn2 when
    // it has the focus.
    BitBtn2->setAutoDefault(false);
    StatusBar1 = makeConnectionSettingsBar(this);
    QAction* settings = addConnectionSettingsAction(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    setFixedWidth(320);

    connect(BitBtn1, &QPushButton::clicked, this, &TLogonFrm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(settings, &QAction::triggered, this, &TLogonFrm::ConnectionSettingsClick);

    // The file is ensured first so that there is something to read. RunRavon builds this window
    // before the data module, so the settings are loaded by the time that module is created.
    ensureLinkCfgFile();
    ReadLinkCfg();
    EnterEdit1->setText(QStringLiteral("ADMIN"));
}

void TLogonFrm::BitBtn1Click()
{
    if (!tr_) {
        core::ShowMsgBox(QStringLiteral("BAĞLANTI SAĞLANAMADI"), QString(), 0, 0,
                         core::MsgDlgType::Error);
        return;
    }
    // The check works on a local variable and the field is refilled from it, so whatever check
    // leaves there is what a retry shows selected.
    QString password = EnterEdit2->text();
    const AdminLogin::Result result = login_.check(*tr_, password);
    EnterEdit2->setText(password);
    switch (result) {
    case AdminLogin::Result::LoggedIn:
        accept();
        break;
    case AdminLogin::Result::EndProgram:
        reject();
        break;
    case AdminLogin::Result::Retry:
    case AdminLogin::Result::Failed:
        EnterEdit2->setFocus();
        EnterEdit2->selectAll();
        break;
    }
}

void TLogonFrm::ConnectionSettingsClick()
{
    // The data module is connected by now: changed settings count from the next start.
    if (editConnection)
        editConnection();
}

} // namespace ravon
