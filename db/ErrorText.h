#pragma once
// The text a window shows after "KAYIT İŞLEMİNDE HATA :" and the like: the database's own
// message for a database error, else what the exception says. The message of an engine error
// is chosen here too (engineErrorText), by its status codes, when it is given to DbError.
#include "db/DbError.h"

#include <QString>
#include <QVector>
#include <exception>

namespace db {

QString errorText(const std::exception& e);

// What the engine's failures under many clerks and on a troubled disk say to the clerk, in
// Turkish, chosen by the engine's status codes (isc_arg_gds) and the operating system's error
// numbers behind an I/O failure (isc_arg_unix, isc_arg_win32: the two systems number their
// errors apart, so they come apart); never by the engine's words. The
// engine's own text follows as a detail ("\r(Ayrıntı: ...)") where it names a file or a
// constraint; another clerk's concurrent save is told without it. Empty for every other
// failure, whose engine text is shown as it is.
struct SystemErrors
{
    QVector<qint64> posix;   // errno values
    QVector<qint64> windows; // Windows error codes
};
// A foreign key names the record by the end of its constraint's name (_CARI, _STOK, _DEPO,
// _DOVIZ; the company template names its keys so) and the holding table by the engine's
// argument. A lost connection says the work was not saved.
QString engineErrorText(const QVector<qint64>& codes, const SystemErrors& system,
                        const QString& engineText, const ForeignKeyNames& foreignKey = {});
// The record a foreign key names, in capitals ("CARİ HESAP", "STOK KARTI", "DEPO", "DÖVİZ"),
// by the end of the constraint's name; "İLGİLİ KAYIT" when it tells none.
QString foreignKeyTargetText(const QString& constraint);
// Another clerk is saving the same record (an update conflict, a deadlock, a lock conflict).
QString concurrentSaveText();

} // namespace db
