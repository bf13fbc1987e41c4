#pragma once
// The login window: company, user name and password, with the connection settings at
// Ctrl+B. The checks themselves are LoginService's.
#include "core/LoginService.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TLogonFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TLogonFrm(QWidget* parent = nullptr);
    ~TLogonFrm() override;

    // The creation step: settings, system database, companies. False: the program ends and
    // the window is never shown.
    bool FormCreate();

    core::LoginService& service() { return service_; }

    // Opens the session list over the login (F10 on the user name); the users-and-rights
    // code registers it. Without one the command is disabled.
    static std::function<void(TLogonFrm&)>& userListOpener();

    QComboBox* Firma;
    QLineEdit* EnterEdit1; // user name
    QLineEdit* EnterEdit2; // password
    QPushButton* BitBtn1;  // "&Tamam"
    QPushButton* BitBtn2;  // "&Vazgeç"
    QStatusBar* StatusBar1;

    void BitBtn1Click();
    void BitBtn2Click();
    void ConnectionSettingsClick();

protected:
    void done(int result) override;

private:
    void fillCompanies();

    core::LoginService service_;
};
