/*
 * Recognises bordereaux carried over from the old period by their DEVIR mark, and sets that mark
 * on rows stored before it existed. The marking works on the cheque and the note table in turn and
 * leaves no row of either without a value.
 */
#include "finance/CarryOverBordereau.h"

#include "db/Query.h"

namespace finance {

namespace carryover {

// A header not saved yet has no positive key and is answered without a query. A row whose DEVIR is
// still NULL does not match and counts as not carried over.
bool isCarryOverBordereau(db::Transaction& tr, portfolio::Family family, int refNo)
{
    if (refNo <= 0)
        return false;
    return db::Query::scalar(
               tr,
               QStringLiteral("select count(*) from ") + portfolio::tables(family).header +
                   QStringLiteral(" where REFNO = :R and DEVIR = :CARRIED"),
               {{QStringLiteral("R"), refNo}, {QStringLiteral("CARRIED"), CarriedOver}})
               .toInt() > 0;
}

int markStoredCarryOvers(db::Transaction& tr)
{
    // What the transfer wrote before the mark came is known by its series and number alone.
    const QList<std::pair<QString, QString>> rules{
        {QStringLiteral("CEKBORDRO"), QStringLiteral("TRIM(COALESCE(EVRAKSERI, '')) = 'DVR'")},
        {QStringLiteral("SENETBORDRO"),
         QStringLiteral("TRIM(COALESCE(EVRAKSERI, '')) = '' and EVRAKNO is null")},
    };
    int carried = 0;
    // The rule must run before the sweep: the second update turns each row still NULL into an
    // ordinary one, and after it the rule would find nothing. Of three unmarked cheque rows, one
    // in series DVR, the first update marks one and the second two, and the count grows by one. A
    // second run finds no NULL rows and returns 0.
    for (const auto& [table, rule] : rules) {
        db::Query carriedRows(
            tr, QStringLiteral("update ") + table +
                    QStringLiteral(" set DEVIR = :CARRIED where DEVIR is null and ") + rule);
        carriedRows.bind(QStringLiteral("CARRIED"), CarriedOver);
        carriedRows.exec();
        carried += static_cast<int>(carriedRows.rowsAffected());
        db::Query::run(tr,
                       QStringLiteral("update ") + table +
                           QStringLiteral(" set DEVIR = :ORDINARY where DEVIR is null"),
                       {{QStringLiteral("ORDINARY"), Ordinary}});
    }
    return carried;
}

QString carryOverRefusalMessage()
{
    return QStringLiteral("BU BORDRO DÖNEM DEVRİNDEN GELMİŞTİR, DEĞİŞTİRİLEMEZ VE SİLİNEMEZ.");
}

} // namespace carryover

} // namespace finance
