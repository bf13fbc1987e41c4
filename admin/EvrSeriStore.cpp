#include "admin/EvrSeriStore.h"

#include "core/StoredState.h"
#include "db/DbError.h"
#include "db/Query.h"

namespace ravon {

namespace {

const QString kSeriesRow = QStringLiteral("Evrak serisi");

QVariantMap paramsOf(const core::EvrSeriRow& row)
{
    return {
        {QStringLiteral("REFNO"), row.REFNO},
        {QStringLiteral("FREFNO"), row.FREFNO},
        {QStringLiteral("SANOKREFNO"), row.SANOKREFNO > 0 ? QVariant(row.SANOKREFNO) : QVariant()},
        {QStringLiteral("EVRTIPI"), row.EVRTIPI},
        {QStringLiteral("SERI"), row.SERI}};
}

} // namespace

QList<core::EvrSeriRow> EvrSeriStore::seriesOf(int companyRefNo) const
{
    QList<core::EvrSeriRow> result;
    const auto rows =
        db::Query::rows(tr_,
                        QStringLiteral("select REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI "
                                       "from EVRSERI where FREFNO = :FIRMA order by REFNO"),
                        {{QStringLiteral("FIRMA"), companyRefNo}});
    for (const QVariantMap& r : rows) {
        core::EvrSeriRow row;
        row.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        row.FREFNO = r.value(QStringLiteral("FREFNO")).toInt();
        row.SANOKREFNO = r.value(QStringLiteral("SANOKREFNO")).toInt();
        row.EVRTIPI = r.value(QStringLiteral("EVRTIPI")).toString();
        row.SERI = r.value(QStringLiteral("SERI")).toString();
        result << row;
    }
    return result;
}

int EvrSeriStore::insert(const core::EvrSeriRow& row) const
{
    core::EvrSeriRow stored = row;
    stored.REFNO = static_cast<int>(db::nextKey(tr_, QStringLiteral("EVRSERI")));
    db::Query::run(tr_,
                   QStringLiteral("insert into EVRSERI (REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI) "
                                  "values (:REFNO, :FREFNO, :SANOKREFNO, :EVRTIPI, :SERI)"),
                   paramsOf(stored));
    return stored.REFNO;
}

void EvrSeriStore::update(const core::EvrSeriRow& row) const
{
    core::writeOneRow(tr_,
                      QStringLiteral("update EVRSERI set FREFNO = :FREFNO, SANOKREFNO = "
                                     ":SANOKREFNO, EVRTIPI = :EVRTIPI, SERI = :SERI where "
                                     "REFNO = :REFNO"),
                      paramsOf(row), kSeriesRow);
}

void EvrSeriStore::remove(int refNo) const
{
    core::writeOneRow(tr_, QStringLiteral("delete from EVRSERI where REFNO = :REFNO"),
                      {{QStringLiteral("REFNO"), refNo}}, kSeriesRow);
}

bool isDuplicateSeries(const db::DbError& error)
{
    return error.isDuplicateKey() &&
           error.violatedUniqueConstraint() == QLatin1String("UQ_EVRSERI");
}

} // namespace ravon
