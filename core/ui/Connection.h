#pragma once
// The connection settings dialog: local or remote connection, server and protocol, data
// and backup folders, the default user and the period, saved into CFG/LINK.CFG.
#include "core/LinkCfgRecord.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Set by any change in the dialog since it was last shown, confirmed or not; the main
// window asks for a restart when it is set.
extern bool ConnectionChanged;

// What differs between the programs that show the dialog.
struct ConnectionEditOptions
{
    // The default user and period edits; without them both are written back as read.
    bool userAndPeriod = true;
    QString dataFolderCaption = QStringLiteral("&Bilgilerin depolanacağı klasör :");
};

class TConnectionEditFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TConnectionEditFrm(QWidget* parent = nullptr,
                                const ConnectionEditOptions& options = {});

    // The values as the dialog holds them (not yet cut to their fields).
    core::LinkCfgRecord values() const;

    QRadioButton* LocalRbtn;
    QRadioButton* RemoteRbtn;
    QLineEdit* ServerName;
    QComboBox* Protocol;
    QLineEdit* DatabaseName;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Donem;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LocalRbtnClick();
    void RemoteRbtnClick();
    void setRemoteEnabled(bool enabled);
    void okClick();

    QLabel* serverLabel_;
    QLabel* protocolLabel_;
};

// Shows the dialog modally over the parent.
void editConnectionSettings(QWidget* parent);
