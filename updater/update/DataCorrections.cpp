/*
 * Runs two independent repairs as single SQL statements on the caller's transaction; each touches
 * only rows that still need the change, so the counts returned are of rows really altered.
 */
#include "updater/update/DataCorrections.h"

#include "db/Query.h"

namespace updater {

ExpenseDebitFix correctExpenseDebits(db::Transaction& tr)
{
    ExpenseDebitFix fix;
    // A debit whose GIDREFNO is NULL is listed too, since no REFNO equals NULL.
    const auto orphans =
        db::Query::rows(tr, QStringLiteral("select b.REFNO from GIDBORC b "
                                           "where not exists (select 1 from GIDERKALEM k "
                                           "where k.REFNO = b.GIDREFNO) "
                                           "order by b.REFNO"));
    for (const QVariantMap& row : orphans)
        fix.orphanRefNos.append(row.value(QStringLiteral("REFNO")).toInt());

    // The exists clause keeps orphans out: their subselect would give NULL and wipe the group they
    // hold. "is distinct from" also catches a NULL on one side only.
    db::Query update(
        tr, QStringLiteral("update GIDBORC b set b.GRUPREFNO = "
                           "(select k.GREFNO from GIDERKALEM k where k.REFNO = b.GIDREFNO) "
                           "where exists (select 1 from GIDERKALEM k "
                           "where k.REFNO = b.GIDREFNO "
                           "and k.GREFNO is distinct from b.GRUPREFNO)"));
    update.exec();
    fix.corrected = static_cast<int>(update.rowsAffected());
    return fix;
}

int correctOrderTypes(db::Transaction& tr)
{
    db::Query update(tr, QStringLiteral("update SIPARIS set TIP = 0 where TIP is null"));
    update.exec();
    return static_cast<int>(update.rowsAffected());
}

} // namespace updater
