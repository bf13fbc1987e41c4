/*
 * Shows the connection settings held in the session and saves them through core::SaveLinkCfg. The
 * constructor builds the boxes, fills them from session().LinkCfg and connects their change
 * signals last; values() turns the boxes back into a record, which okClick() saves. The two radio
 * buttons decide whether server and protocol can be edited, and a click on the local one also
 * empties them. ConnectionChanged is shared with the rest of the program: showEvent() clears it
 * and an edit sets it, whether or not the dialog is then confirmed.
 */
#include "core/ui/Connection.h"

#include "core/LinkCfg.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/ui/HelpHook.h"
#include "platform/ui/EnterEdits.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

bool ConnectionChanged = false;

namespace {

// The edit belongs to parent, which frees it; the name becomes the object name by which the edit
// can be found.
EnterLineEdit* makeEdit(const char* name, QWidget* parent, bool upperCase = false)
{
    auto* edit = new EnterLineEdit(parent);
    edit->setUpperCase(upperCase);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

// The order counts here: the boxes are made first, then filled from the session, then connected.
// The user and period edits are created whatever the options say, because values() reads them in
// either case.
TConnectionEditFrm::TConnectionEditFrm(QWidget* parent, const ConnectionEditOptions& options)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConnectionEditFrm"));
    setWindowTitle(QStringLiteral("Bağlantı bilgileri"));
    setHelpContext(this, 1009);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* header = new QLabel(QStringLiteral("<b>Program verilerine bağlantı şekli</b><br>"
                                             "Ana bilgisayar veya kendi bilgisayarınız, dizinler"),
                              this);

    auto* group = new QGroupBox(QStringLiteral("Bağlantı"), this);
    LocalRbtn = new QRadioButton(QStringLiteral("&Yerel"), group);
    LocalRbtn->setObjectName(QStringLiteral("LocalRbtn"));
    RemoteRbtn = new QRadioButton(QStringLiteral("&Ana Bilgisayar"), group);
    RemoteRbtn->setObjectName(QStringLiteral("RemoteRbtn"));
    ServerName = makeEdit("ServerName", group, true);
    Protocol = new QComboBox(group);
    Protocol->setObjectName(QStringLiteral("Protocol"));
    Protocol->addItems({QStringLiteral("TCP"), QStringLiteral("NamedPipe"), QStringLiteral("SPX")});
    // Folders keep their case: paths are case-sensitive here.
    DatabaseName = makeEdit("DatabaseName", group);
    Edit1 = makeEdit("Edit1", group);
    Edit2 = makeEdit("Edit2", group, true);
    Donem = makeEdit("Donem", group, true);
    // The limit also cuts text set by code, so a longer period from the record shows its first
    // four characters.
    Donem->setMaxLength(4);

    serverLabel_ = new QLabel(QStringLiteral("&Ana Bilgisayar Adı :"), group);
    serverLabel_->setBuddy(ServerName);
    protocolLabel_ = new QLabel(QStringLiteral("&Protokol :"), group);
    protocolLabel_->setBuddy(Protocol);
    auto* dataLabel = new QLabel(options.dataFolderCaption, group);
    dataLabel->setBuddy(DatabaseName);
    auto* backupLabel = new QLabel(QStringLiteral("&Yedeklerin depolanacağı klasör :"), group);
    backupLabel->setBuddy(Edit1);

    auto* radios = new QHBoxLayout;
    radios->addWidget(LocalRbtn);
    radios->addWidget(RemoteRbtn);
    radios->addStretch();
    auto* form = new QFormLayout(group);
    form->addRow(radios);
    form->addRow(serverLabel_, ServerName);
    form->addRow(protocolLabel_, Protocol);
    form->addRow(dataLabel, DatabaseName);
    form->addRow(backupLabel, Edit1);
    if (options.userAndPeriod) {
        form->addRow(new QLabel(QStringLiteral("Kullanıcı Adı :"), group), Edit2);
        form->addRow(new QLabel(QStringLiteral("Dönem"), group), Donem);
    } else {
        // Kept filled but out of sight, so the values read are the values saved.
        Edit2->hide();
        Donem->hide();
    }

    OkBtn = new QPushButton(QStringLiteral("Tamam"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Vazgeç"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedWidth(460);

    // The initial state: local, with server and protocol disabled.
    LocalRbtn->setChecked(true);
    setRemoteEnabled(false);
    // Only 'A' stands for remote; another ConnType keeps the local state set just above. The texts
    // are filled in either case, even where their boxes are disabled.
    const core::LinkCfgRecord& cfg = core::session().LinkCfg;
    if (cfg.ConnType == 'A') {
        RemoteRbtn->setChecked(true);
        setRemoteEnabled(true);
    }
    ServerName->setText(cfg.ServerName);
    DatabaseName->setText(cfg.DataFolder);
    Edit1->setText(cfg.BackupFolder);
    Edit2->setText(cfg.DefaultUser);
    Donem->setText(cfg.Period);
    // An index past the list selects nothing: 1 shows NamedPipe, while 255, which values() gives
    // for no protocol, is not below the count of 3 and becomes -1.
    Protocol->setCurrentIndex(cfg.Protocol < Protocol->count() ? cfg.Protocol : -1);

    // clicked comes from the user and not from setChecked, so choosing a radio button in code
    // above does not run these slots and cannot empty the server name.
    connect(LocalRbtn, &QRadioButton::clicked, this, &TConnectionEditFrm::LocalRbtnClick);
    connect(RemoteRbtn, &QRadioButton::clicked, this, &TConnectionEditFrm::RemoteRbtnClick);
    // Connected after the boxes are filled, so loading the settings is not taken for a change.
    const auto changed = [] { ConnectionChanged = true; };
    connect(Protocol, &QComboBox::currentIndexChanged, this, changed);
    for (QLineEdit* edit : {ServerName, DatabaseName, Edit1, Edit2, Donem})
        connect(edit, &QLineEdit::textChanged, this, changed);
    connect(OkBtn, &QPushButton::clicked, this, &TConnectionEditFrm::okClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Clears the flag at each show, so it speaks of this showing and not of an earlier one.
void TConnectionEditFrm::showEvent(QShowEvent* event)
{
    ConnectionChanged = false;
    QDialog::showEvent(event);
}

void TConnectionEditFrm::setRemoteEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(ServerName), static_cast<QWidget*>(Protocol),
                       static_cast<QWidget*>(serverLabel_), static_cast<QWidget*>(protocolLabel_)})
        w->setEnabled(enabled);
}

// Emptying the boxes makes values() return an empty server name and protocol 255 for a local
// connection. Both setters emit change signals, so ConnectionChanged is set when they alter
// something.
void TConnectionEditFrm::LocalRbtnClick()
{
    setRemoteEnabled(false);
    ServerName->clear();
    Protocol->setCurrentIndex(-1);
}

// Only opens the boxes for typing; a server name emptied by a click on the local button does not
// come back and has to be typed again.
void TConnectionEditFrm::RemoteRbtnClick()
{
    setRemoteEnabled(true);
}

core::LinkCfgRecord TConnectionEditFrm::values() const
{
    core::LinkCfgRecord v;
    // The same letters the constructor reads: 'A' for remote, 'Y' for local.
    v.ConnType = RemoteRbtn->isChecked() ? 'A' : 'Y';
    v.ServerName = ServerName->text();
    // No selection is index -1, which the byte cannot hold, so 255 takes its place; the
    // constructor maps it back to -1.
    v.Protocol =
        Protocol->currentIndex() < 0 ? 255 : static_cast<unsigned char>(Protocol->currentIndex());
    v.DataFolder = DatabaseName->text();
    v.BackupFolder = Edit1->text();
    v.DefaultUser = Edit2->text();
    v.Period = Donem->text();
    return v;
}

// When the save reports false the dialog stays open with the boxes as typed, so the user can
// correct them or give up.
void TConnectionEditFrm::okClick()
{
    if (core::SaveLinkCfg(values()))
        accept();
}

// The dialog lives on the stack and exec() blocks until it is closed. Its result is not passed on;
// what a caller can look at afterwards is ConnectionChanged.
void editConnectionSettings(QWidget* parent)
{
    TConnectionEditFrm dialog(parent);
    dialog.exec();
}
