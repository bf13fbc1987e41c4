#include "core/SessionList.h"

#include "core/PasswordHash.h"
#include "core/SessionRow.h"
#include "core/TurkishText.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace SessionList {

QList<SessionListRow> rows(Transaction& systemTr)
{
    QList<SessionListRow> list;
    for (const QVariantMap& r :
         Query::rows(systemTr, QStringLiteral("select * from KULDURUMU order by KADI"))) {
        SessionListRow row;
        row.KADI = r.value(QStringLiteral("KADI")).toString();
        row.UNVAN = r.value(QStringLiteral("UNVAN")).toString();
        row.DONEM = r.value(QStringLiteral("DONEM")).toString();
        row.KREFNO = r.value(QStringLiteral("KREFNO")).toInt();
        row.FREFNO = r.value(QStringLiteral("FREFNO")).toInt();
        row.DREFNO = r.value(QStringLiteral("DREFNO")).toInt();
        row.SESIONID = r.value(QStringLiteral("SESIONID")).toInt();
        list << row;
    }
    return list;
}

bool isAdminPassword(Transaction& systemTr, const QString& typed)
{
    const QVariant stored =
        Query::scalar(systemTr, QStringLiteral("select PS from PRGUSER where KADI = 'ADMIN'"));
    return PasswordHash::verify(stored.toString(),
                                TrUpperCase(typed).left(PasswordHash::MaxLength)) !=
           PasswordHash::Match::No;
}

void end(Transaction& systemTr, const SessionListRow& row)
{
    TransactionScope scope(systemTr);
    // By id and user, as the program of the session deletes its own row.
    core::deleteSessionRow(systemTr, row.SESIONID, row.KREFNO);
    scope.commit();
}

} // namespace SessionList
