#include "core/MainFrmSetup.h"

#include "core/CompanySettings.h"
#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "core/SessionRow.h"
#include "db/Query.h"
#include "db/Transaction.h"

void loadCompanySettings(Transaction& companyTr)
{
    const QList<QVariantMap> rows = Query::rows(companyTr, QStringLiteral("select * from AYARLAR"));
    session().CompanySettings = companySettingsFromRow(rows.isEmpty() ? QVariantMap() : rows[0]);
}

bool loadSalesPoint(Transaction& companyTr, Transaction& systemTr)
{
    Session& s = session();
    s.SalesPointRefNo = 0;
    const QList<QVariantMap> assigned = Query::rows(
        systemTr,
        QStringLiteral("select SANOKREFNO from SANOKUSER where USERREFNO = :REFNO order by REFNO"),
        {{QStringLiteral("REFNO"), s.UserRefNo}});
    if (!assigned.isEmpty()) {
        const int point = assigned[0].value(QStringLiteral("SANOKREFNO")).toInt();
        const QList<QVariantMap> own = Query::rows(
            systemTr,
            QStringLiteral("select SANOKADI from SANOK where REFNO = :REFNO and SIRKETREFNO = "
                           ":SREFNO"),
            {{QStringLiteral("REFNO"), point}, {QStringLiteral("SREFNO"), s.FirmRefNo}});
        // A point of another company, or one that is gone, is no point of sale here.
        if (!own.isEmpty() && point > 0) {
            s.SalesPointRefNo = point;
            s.SalesPointName = own[0].value(QStringLiteral("SANOKADI")).toString();
            const QList<QVariantMap> presets = Query::rows(
                companyTr, QStringLiteral("select * from SANOKAYAR where SANOKREFNO=:REFNO"),
                {{QStringLiteral("REFNO"), point}});
            applySalesPointOverride(s.CompanySettings,
                                    presets.isEmpty() ? std::nullopt
                                                      : std::optional<QVariantMap>(presets[0]));
        }
    }
    s.SalesPointsExist =
        Query::scalar(systemTr,
                      QStringLiteral("select count(*) from SANOK where SIRKETREFNO = :SREFNO"),
                      {{QStringLiteral("SREFNO"), s.FirmRefNo}})
                    .toInt() > 0
            ? 1
            : 0;
    return s.SalesPointRefNo > 0;
}

void loadDefaultSeries(Transaction& systemTr)
{
    EvrSeri().open(systemTr, session().FirmRefNo, session().SalesPointRefNo);
}

void endSessionRow(Transaction& systemTr)
{
    TransactionScope scope(systemTr);
    core::deleteSessionRow(systemTr, session().SessionId, session().UserRefNo);
    scope.commit();
}
