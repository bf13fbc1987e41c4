/*
 * Builds the login dialog for the fixed user name ADMIN and has the typed password checked by
 * login_. The check runs over tr_, so that must be set before the user confirms. Its result either
 * closes the dialog as accepted or rejected, or leaves it open for another try. The connection
 * settings, reached by Ctrl+B or the context menu, open through the editConnection callback, which
 * may be left unset.
 */
#include "admin/LogonUn.h"

#include "admin/AdminLinkCfg.h"
#include "core/MsgBox.h"
#include "core/PasswordHash.h"
#include "platform/EnterEdits.h"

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
    // The name is only shown, never typed: a disabled field takes no focus, which leaves the
    // password as the one field to fill in.
    EnterEdit1->setEnabled(false);
    auto* password = new EnterLineEdit(group);
    password->setObjectName(QStringLiteral("EnterEdit2"));
    // As long as the user editor allows, so every password it stores can be typed here.
    password->setMaxLength(PasswordHash::MaxLength);
    password->setEchoMode(QLineEdit::Password);
    EnterEdit2 = password;
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Adı"), EnterEdit1);
    form->addRow(QStringLiteral("Şifresi"), EnterEdit2);

    BitBtn1 = new QPushButton(QStringLiteral("&Tamam"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("&Vazgeç"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Buttons in a QDialog are auto-default, so a focused Vazgeç would otherwise take Enter over
    // from Tamam and close the dialog.
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("Ctrl+B"), StatusBar1));
    StatusBar1->addWidget(new QLabel(QStringLiteral(" Bağlantı Özellikleri"), StatusBar1), 1);

    auto* settings = new QAction(QStringLiteral("Bağlantı Özellikleri"), this);
    settings->setObjectName(QStringLiteral("BaglantiOzellikleri"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // Added to the dialog itself, the action answers its shortcut without a menu or button, and
    // the policy below lists it on a right click.
    addAction(settings);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    setFixedWidth(320);

    connect(BitBtn1, &QPushButton::clicked, this, &TLogonFrm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(settings, &QAction::triggered, this, &TLogonFrm::ConnectionSettingsClick);

    ensureLinkCfgFile();
    ReadLinkCfg();
    EnterEdit1->setText(QStringLiteral("ADMIN"));
}

void TLogonFrm::BitBtn1Click()
{
    // Without a transaction there is nothing to check the password against. The dialog stays open,
    // as neither accept nor reject is called.
    if (!tr_) {
        ShowMsgBox(QStringLiteral("BAĞLANTI SAĞLANAMADI"), QString(), 0, 0, MsgDlgType::Error);
        return;
    }
    QString password = EnterEdit2->text();
    const AdminLogin::Result result = login_.check(*tr_, password);
    // The string goes back into the field before the result is handled, so a change the check made
    // to it is what the user sees and what selectAll below marks.
    EnterEdit2->setText(password);
    switch (result) {
    case AdminLogin::Result::LoggedIn:
        accept();
        break;
    // Ends with the same dialog code as Vazgeç, so the caller cannot tell the two apart by that
    // code.
    case AdminLogin::Result::EndProgram:
        reject();
        break;
    // Both leave the dialog open with the old text selected, so the next typing replaces it.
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
