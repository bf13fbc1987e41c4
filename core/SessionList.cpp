/*
 * Reads the running sessions, checks a typed administrator password and removes one session's row,
 * all in the system transaction the caller passes. A row from rows() carries the id and user
 * number by which end() finds the stored row.
 */
#include "core/SessionList.h"

#include "core/PasswordHash.h"
#include "core/SessionRow.h"
#include "core/TurkishText.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace SessionList {

QList<core::SessionListRow> rows(db::Transaction& systemTr)
{
    QList<core::SessionListRow> list;
    for (const QVariantMap& r :
         db::Query::rows(systemTr, QStringLiteral("select * from KULDURUMU order by KADI"))) {
        core::SessionListRow row;
        row.KADI = r.value(QStringLiteral("KADI")).toString();
        row.UNVAN = r.value(QStringLiteral("UNVAN")).toString();
        row.DONEM = r.value(QStringLiteral("DONEM")).toString();
        row.KREFNO = r.value(QStringLiteral("KREFNO")).toInt();
        row.FREFNO = r.value(QStringLiteral("FREFNO")).toInt();
        row.DREFNO = r.value(QStringLiteral("DREFNO")).toInt();
        // The view spells this column with one S after the E; the table PRGSTATUS has SESSIONID.
        row.SESIONID = r.value(QStringLiteral("SESIONID")).toInt();
        list << row;
    }
    return list;
}

bool isAdminPassword(db::Transaction& systemTr, const QString& typed)
{
    const QVariant stored =
        db::Query::scalar(systemTr, QStringLiteral("select PS from PRGUSER where KADI = 'ADMIN'"));
    // The typed text is upper-cased and cut to MaxLength before the comparison, and each result
    // other than No counts as a match.
    return PasswordHash::verify(stored.toString(),
                                core::TrUpperCase(typed).left(PasswordHash::MaxLength)) !=
           PasswordHash::Match::No;
}

void end(db::Transaction& systemTr, const core::SessionListRow& row)
{
    db::TransactionScope scope(systemTr);
    // By id and user, as the program of the session deletes its own row.
    core::deleteSessionRow(systemTr, row.SESIONID, row.KREFNO);
    // Reached only when the delete did not throw.
    scope.commit();
}

} // namespace SessionList
