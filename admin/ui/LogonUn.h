#pragma once
// The administrator's login window: the password of ADMIN, with the connection settings at
// Ctrl+B. The check itself is AdminLogin's.
#include "admin/AdminLogin.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QStatusBar;
namespace db {
class Transaction;
}

namespace ravon {

class TLogonFrm : public QDialog
{
    Q_OBJECT
public:
    // Creation makes sure CFG/LINK.CFG exists and loads it.
    explicit TLogonFrm(QWidget* parent = nullptr);

    // The system database's transaction the check runs on; set once the data module is made.
    void setTransaction(db::Transaction* tr) { tr_ = tr; }

    // Opens the connection settings dialog (Ctrl+B).
    std::function<void()> editConnection;

    const AdminLogin& login() const { return login_; }

    QLineEdit* EnterEdit1; // "Adı", always "ADMIN"
    QLineEdit* EnterEdit2; // "Şifresi"
    QPushButton* BitBtn1;  // "&Tamam"
    QPushButton* BitBtn2;  // "&Vazgeç"
    QStatusBar* StatusBar1;

    void BitBtn1Click();
    void ConnectionSettingsClick();

private:
    AdminLogin login_;
    db::Transaction* tr_ = nullptr;
};

} // namespace ravon
