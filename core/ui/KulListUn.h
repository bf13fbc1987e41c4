#pragma once
// The session list over the login window: who is working in which company and period. A
// row's user name can be taken into the login; Ctrl+E ends the row's session after the
// administrator's password (no one is logged in yet while the login is open).
#include "core/LoginAttempts.h"
#include "core/SessionList.h"

#include <QDialog>
#include <functional>
#include <optional>

class QTableWidget;
namespace db {
class Transaction;
}

class TKulListFrm : public QDialog
{
    Q_OBJECT
public:
    // Works on the login window's system transaction.
    explicit TKulListFrm(db::Transaction& loginTr, QWidget* parent = nullptr);

    // Receives the chosen user name (the login puts it into its name edit).
    std::function<void(const QString&)> onUserChosen;
    // Asks for the administrator's password; nullopt when cancelled. Empty: a password box.
    std::function<std::optional<QString>()> askAdminPassword;

    // Wrong administrator's passwords count against the login's three attempts (the list
    // counts on its own without a login). The last one closes the list.
    void countAttemptsIn(core::LoginAttempts& attempts) { attempts_ = &attempts; }

    void chooseRow(int row);       // double-click or Enter
    void endSessionOfRow(int row); // "Kullanıcının Bu Oturumunu Kapat" (Ctrl+E)
    void refresh();

    QTableWidget* Grid = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<QString> promptPassword();

    db::Transaction& tr_;
    QList<core::SessionListRow> rows_;
    core::LoginAttempts ownAttempts_;
    core::LoginAttempts* attempts_ = &ownAttempts_;
};
