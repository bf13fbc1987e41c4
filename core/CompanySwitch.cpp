/*
 * Moves a running session to another company and period in a fixed order: refusals first, then the
 * session's row, then the company connection, and the session values last. Up to the detach an
 * error leaves the company connection as it was; after it, the previous database is connected
 * again from the session values, which is why these change only once the new connection stands.
 * Messages gather in told_ along the way, so the order of the calls is the order the user reads
 * them in.
 */
#include "core/CompanySwitch.h"
#include "core/StandardMessages.h"

#include "core/DatabaseNames.h"
#include "core/LoginService.h"
#include "core/MainFrmSetup.h"
#include "core/PeriodTransferLock.h"
#include "core/Session.h"
#include "core/SessionRow.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace core {

namespace {

const QString kDikkat = QStringLiteral("Dikkat");
const QString kDikkatUpper = QStringLiteral("DİKKAT");
const QString kModulesOpen =
    QStringLiteral("AÇIK MODÜLLER VAR, FİRMA/DÖNEM DEĞİŞTİRMEDEN ÖNCE LÜTFEN AÇIK MODÜLLERİ "
                   "KAPATINIZ");
const QString kNoRight = QStringLiteral(
    "SEÇİLEN FİRMA VEYA DÖNEM ÜZERİNDE YETKİNİZ YOK\rLÜTFEN SİSTEM YÖNETİCİSİ İLE GÖRÜŞÜNÜZ !");
const QString kNotFound = QStringLiteral("FİRMA VEYA FİRMAYA AİT DÖNEM BULUNAMADI");
const QString kSessionLost =
    QStringLiteral("ÖNCEKİ FİRMA/DÖNEM VERİTABANINA DA BAĞLANILAMADI, PROGRAM KAPATILACAK.\r");

// Expects a database that is already detached. A DbError from the attach or from the start goes to
// the caller, which decides between falling back and ending the session.
void connectCompany(db::Database& db, db::Transaction& tr, const QString& folder,
                    const QString& period)
{
    const LinkCfgRecord& cfg = session().LinkCfg;
    attachByRule(db, cfg, companyDatabaseName(cfg, folder, period));
    tr.start();
}

} // namespace

CompanySwitch::CompanySwitch(db::Database& companyDb, db::Transaction& companyTr,
                             db::Transaction& systemTr)
    : companyDb_(companyDb), companyTr_(companyTr), systemTr_(systemTr)
{
}

QString CompanySwitch::successMessage()
{
    return QStringLiteral("FİRMA/DÖNEM DEĞİŞTİRME İŞLEMİ BAŞARI İLE TAMAMLANDI");
}

QList<CompanyRow> CompanySwitch::companies(db::Transaction& ownSystemTr)
{
    QList<CompanyRow> list;
    for (const QVariantMap& row :
         db::Query::rows(ownSystemTr, QStringLiteral("select * from SIRKET order by UNVAN"))) {
        list << CompanyRow{row.value(QStringLiteral("REFNO")).toInt(),
                           row.value(QStringLiteral("UNVAN")).toString(),
                           row.value(QStringLiteral("ADRES")).toString(),
                           row.value(QStringLiteral("VDAIRESI")).toString(),
                           row.value(QStringLiteral("VNO")).toString()};
    }
    return list;
}

bool CompanySwitch::isPeriodCode(const QString& period)
{
    // The code names the period's database file: nothing else may reach the path.
    static const QRegularExpression code(QStringLiteral("^[0-9A-Za-zÇĞİÖŞÜçğıöşü]{1,4}$"));
    // "2024" and "1A" match; an empty code, the five characters of "20245" and the dots and slash
    // of "../1" do not.
    return code.match(period).hasMatch();
}

CompanySwitch::Result CompanySwitch::run(db::Transaction& ownSystemTr, const CompanyRow& company,
                                         const QString& period, int openModuleWindows)
{
    // The two checks that need no database come first, so these refusals leave both connections
    // and the session's row untouched.
    if (openModuleWindows > 0) {
        told_.tell(kModulesOpen, kDikkatUpper);
        return Result::ModulesOpen;
    }
    if (!isPeriodCode(period)) {
        told_.tell(kNotFound, kDikkatUpper);
        return Result::NoPeriod;
    }
    Session& s = session();
    // Stays -1 until the period has been looked up; the catch below reads it to tell whether the
    // row may have been moved.
    int targetPeriod = -1;
    int previousPeriod = -1;
    try {
        if (!LoginService::hasCompanyRight(ownSystemTr, session().UserName, company.REFNO,
                                           period)) {
            told_.tell(kNoRight, kDikkat);
            return Result::NoRight;
        }
        targetPeriod = LoginService::periodRefNo(ownSystemTr, company.REFNO, period);
        if (targetPeriod < 0) {
            told_.tell(kNotFound, kDikkatUpper);
            return Result::NoPeriod;
        }
        // The session row names the period the clerk works in, so a year-end sees who is in
        // it; moved first and then checked, as a login records itself (PeriodTransferLock.h).
        previousPeriod = LoginService::periodRefNo(ownSystemTr, s.FirmRefNo, s.CurrentPeriod);
        // Committed before the question is asked, so other connections can already see it. Asked
        // the other way round, a transfer starting between the check and the move would find
        // nobody in the period.
        pointSessionRow(ownSystemTr, company.REFNO, targetPeriod);
        if (periodInTransfer(ownSystemTr.database(), targetPeriod)) {
            pointSessionRowBack(ownSystemTr, previousPeriod);
            const Refusal refused = periodInTransferRefusal();
            told_.tell(refused.message, refused.caption);
            return Result::PeriodInTransfer;
        }
    } catch (const db::DbError& e) {
        // A negative target means the failure came before the row was touched, so there is nothing
        // to put back.
        if (targetPeriod >= 0)
            pointSessionRowBack(ownSystemTr, previousPeriod);
        told_.tell(errorMessage(shownErrorText(e)), kDikkat);
        return Result::Failed;
    }

    // The company transaction must end before its connection is dropped. This is not undone when
    // the connection below fails: the fallback starts a fresh transaction on the previous
    // database.
    endPendingWork();
    // Company 7 gives "QK7", so its period 2024 is looked for in DATA, QK7, 2024.GDB.
    const QString folder = QStringLiteral("QK") + QString::number(company.REFNO);
    try {
        companyDb_.detach();
        connectCompany(companyDb_, companyTr_, folder, period);
    } catch (const db::DbError&) {
        pointSessionRowBack(ownSystemTr, previousPeriod);
        told_.tell(kNotFound, kDikkatUpper);
        try {
            // The session still holds the previous folder and period here, as nothing has been
            // assigned to it yet.
            connectCompany(companyDb_, companyTr_, s.FirmFolder, s.CurrentPeriod);
        } catch (const db::DbError& e) {
            // No company database is left to work on: the session cannot go on.
            told_.tell(kSessionLost + errorMessage(e.message()), kDikkatUpper);
            return Result::SessionLost;
        }
        return Result::NotFound;
    }

    // Reached only with the new database attached and its transaction started. From here the
    // result is Switched: an error in reload is told ahead of the success message but does not
    // take the move back.
    s.FirmRefNo = company.REFNO;
    s.FirmFolder = folder;
    s.FirmName = company.UNVAN;
    s.CurrentPeriod = period;
    reload();
    told_.tell(successMessage(), QStringLiteral("Tebrikler"));
    return Result::Switched;
}

void CompanySwitch::pointSessionRow(db::Transaction& ownSystemTr, int firmRefNo, int periodRefNo)
{
    // The scope is left without a commit when the update throws, and the error goes on to the
    // caller.
    db::TransactionScope scope(ownSystemTr);
    updateSessionPeriod(ownSystemTr, session().SessionId, session().UserRefNo, firmRefNo,
                        periodRefNo);
    scope.commit();
}

void CompanySwitch::pointSessionRowBack(db::Transaction& ownSystemTr, int previousPeriod)
{
    // The session stays where it was: its row says so again. When that fails too, the row
    // names the period not reached, which keeps a year-end of it waiting, never a clerk out.
    try {
        // Takes the company from the session, so it names the previous one only as long as run has
        // not assigned the new one.
        pointSessionRow(ownSystemTr, session().FirmRefNo, previousPeriod);
    } catch (const db::DbError&) {
    }
}

void CompanySwitch::endPendingWork()
{
    commitPendingWork(companyTr_);
}

void CompanySwitch::reload()
{
    // One try covers all the loads: the first error skips those after it, and the user is told
    // once.
    try {
        loadCompanySettings(companyTr_);
        // The point of sale and the series are read on systemTr_, so a system database that is not
        // connected is attached and its transaction started first.
        if (!systemTr_.database().isConnected()) {
            connectSystemDatabase(systemTr_.database());
            systemTr_.start();
        }
        // The launcher is not shown again: the user is already at work.
        loadSalesPoint(companyTr_, systemTr_);
        loadDefaultSeries(systemTr_);
    } catch (const db::DbError& e) {
        told_.tell(errorMessage(shownErrorText(e)), kDikkat);
    }
}

} // namespace core
