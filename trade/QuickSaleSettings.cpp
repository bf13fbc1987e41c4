/*
 * Reads and writes the quick-sale presets of the company and of a point of sale on the company
 * transaction. A window first reads the presets together with a state of their columns, then hands
 * that state back when saving; the save compares it with the stored row, writes, reads the row
 * again and commits. Only after the commit does the caller's state change, so the same window can
 * save again. Both saves check the same right before touching the database.
 */
#include "trade/QuickSaleSettings.h"

#include "core/PostingRights.h"
#include "core/Session.h"
#include "core/StoredColumns.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <stdexcept>

namespace trade {

namespace {

// Stores "none" as NULL rather than 0; reading turns NULL back into 0 through toInt(), so key 0
// survives a round trip.
QVariant keyOrNull(int key)
{
    return key > 0 ? QVariant(key) : QVariant();
}

// Cuts to four characters before the empty test, so "ABCDE" is stored as "ABCD" and an empty
// series as NULL.
QVariant seriesOrNull(const QString& series)
{
    const QString s = series.left(4);
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

namespace {

// The state taken on reading and the shape compared on saving are both built from this list. A
// preset column added to the select and update has to be added here as well, or changes to it go
// unnoticed.
const QStringList& companyColumns()
{
    static const QStringList columns{QStringLiteral("HSCARIREFNO"), QStringLiteral("HSDEPOREFNO"),
                                     QStringLiteral("HSFATSERI")};
    return columns;
}

const QStringList& pointColumns()
{
    static const QStringList columns{QStringLiteral("DEPOREFNO"), QStringLiteral("HSCARIREFNO"),
                                     QStringLiteral("HSFATSERI")};
    return columns;
}

const QString kCompanyName = QStringLiteral("HIZLI SATIŞ AYARLARI");
const QString kPointName = QStringLiteral("SATIŞ NOKTASI HIZLI SATIŞ AYARLARI");

} // namespace

// Keeps a reference only, so the transaction must outlive this object.
QuickSaleSettings::QuickSaleSettings(db::Transaction& companyTr) : tr_(companyTr)
{
}

QuickSalePresets QuickSaleSettings::company(core::StoredState* loaded)
{
    const auto rows = db::Query::rows(
        tr_, QStringLiteral("select first 1 HSCARIREFNO, HSDEPOREFNO, HSFATSERI from AYARLAR "
                            "order by REFNO"));
    // value(0) gives an empty map when there is no row, so the caller still receives a state, that
    // of no row.
    if (loaded)
        *loaded = core::columnsState(rows.value(0), companyColumns(), kCompanyName);
    QuickSalePresets p;
    if (rows.isEmpty())
        return p;
    p.HSCARIREFNO = rows[0].value(QStringLiteral("HSCARIREFNO")).toInt();
    p.DEPOREFNO = rows[0].value(QStringLiteral("HSDEPOREFNO")).toInt();
    p.HSFATSERI = rows[0].value(QStringLiteral("HSFATSERI")).toString();
    return p;
}

void QuickSaleSettings::saveCompany(const QuickSalePresets& p, core::StoredState* loaded)
{
    core::requireRight(QStringLiteral("THzSatisParamFrm"));
    db::TransactionScope scope(tr_);
    // Picks the row by the same order as company(), the lowest REFNO, so the save lands on the row
    // that was read even if the table holds several.
    QVariant refNo =
        db::Query::scalar(tr_, QStringLiteral("select first 1 REFNO from AYARLAR order by REFNO"));
    // A missing row is first made with its key alone; the update below then fills it like an
    // existing one. The comparison runs only for a row that was already there.
    if (refNo.isNull()) {
        refNo = db::nextKey(tr_, QStringLiteral("AYARLAR"));
        db::Query::run(tr_, QStringLiteral("insert into AYARLAR (REFNO) values (:REFNO)"),
                       {{QStringLiteral("REFNO"), refNo}});
    } else if (loaded) {
        core::requireUnchanged(tr_, core::columnsShape(QStringLiteral("AYARLAR"), companyColumns()),
                               refNo.toInt(), *loaded, kCompanyName);
    }
    db::Query::run(tr_,
                   QStringLiteral("update AYARLAR set HSCARIREFNO = :C, HSDEPOREFNO = :D, "
                                  "HSFATSERI = :S where REFNO = :REFNO"),
                   {{QStringLiteral("C"), keyOrNull(p.HSCARIREFNO)},
                    {QStringLiteral("D"), keyOrNull(p.DEPOREFNO)},
                    {QStringLiteral("S"), seriesOrNull(p.HSFATSERI)},
                    {QStringLiteral("REFNO"), refNo}});
    // Read back inside the transaction, before the commit, so the state shows this save's own
    // values and not those another clerk commits just afterwards.
    const core::StoredState written = core::StoredState::read(
        tr_, core::columnsShape(QStringLiteral("AYARLAR"), companyColumns()), refNo.toInt(),
        kCompanyName);
    scope.commit();
    // Left until after the commit: if anything above throws, the caller keeps its old state and
    // the session its old presets.
    if (loaded)
        *loaded = written;
    // Code that takes presets from the session, such as a QuickSaleDefaults built from it, sees
    // the new values without another login.
    core::CompanySettingsRecord& cs = core::session().CompanySettings;
    cs.HSCARIREFNO = p.HSCARIREFNO;
    cs.HSDEPOREFNO = p.DEPOREFNO;
    cs.HSFATSERI = p.HSFATSERI.left(4);
}

std::optional<QuickSalePresets> QuickSaleSettings::salesPoint(int sanokRefNo,
                                                              core::StoredState* loaded)
{
    const auto rows = db::Query::rows(
        tr_, QStringLiteral("select * from SANOKAYAR where SANOKREFNO=:REFNO order by REFNO"),
        {{QStringLiteral("REFNO"), sanokRefNo}});
    // Set before the empty check, so a point without a row also gives the caller a state to save
    // against.
    if (loaded)
        *loaded = core::columnsState(rows.value(0), pointColumns(), kPointName);
    if (rows.isEmpty())
        return std::nullopt;
    QuickSalePresets p;
    p.HSCARIREFNO = rows[0].value(QStringLiteral("HSCARIREFNO")).toInt();
    p.DEPOREFNO = rows[0].value(QStringLiteral("DEPOREFNO")).toInt();
    p.HSFATSERI = rows[0].value(QStringLiteral("HSFATSERI")).toString();
    return p;
}

void QuickSaleSettings::saveSalesPoint(int sanokRefNo, const QuickSalePresets& p,
                                       core::StoredState* loaded)
{
    core::requireRight(QStringLiteral("THzSatisParamFrm"));
    // Refuses a missing point before the unit of work opens. toStdString() encodes as UTF-8, so
    // what() has to be decoded as UTF-8 to show the Turkish letters.
    if (sanokRefNo <= 0)
        throw std::invalid_argument(QStringLiteral("SATIŞ NOKTASI SEÇİLMEDİ").toStdString());
    db::TransactionScope scope(tr_);
    const QVariant refNo = db::Query::scalar(
        tr_,
        QStringLiteral("select first 1 REFNO from SANOKAYAR where SANOKREFNO = :P order by REFNO"),
        {{QStringLiteral("P"), sanokRefNo}});
    // One map serves both statements: the insert does not name REFNO and the update does not name
    // P, so the names must stay in step with both texts.
    const QVariantMap values{{QStringLiteral("P"), sanokRefNo},
                             {QStringLiteral("C"), keyOrNull(p.HSCARIREFNO)},
                             {QStringLiteral("D"), keyOrNull(p.DEPOREFNO)},
                             {QStringLiteral("S"), seriesOrNull(p.HSFATSERI)},
                             {QStringLiteral("REFNO"), refNo}};
    const core::StoredShape shape = core::columnsShape(QStringLiteral("SANOKAYAR"), pointColumns());
    if (refNo.isNull()) {
        db::Query::run(
            tr_,
            QStringLiteral("insert into SANOKAYAR (REFNO, SANOKREFNO, DEPOREFNO, "
                           "HSCARIREFNO, HSFATSERI) values (gen_id(SANOKAYAR_REFGEN, 1), "
                           ":P, :D, :C, :S)"),
            values);
    } else {
        // This also catches a row made since the window found none, because its state is compared
        // with that of no row.
        if (loaded)
            core::requireUnchanged(tr_, shape, refNo.toInt(), *loaded, kPointName);
        db::Query::run(tr_,
                       QStringLiteral("update SANOKAYAR set DEPOREFNO = :D, HSCARIREFNO = :C, "
                                      "HSFATSERI = :S where REFNO = :REFNO"),
                       values);
    }
    if (loaded) {
        // The insert draws its key from the generator inside the SQL, so the key is not known here
        // and has to be looked up before the row can be read back.
        const QVariant key = db::Query::scalar(
            tr_,
            QStringLiteral(
                "select first 1 REFNO from SANOKAYAR where SANOKREFNO = :P order by REFNO"),
            {{QStringLiteral("P"), sanokRefNo}});
        const core::StoredState written =
            core::StoredState::read(tr_, shape, key.toInt(), kPointName);
        // Commit comes first, so a failed commit leaves the caller's state as it was.
        scope.commit();
        *loaded = written;
        return;
    }
    scope.commit();
}

// Static because the points are read through the system database's transaction passed in, not
// through tr_. A firm without points gives an empty list.
QList<SalesPointChoice> QuickSaleSettings::salesPoints(db::Transaction& systemTr, int firmRefNo)
{
    QList<SalesPointChoice> out;
    for (const QVariantMap& r : db::Query::rows(
             systemTr,
             QStringLiteral("select REFNO, SANOKADI from SANOK where SIRKETREFNO=:REFNO "
                            "order by SANOKADI"),
             {{QStringLiteral("REFNO"), firmRefNo}}))
        out << SalesPointChoice{r.value(QStringLiteral("REFNO")).toInt(),
                                r.value(QStringLiteral("SANOKADI")).toString()};
    return out;
}

} // namespace trade
