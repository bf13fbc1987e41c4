#include "admin/ui/dmUn.h"

#include "admin/ui/AdminLinkCfg.h"
#include "core/BoxTeller.h"
#include "core/Clock.h"
#include "core/DatabaseNames.h"
#include "core/DbCredentials.h"
#include "core/LoginService.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"

namespace ravon {

Tdm* dm = nullptr;

Tdm::Tdm(QObject* parent) : QObject(parent)
{
}

Tdm::~Tdm()
{
    Disconnect();
    if (dm == this)
        dm = nullptr;
}

void Tdm::ConnectSystemDB()
{
    if (RavonDB.isConnected())
        Disconnect();
    core::connectSystemDatabase(RavonDB);
    RavonTR.start();
    core::session().WorkDate = core::Clock::today();
}

bool Tdm::DataModuleCreate()
{
    try {
        ConnectSystemDB();
        return true;
    } catch (const core::DbCredentialsRefused& e) {
        // The connection settings could not mend a password file others can read.
        if (beforeRecovery)
            beforeRecovery();
        core::ShowMsgBox(e.message(), QStringLiteral("DİKKAT"));
        return false;
    } catch (const db::DbError&) {
    }
    if (beforeRecovery)
        beforeRecovery();
    if (!core::offerConnectionFix(core::boxTeller(), editConnection))
        return false;
    ReadLinkCfg();
    try {
        ConnectSystemDB();
        return true;
    } catch (const db::DbError& e) {
        core::showError(e);
        return false;
    }
}

void Tdm::Disconnect()
{
    // The ending action of the transaction is commit: rows written without a commit of
    // their own become permanent when the program closes.
    core::commitPendingWork(RavonTR);
    try {
        if (RavonDB.isConnected())
            RavonDB.detach();
    } catch (const db::DbError&) {
    }
}

} // namespace ravon
