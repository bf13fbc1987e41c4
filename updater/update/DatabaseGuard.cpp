/*
 * Supplies the steps around opening a database for an update: the connection parameters, the
 * wording of a failed opening, the count of other users connected, and a time-stamped copy of the
 * file. The functions share no state, so their order is the caller's to keep.
 */
#include "updater/update/DatabaseGuard.h"

#include "core/Clock.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "updater/update/StagedCopy.h"

#include <QFileInfo>
#include <ibase.h>

namespace updater {

db::ConnectParams updateConnection(const QString& path, const core::DbCredentials& credentials)
{
    db::ConnectParams params;
    params.database = path;
    params.user = credentials.user;
    params.password = credentials.password;
    params.charset = QStringLiteral("WIN1254");
    return params;
}

QString openFailureText(const db::DbError& e)
{
    // The engine instance of a server (Super server) keeps the file to itself.
    const bool heldByAServer = e.hasCode(isc_already_opened) || e.hasCode(isc_instance_conflict) ||
                               e.hasCode(isc_file_in_use);
    const QString finding =
        heldByAServer ? QStringLiteral("veritabanını bu bilgisayarda çalışan bir veritabanı "
                                       "sunucusu açık tutuyor; sunucu durdurulmadan güncellenemez")
                      : QStringLiteral("açılamadı");
    // simplified() folds the engine's message of several lines into one.
    return QStringLiteral("%1; veritabanı motorunun iletisi: %2")
        .arg(finding, e.message().simplified());
}

int otherAttachments(db::Transaction& tr)
{
    // The monitoring tables keep one snapshot per transaction, so asking again in the same
    // transaction gives the same count; a fresh look needs a new one.
    return db::Query::scalar(tr, QStringLiteral("select count(*) from MON$ATTACHMENTS "
                                                "where MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                                "and MON$SYSTEM_FLAG = 0"))
        .toInt();
}

QString makeBackupCopy(const QString& databasePath, QString* error)
{
    const QString base = databasePath + QLatin1Char('.') +
                         core::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = base + QStringLiteral(".yedek");
    // The stamp goes down to the second, so a second copy within that second ends in "-2.yedek",
    // the next in "-3.yedek".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("-%1.yedek").arg(n);
    // The empty path is the only sign of failure in the return value; the reason is left in
    // *error.
    if (!replaceByCopy(databasePath, path, databasePermissions(), error))
        return QString();
    return path;
}

} // namespace updater
