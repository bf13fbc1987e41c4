#pragma once
// PRGUSER, the users of the programs, as the user editors keep it: the list by name, the
// checks and the save of one user with its password hashed, and the delete of a user with
// every row that names it. Stored passwords are never read here.
#include "core/Refusal.h"
#include "core/StoredState.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

namespace core {

struct UserRecord
{
    int REFNO = 0; // 0 for a user not saved yet
    QString KADI;  // upper case; fixed once saved (rights rows are keyed by it)
    QString TADI;
    QString ACK;
    qint16 ZEMRES = 1; // the main program's background picture, 1 on
    // The stored row as listed (its password only as the database's hash of it), named
    // "<KADI> KULLANICISI": a save or delete over a user another administrator changed or
    // deleted since is refused. Empty for a new user.
    StoredState loaded;
};

class UserStore
{
public:
    // backgroundColumn: the main program keeps ZEMRES; the administration program neither
    // reads nor writes it.
    explicit UserStore(db::Transaction& systemTr, bool backgroundColumn = true);

    // Every user ordered by name, without the password.
    QList<UserRecord> users() const;

    // Why a save is refused (under "DİKKAT"), nullopt when it may go on: the two password
    // edits differ, the name is empty, or a user other than "ADMIN" sets the password of
    // "ADMIN".
    static std::optional<Refusal> saveRefusal(const UserRecord& user, bool passwordGiven,
                                              const QString& password, const QString& repeated,
                                              const QString& actingUser);

    // Inserts (REFNO from PRGUSER_REFGEN, filled in) or updates the user in one unit of work
    // and commits retaining. The password, when given, is stored as the hash of its Turkish
    // upper case; without one a saved user keeps the stored password. Throws the refusal of
    // saveRefusal (RefusalError) without writing; database errors throw DbError. A saved user
    // is written over only as `user.loaded` shows it (core::requireUnchanged); the state
    // written is handed back in it.
    void save(UserRecord& user, const std::optional<QString>& password, const QString& actingUser);

    // "ADMIN" is never deleted: its refusal, nullopt for any other user.
    static std::optional<Refusal> removeRefusal(const UserRecord& user);
    // Deletes the user with its HAKLAR, FRMHAKLAR, KISITLAMA and SANOKUSER rows in one unit of work
    // and commits retaining, so a later user of the same name starts without them. Throws the
    // refusal of removeRefusal (RefusalError) without deleting; database errors throw DbError.
    // Refused as save is when the user reads otherwise than `user.loaded`.
    void remove(const UserRecord& user);

    static QString adminName() { return QStringLiteral("ADMIN"); }

private:
    StoredShape shape() const;

    db::Transaction& tr_;
    bool backgroundColumn_;
};

} // namespace core
