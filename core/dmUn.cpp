#include "core/dmUn.h"

#include "core/BoxTeller.h"
#include "core/Clock.h"
#include "core/DatabaseNames.h"
#include "core/LinkCfg.h"
#include "core/LoginService.h"
#include "core/MsgBox.h"
#include "core/PeriodTransferLock.h"
#include "core/Session.h"
#include "core/SessionRow.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "db/Query.h"

namespace core {

Tdm* dm = nullptr;

} // namespace core

namespace {

void closeConnection(db::Database& db, db::Transaction& tr)
{
    try {
        tr.rollback();
    } catch (const db::DbError&) {
    }
    try {
        db.detach();
    } catch (const db::DbError&) {
    }
}

} // namespace

namespace core {

QList<QVariantMap> LookupQuery::rows(const QVariantMap& params) const
{
    return db::Query::rows(tr_, sql_, params);
}

Tdm::Tdm(QObject* parent)
    : QObject(parent),
      SanokUser(RavoSysTR, QStringLiteral("select REFNO, SANOKREFNO, USERREFNO from SANOKUSER "
                                          "where USERREFNO = :REFNO")),
      Sanok(
          RavoSysTR,
          QStringLiteral("select REFNO, SIRKETREFNO, SANOKADI, ADRES, TEL, FAKS, EMAIL from SANOK "
                         "where cast(REFNO as varchar(11)) like :REFNO "
                         "and cast(SIRKETREFNO as varchar(11)) like :SREFNO"))
{
}

Tdm::~Tdm()
{
    DisconnectAll();
    if (dm == this)
        dm = nullptr;
}

void Tdm::DisconnectAll()
{
    closeConnection(RavoSysDB, RavoSysTR);
    closeConnection(KondDB, KondTR);
}

void Tdm::ConnectCompanyDB()
{
    Session& s = session();
    s.CurrentPeriod = s.LinkCfg.Period;
    attachByRule(KondDB, s.LinkCfg, companyDatabaseName(s.LinkCfg, s.FirmFolder, s.CurrentPeriod));
    KondTR.start();
    s.WorkDate = Clock::today();
}

void Tdm::ConnectSystemDB()
{
    connectSystemDatabase(RavoSysDB);
    RavoSysTR.start();
}

bool Tdm::DataModuleCreate()
{
    closeConnection(KondDB, KondTR);
    try {
        ConnectCompanyDB();
        return true;
    } catch (const db::DbError&) {
        closeConnection(KondDB, KondTR);
    }
    if (!offerConnectionFix(core::boxTeller(), editConnection))
        return false;
    ReadLinkCfg(core::boxTeller());
    try {
        // The settings may now name another system database: the user's right on the
        // company and period, and the period itself, are checked there before the company
        // database is used.
        db::Database sys;
        db::Transaction tr(sys);
        connectSystemDatabase(sys);
        const Session& s = session();
        if (LoginService::checkAccess(tr, s.UserName, s.FirmRefNo, s.LinkCfg.Period,
                                      core::boxTeller()) != LoginService::Access::Granted)
            return false;
        try {
            // The settings may have named another period than the login recorded: the
            // session row says which one this program works in. Moved before the company
            // database is used and then checked, as a login records itself: a year-end
            // transfer of that period keeps the program out.
            const int period = LoginService::periodRefNo(tr, s.FirmRefNo, s.LinkCfg.Period);
            {
                db::TransactionScope scope(tr);
                core::updateSessionPeriod(tr, s.SessionId, s.UserRefNo, s.FirmRefNo, period);
                scope.commit();
            }
            if (periodInTransfer(sys, period)) {
                // The program ends: its row goes, or it would keep the transfer's next start
                // waiting for a clerk who is not there.
                db::TransactionScope end(tr);
                core::deleteSessionRow(tr, s.SessionId, s.UserRefNo);
                end.commit();
                core::boxTeller().tell(periodInTransferRefusal());
                return false;
            }
        } catch (const db::DbError& e) {
            showError(e);
            throw;
        }
        ConnectCompanyDB();
        return true;
    } catch (const db::DbError&) {
        closeConnection(KondDB, KondTR);
        return false;
    }
}

} // namespace core
