/*
 * Maintains the currency list in DOVIZTIP and the two alternate-currency settings in AYARLAR.
 * Listed currencies and loaded settings come with a state of what was read, which the writes
 * compare with the stored row before changing it. Each write asks the same right, runs in its own
 * scope, and updates the caller's objects after the commit. Storing the settings also refreshes
 * the session's copy, so the running program uses the new values at once.
 */
#include "finance/CurrencyList.h"

#include "core/PostingRights.h"
#include "core/ReferenceMap.h"
#include "core/Session.h"
#include "core/StoredColumns.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace finance {

namespace CurrencyList {

namespace {

// The row as the list reads it: what a save writes over.
const core::StoredShape& currencyShape()
{
    // Selects the same four columns as currencies(), so the state built from a listed row can be
    // compared with the one read here.
    static const core::StoredShape shape{
        QStringLiteral("DOVIZTIP"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select REFNO, ADI, KISALTMA, AKTIF from DOVIZTIP where REFNO = :R"),
          {}}}};
    return shape;
}

QString currencyName(const QString& name)
{
    return name + QStringLiteral(" DÖVİZİ");
}

} // namespace

// The active list takes AKTIF 'E' alone: a currency with "H" or an empty AKTIF is missing from it
// but appears in the full list.
QList<Currency> currencies(db::Transaction& tr, bool activeOnly)
{
    QList<Currency> list;
    const QString sql =
        activeOnly
            ? QStringLiteral("select REFNO, ADI, KISALTMA, AKTIF from DOVIZTIP "
                             "where AKTIF = 'E' order by REFNO")
            : QStringLiteral("select REFNO, ADI, KISALTMA, AKTIF from DOVIZTIP order by REFNO");
    for (const QVariantMap& r : db::Query::rows(tr, sql)) {
        Currency c;
        c.REFNO = r.value("REFNO").toInt();
        c.ADI = r.value("ADI").toString();
        c.KISALTMA = r.value("KISALTMA").toString();
        c.AKTIF = r.value("AKTIF").toString();
        // Built from the row already fetched, as one reading with one row, so it shows exactly
        // what the list shows.
        c.loaded = core::StoredState::ofRows({{r}}, currencyName(c.ADI));
        list.append(c);
    }
    return list;
}

void save(db::Transaction& tr, Currency& currency)
{
    core::requireRight(QStringLiteral("GDvzKurGirFrm"));
    db::TransactionScope scope(tr);
    int refNo = currency.REFNO;
    const bool isNew = refNo == 0;
    if (isNew)
        refNo = static_cast<int>(db::nextKey(tr, QStringLiteral("DOVIZTIP")));
    else
        core::requireUnchanged(tr, currencyShape(), refNo, currency.loaded,
                               currencyName(currency.ADI));
    // The texts are cut to 20, 4 and 1 characters: a KISALTMA of "EURO1" is stored as "EURO". The
    // caller's object keeps the longer text after the save.
    db::Query::run(tr,
                   isNew
                       ? QStringLiteral("insert into DOVIZTIP (REFNO, ADI, KISALTMA, AKTIF) values "
                                        "(:REFNO, :ADI, :KISALTMA, :AKTIF)")
                       : QStringLiteral("update DOVIZTIP set ADI = :ADI, KISALTMA = :KISALTMA, "
                                        "AKTIF = :AKTIF where REFNO = :REFNO"),
                   {{"REFNO", refNo},
                    {"ADI", currency.ADI.left(20)},
                    {"KISALTMA", currency.KISALTMA.left(4)},
                    {"AKTIF", currency.AKTIF.left(1)}});
    // Named with the shortened ADI, as the next reading of the list would name it.
    const core::StoredState written =
        core::StoredState::read(tr, currencyShape(), refNo, currencyName(currency.ADI.left(20)));
    scope.commit();
    // Set after the commit; until then a new currency still has REFNO 0 and a failed insert can be
    // tried again.
    currency.REFNO = refNo;
    currency.loaded = written;
}

void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("GDvzKurGirFrm"));
    db::TransactionScope scope(tr);
    // Just the key is passed in, so a refusal speaks of "DÖVİZ" in general rather than of the
    // currency by name.
    core::requireUnchanged(tr, currencyShape(), refNo, loaded, QStringLiteral("DÖVİZ"));
    // A stored document keeps the currency it was written with.
    if (const auto refusal =
            core::inUseRefusal(tr, QStringLiteral("DOVIZTIP"), refNo, QStringLiteral("DÖVİZ")))
        throw core::RefusalError(*refusal);
    core::deleteReferencedRow(tr, QStringLiteral("DOVIZTIP"), refNo, QStringLiteral("DÖVİZ"));
    scope.commit();
}

namespace {

// One list feeds both columnsState() on loading and columnsShape() on storing, so the two readings
// cover the same columns. Other columns of AYARLAR stay out of the comparison.
const QStringList& settingsColumns()
{
    static const QStringList columns{QStringLiteral("DVZKULLANIM"), QStringLiteral("ALTERDVZ")};
    return columns;
}

const QString kSettingsName = QStringLiteral("DÖVİZ AYARLARI");

} // namespace

CurrencySettings loadSettings(db::Transaction& tr, core::StoredState* loaded)
{
    // Takes the row with the lowest REFNO, the same choice storeSettings() makes; the two must
    // agree or a store would compare and write a different row from the one shown.
    const auto rows = db::Query::rows(
        tr, QStringLiteral("select first 1 DVZKULLANIM, ALTERDVZ from AYARLAR order by REFNO"));
    // With no settings row, value(0) gives an empty map and the settings below keep their defaults
    // of 0.
    if (loaded)
        *loaded = core::columnsState(rows.value(0), settingsColumns(), kSettingsName);
    CurrencySettings s;
    if (!rows.isEmpty()) {
        s.DVZKULLANIM = rows.first().value("DVZKULLANIM").toInt();
        s.ALTERDVZ = rows.first().value("ALTERDVZ").toInt();
    }
    return s;
}

void storeSettings(db::Transaction& tr, const CurrencySettings& settings, core::StoredState* loaded)
{
    core::requireRight(QStringLiteral("GDvzKurGirFrm"));
    db::TransactionScope scope(tr);
    QVariant refNo =
        db::Query::scalar(tr, QStringLiteral("select first 1 REFNO from AYARLAR order by REFNO"));
    // No alternate currency is stored as NULL rather than as 0, which would be a key;
    // loadSettings() reads it back as 0.
    const QVariant alter = settings.ALTERDVZ == 0 ? QVariant() : QVariant(settings.ALTERDVZ);
    const core::StoredShape shape =
        core::columnsShape(QStringLiteral("AYARLAR"), settingsColumns());
    // A null key means the table is empty. The new row is inserted without a comparison, since
    // nothing stored could have changed.
    if (refNo.isNull()) {
        refNo = db::nextKey(tr, QStringLiteral("AYARLAR"));
        db::Query::run(
            tr,
            QStringLiteral("insert into AYARLAR (REFNO, DVZKULLANIM, ALTERDVZ) values "
                           "(:REFNO, :DVZKULLANIM, :ALTERDVZ)"),
            {{"REFNO", refNo}, {"DVZKULLANIM", settings.DVZKULLANIM}, {"ALTERDVZ", alter}});
    } else {
        // A caller that passes no state skips the comparison and overwrites whatever the two
        // columns hold.
        if (loaded)
            core::requireUnchanged(tr, shape, refNo.toInt(), *loaded, kSettingsName);
        db::Query::run(
            tr,
            QStringLiteral("update AYARLAR set DVZKULLANIM = :DVZKULLANIM, "
                           "ALTERDVZ = :ALTERDVZ where REFNO = :REFNO"),
            {{"REFNO", refNo}, {"DVZKULLANIM", settings.DVZKULLANIM}, {"ALTERDVZ", alter}});
    }
    const core::StoredState written =
        core::StoredState::read(tr, shape, refNo.toInt(), kSettingsName);
    scope.commit();
    if (loaded)
        *loaded = written;
    // The session follows the commit, so a refused or failed store leaves the program working with
    // the settings that are still in the database.
    core::session().CompanySettings.DVZKULLANIM = settings.DVZKULLANIM;
    core::session().CompanySettings.ALTERDVZ = settings.ALTERDVZ;
}

} // namespace CurrencyList

} // namespace finance
