/*
 * Collects company, user name and password and hands them to the login service, whose result
 * decides whether the window accepts, rejects or stays open for another try. FormCreate() has to
 * succeed before the window is shown, since it starts the service and fills the company list.
 * accept() and reject() both end in done(), where the service is disconnected.
 */
#include "core/ui/LogonUnit.h"

#include "core/PasswordHash.h"
#include "core/Session.h"
#include "core/ui/Connection.h"
#include "core/ui/LogonParts.h"
#include "platform/ui/EnterEdits.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TLogonFrm::TLogonFrm(QWidget* parent) : QDialog(parent), service_(core::session())
{
    setObjectName(QStringLiteral("LogonFrm"));
    setWindowTitle(QStringLiteral("Güvenlik"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* header = new QLabel(QStringLiteral("Kullanıcı Giriş Bilgileri"), this);
    QFont headerFont = header->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.3);
    header->setFont(headerFont);

    auto* group = new QGroupBox(QStringLiteral(" Giriş Bilgileri "), this);
    Firma = new QComboBox(group);
    Firma->setObjectName(QStringLiteral("Firma"));
    QFont companyFont = Firma->font();
    companyFont.setBold(true);
    Firma->setFont(companyFont);
    Firma->setStyleSheet(QStringLiteral("QComboBox { color: blue; }"));
    Firma->setMinimumContentsLength(30);
    EnterEdit1 = new EnterLineEdit(group);
    EnterEdit1->setObjectName(QStringLiteral("EnterEdit1"));
    EnterEdit1->setMaxLength(15);
    auto* password = new EnterLineEdit(group);
    password->setObjectName(QStringLiteral("EnterEdit2"));
    password->setMaxLength(PasswordHash::MaxLength);
    password->setEchoMode(QLineEdit::Password);
    password->setEnterPressesDefault(true); // one Enter after the password logs in
    EnterEdit2 = password;
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Firma"), Firma);
    form->addRow(QStringLiteral("Adı"), EnterEdit1);
    form->addRow(QStringLiteral("Şifresi"), EnterEdit2);

    auto* buttons = makeLogonButtons(this, BitBtn1, BitBtn2);
    StatusBar1 = makeConnectionSettingsBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    layout->setContentsMargins(9, 9, 9, 0);

    connect(addConnectionSettingsAction(this), &QAction::triggered, this,
            &TLogonFrm::ConnectionSettingsClick);

    auto* userList = new QAction(QStringLiteral("Kullanıcı Listesi"), EnterEdit1);
    userList->setShortcut(QKeySequence(Qt::Key_F10));
    // F10 works only while the user name edit has the focus.
    userList->setShortcutContext(Qt::WidgetShortcut);
    // Looked up once, while the window is built, so the opener has to be registered before that or
    // the command stays disabled.
    userList->setEnabled(static_cast<bool>(userListOpener()));
    connect(userList, &QAction::triggered, this, [this] {
        if (userListOpener())
            userListOpener()(*this);
    });
    EnterEdit1->addAction(userList);
    EnterEdit1->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(BitBtn1, &QPushButton::clicked, this, &TLogonFrm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TLogonFrm::BitBtn2Click);

    // Lets the service bring up the connection settings over this window. The callback holds this,
    // which is fine because service_ is a member and goes with the window.
    service_.editConnection = [this] { editConnectionSettings(this); };
}

TLogonFrm::~TLogonFrm() = default;

std::function<void(TLogonFrm&)>& TLogonFrm::userListOpener()
{
    // One opener serves all login windows. Being a local static, it is created on the first call,
    // whichever code makes it.
    static std::function<void(TLogonFrm&)> opener;
    return opener;
}

bool TLogonFrm::FormCreate()
{
    if (!service_.start())
        return false;
    fillCompanies();
    EnterEdit1->setText(core::session().LinkCfg.DefaultUser);
    // With the name already there the clerk only has the password left to type.
    (EnterEdit1->text().isEmpty() ? EnterEdit1 : EnterEdit2)->setFocus();
    return true;
}

void TLogonFrm::fillCompanies()
{
    Firma->clear();
    // The company's number travels as item data; BitBtn1Click() logs in with it and
    // ConnectionSettingsClick() finds the company again by it.
    for (const core::LoginService::Company& c : service_.companies())
        Firma->addItem(c.Name, c.RefNo);
    Firma->setCurrentIndex(Firma->count() > 0 ? 0 : -1);
}

void TLogonFrm::BitBtn1Click()
{
    // Without companies the index is -1 and the text is empty, so there is nothing to log in to.
    if (Firma->currentText().isEmpty())
        return;
    QString user = EnterEdit1->text();
    QString password = EnterEdit2->text();
    const core::LoginService::Result result =
        service_.logIn(Firma->currentData().toInt(), user, password);
    // logIn() works on the two local strings, and what it leaves in them is written back, so a
    // change it makes shows in the edits.
    EnterEdit1->setText(user);
    EnterEdit2->setText(password);
    if (result == core::LoginService::Result::LoggedIn)
        accept();
    else if (result == core::LoginService::Result::EndProgram)
        reject();
}

void TLogonFrm::BitBtn2Click()
{
    reject();
}

void TLogonFrm::ConnectionSettingsClick()
{
    editConnectionSettings(this);
    // Remembered because fillCompanies() empties the box and selects its first entry. If company 3
    // moves from index 2 to index 0, findData() returns 0; if it is no longer listed, it returns
    // -1 and the first entry stays.
    const int current = Firma->currentData().toInt();
    if (!service_.settingsChanged()) {
        // When the service cannot go on with the new settings, the login ends as if cancelled.
        reject();
        return;
    }
    fillCompanies();
    const int index = Firma->findData(current);
    if (index >= 0)
        Firma->setCurrentIndex(index);
}

void TLogonFrm::done(int result)
{
    // Runs after a successful login as well as after a cancel, before the dialog's result is set.
    service_.disconnect();
    QDialog::done(result);
}
