#pragma once
// The running sessions as the session list shows them (the view KULDURUMU over PRGSTATUS),
// and the end of one of them by the administrator.
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace core {

struct SessionListRow
{
    QString KADI; // empty when the user no longer exists
    QString UNVAN;
    QString DONEM;
    int KREFNO = 0;
    int FREFNO = 0;
    int DREFNO = 0;
    int SESIONID = 0;
};

} // namespace core

namespace SessionList {

// Every session ordered by user name.
QList<core::SessionListRow> rows(db::Transaction& systemTr);

// True when the typed password (Turkish upper-cased here) is that of the user "ADMIN".
bool isAdminPassword(db::Transaction& systemTr, const QString& typed);

// Removes the session's PRGSTATUS row and commits retaining. The program of that session
// keeps running.
void end(db::Transaction& systemTr, const core::SessionListRow& row);

} // namespace SessionList
