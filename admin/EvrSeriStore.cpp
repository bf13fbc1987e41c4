/*
 * Reads and writes the EVRSERI rows of a company. seriesOf stores with each row the state its
 * columns had when read; update and remove check that state against the table before they write,
 * so a change made in between is noticed. insert, update and remove issue no commit of their own,
 * which leaves that to the caller.
 */
#include "admin/EvrSeriStore.h"

#include "core/StoredColumns.h"
#include "db/DbError.h"
#include "db/Query.h"

namespace ravon {

namespace {

const QString kSeriesRow = QStringLiteral("Evrak serisi");

// What a change or delete of a series row compares: the columns the series window shows and
// writes.
const QStringList& columns()
{
    // One list serves the snapshot in seriesOf and the shape used for comparing, so both cover the
    // same columns. A column added here must also go into the select of seriesOf.
    static const QStringList names{QStringLiteral("REFNO"), QStringLiteral("FREFNO"),
                                   QStringLiteral("SANOKREFNO"), QStringLiteral("EVRTIPI"),
                                   QStringLiteral("SERI")};
    return names;
}

core::StoredShape shape()
{
    return core::columnsShape(QStringLiteral("EVRSERI"), columns());
}

// "A (Satış Faturası) EVRAK SERİSİ", as the window listed the row.
QString seriesName(const core::EvrSeriRow& row)
{
    // Either part may be blank: series "A" alone gives "A EVRAK SERİSİ", a kind alone gives
    // "(Satış Faturası) EVRAK SERİSİ", and with neither the bare words remain.
    const QString kind = row.EVRTIPI.trimmed();
    const QString series = row.SERI.trimmed();
    if (series.isEmpty())
        return kind.isEmpty() ? QStringLiteral("EVRAK SERİSİ")
                              : QStringLiteral("(%1) EVRAK SERİSİ").arg(kind);
    return kind.isEmpty() ? QStringLiteral("%1 EVRAK SERİSİ").arg(series)
                          : QStringLiteral("%1 (%2) EVRAK SERİSİ").arg(series, kind);
}

QVariantMap paramsOf(const core::EvrSeriRow& row)
{
    // A SANOKREFNO of 0 or less is stored as null, and seriesOf reads null back as 0 through
    // toInt.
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
        // Taken last, because seriesName needs the EVRTIPI and SERI just filled in.
        row.loaded = core::columnsState(r, columns(), seriesName(row));
        result << row;
    }
    return result;
}

core::StoredState EvrSeriStore::stateOf(int refNo, const core::EvrSeriRow& row) const
{
    return core::StoredState::read(tr_, shape(), refNo, seriesName(row));
}

int EvrSeriStore::insert(const core::EvrSeriRow& row) const
{
    // The key goes into a copy: the caller's row keeps its old REFNO, and the new one is handed
    // back as the return value.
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
    core::requireUnchanged(tr_, shape(), row.REFNO, row.loaded, seriesName(row));
    core::writeOneRow(tr_,
                      QStringLiteral("update EVRSERI set FREFNO = :FREFNO, SANOKREFNO = "
                                     ":SANOKREFNO, EVRTIPI = :EVRTIPI, SERI = :SERI where "
                                     "REFNO = :REFNO"),
                      paramsOf(row), kSeriesRow);
}

void EvrSeriStore::remove(int refNo, const core::StoredState& loaded) const
{
    // No row is at hand here to build a seriesName from, so the general name is passed.
    core::requireUnchanged(tr_, shape(), refNo, loaded, kSeriesRow);
    core::writeOneRow(tr_, QStringLiteral("delete from EVRSERI where REFNO = :REFNO"),
                      {{QStringLiteral("REFNO"), refNo}}, kSeriesRow);
}

bool isDuplicateSeries(const db::DbError& error)
{
    // The constraint name is tested too, because a duplicate key could also come from another
    // unique constraint.
    return error.isDuplicateKey() &&
           error.violatedUniqueConstraint() == QLatin1String("UQ_EVRSERI");
}

} // namespace ravon
