/*
 * Fills the session with what the main window needs from the company and system databases, and
 * removes the session's row at the end. The three loaders build on each other through session():
 * the company settings come first, because the sales point then overrides some of them in place,
 * and the default series comes last, because it is opened with the SalesPointRefNo found before
 * it.
 */
#include "core/MainFrmSetup.h"

#include "core/CompanySettings.h"
#include "core/DatabaseNames.h"
#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "core/SessionRow.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace core {

void loadCompanySettings(db::Transaction& companyTr)
{
    const QList<QVariantMap> rows =
        db::Query::rows(companyTr, QStringLiteral("select * from AYARLAR"));
    session().CompanySettings = companySettingsFromRow(rows.isEmpty() ? QVariantMap() : rows[0]);
}

bool loadSalesPoint(db::Transaction& companyTr, db::Transaction& systemTr)
{
    Session& s = session();
    // Zeroed first, so each test that fails below leaves the user without a point of sale.
    s.SalesPointRefNo = 0;
    const QList<QVariantMap> assigned = db::Query::rows(
        systemTr,
        QStringLiteral("select SANOKREFNO from SANOKUSER where USERREFNO = :REFNO order by REFNO"),
        {{QStringLiteral("REFNO"), s.UserRefNo}});
    // Only the assignment with the lowest REFNO counts: if rows 3 and 7 exist and row 3 names
    // another company's point, row 7 is not tried.
    if (!assigned.isEmpty()) {
        const int point = assigned[0].value(QStringLiteral("SANOKREFNO")).toInt();
        const QList<QVariantMap> own = db::Query::rows(
            systemTr,
            QStringLiteral("select SANOKADI from SANOK where REFNO = :REFNO and SIRKETREFNO = "
                           ":SREFNO"),
            {{QStringLiteral("REFNO"), point}, {QStringLiteral("SREFNO"), s.FirmRefNo}});
        // A point of another company, or one that is gone, is no point of sale here.
        if (!own.isEmpty() && point > 0) {
            s.SalesPointRefNo = point;
            s.SalesPointName = own[0].value(QStringLiteral("SANOKADI")).toString();
            const QList<QVariantMap> presets = db::Query::rows(
                companyTr, QStringLiteral("select * from SANOKAYAR where SANOKREFNO=:REFNO"),
                {{QStringLiteral("REFNO"), point}});
            // Runs even without a SANOKAYAR row; nullopt then tells it that the point has no
            // presets.
            applySalesPointOverride(s.CompanySettings,
                                    presets.isEmpty() ? std::nullopt
                                                      : std::optional<QVariantMap>(presets[0]));
        }
    }
    // Counts the company's points whoever is assigned to them, so this can be 1 while the function
    // returns false.
    s.SalesPointsExist =
        db::Query::scalar(systemTr,
                          QStringLiteral("select count(*) from SANOK where SIRKETREFNO = :SREFNO"),
                          {{QStringLiteral("SREFNO"), s.FirmRefNo}})
                    .toInt() > 0
            ? 1
            : 0;
    return s.SalesPointRefNo > 0;
}

void loadDefaultSeries(db::Transaction& systemTr)
{
    EvrSeri().open(systemTr, session().FirmRefNo, session().SalesPointRefNo);
}

void endSessionRow(db::Transaction& systemTr)
{
    db::TransactionScope scope(systemTr);
    core::deleteSessionRow(systemTr, session().SessionId, session().UserRefNo);
    scope.commit();
}

void takeBackSessionRow()
{
    // Id 0 means there is no row to take back, which also makes a second call after a success do
    // nothing.
    if (session().SessionId == 0)
        return;
    try {
        // Declared before the transaction, so it is destroyed after it.
        db::Database sys;
        connectSystemDatabase(sys);
        db::Transaction tr(sys);
        endSessionRow(tr);
        // Cleared only after the delete, which reads the id from the session; after a DbError the
        // id stays and a later call can try again.
        session().SessionId = 0;
    } catch (const db::DbError&) {
    }
}

} // namespace core
