#pragma once
// The data module of the administration program: the one connection to the system database
// (RavonDB) with its long-lived transaction (RavonTR) that the windows read and write
// through. Saves commit retaining; closing the connection commits what is left.
#include "db/Database.h"
#include "db/Transaction.h"

#include <QObject>
#include <functional>

namespace ravon {

class Tdm : public QObject
{
    Q_OBJECT
public:
    explicit Tdm(QObject* parent = nullptr);
    ~Tdm() override; // commits and disconnects

    db::Database RavonDB;
    db::Transaction RavonTR{RavonDB};

    // Opens the connection settings dialog modally; set by the start-up.
    std::function<void()> editConnection;
    // Runs before the failed connection's question (the start-up hides its splash, which
    // would cover a box that does not stay on top).
    std::function<void()> beforeRecovery;

    // Connects RavonDB by the system-database rule, starts RavonTR, WorkDate := today.
    // Throws DbError.
    void ConnectSystemDB();

    // The creation step: connects, or asks whether to fix the settings and tries once more.
    // Start-up goes on either way; false when there is no connection.
    bool DataModuleCreate();

    // Commits RavonTR and disconnects.
    void Disconnect();
};

// The one data module of the running program.
extern Tdm* dm;

} // namespace ravon
