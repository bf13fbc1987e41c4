#pragma once
// Another program on the machine that holds Firebird's security database while it lives, as a
// Firebird server with its default settings does: the machine's isql, with the machine's engine
// settings (not the program folder's), makes a scratch database and reads the users from the
// security database in a transaction it keeps open. Killed when it goes away.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SecurityDatabaseHolder
{
public:
    SecurityDatabaseHolder() = default;
    ~SecurityDatabaseHolder();
    SecurityDatabaseHolder(const SecurityDatabaseHolder&) = delete;
    SecurityDatabaseHolder& operator=(const SecurityDatabaseHolder&) = delete;

    // Starts the holder and waits (at most a minute) until it has read the users. True when it
    // holds the file; false with what isql said otherwise (for example when this machine's user
    // may not open the security database at all).
    bool start(QString* said);
    void stop();

private:
    QTemporaryDir dir_;
    QProcess isql_;
};
