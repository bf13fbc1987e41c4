/*
 * Opens and removes the periods of a company, keeping a database file and a DONEM row for each.
 * open derives the path, copies the template under a temporary name, links it to its final name
 * and then inserts the row. Removal takes two calls, dropDatabase and after it removeRow, and the
 * caller decides how to go on when the file was already gone. Both directions pass the code
 * through isValidPeriodCode before a file name is built from it.
 */
#include "admin/DonemStore.h"

#include "admin/SirketStore.h"
#include "core/DatabaseNames.h"
#include "core/ProgramFolder.h"
#include "core/StoredState.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace ravon {

namespace {

const QString kUpperLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÇĞİÖŞÜ");

QString firmFolder(int firmRefNo)
{
    return QStringLiteral("QK") + QString::number(firmRefNo);
}

// The template's bytes into the open temporary file.
void copyInto(const QString& templatePath, QFile& target)
{
    QFile source(templatePath);
    if (!source.exists())
        throw PeriodFileError(
            QStringLiteral("%1 bulunamadı").arg(QDir::toNativeSeparators(templatePath)));
    if (!source.open(QIODevice::ReadOnly))
        throw PeriodFileError(
            QStringLiteral("%1 açılamadı (%2)")
                .arg(QDir::toNativeSeparators(templatePath), source.errorString()));
    // Copied in chunks of 1 << 20 bytes (1 MiB), so the template is not held in memory whole. read
    // returns an empty array at the end and on an error alike, hence the check of source.error()
    // after the loop.
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty())
        if (target.write(chunk) != chunk.size())
            throw PeriodFileError(
                QStringLiteral("%1 yazılamadı (%2)")
                    .arg(QDir::toNativeSeparators(target.fileName()), target.errorString()));
    if (source.error() != QFileDevice::NoError)
        throw PeriodFileError(
            QStringLiteral("%1 okunamadı (%2)")
                .arg(QDir::toNativeSeparators(templatePath), source.errorString()));
    // flush hands Qt's buffer to the system, then fsync waits for the disk. The final name is
    // linked after both succeed, so it does not come to stand for a half-written file.
    if (!target.flush() || ::fsync(target.handle()) != 0)
        throw PeriodFileError(
            QStringLiteral("%1 yazılamadı (%2)")
                .arg(QDir::toNativeSeparators(target.fileName()), target.errorString()));
}

// Makes the period file: a full copy under a temporary name, then a second name in place.
// link() refuses an existing name, so nothing is ever overwritten.
void makePeriodFile(const QString& templatePath, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw PeriodFileError(
            QStringLiteral("%1 dizini bulunamadı").arg(QDir::toNativeSeparators(folder)));
    // Created in the target folder because a hard link cannot cross file systems. Opening it
    // replaces XXXXXX with a unique suffix.
    QTemporaryFile temp(
        QDir(folder).filePath(QFileInfo(path).fileName() + QStringLiteral(".yeni-XXXXXX")));
    if (!temp.open())
        throw PeriodFileError(QStringLiteral("%1 dizinine yazılamadı (%2)")
                                  .arg(QDir::toNativeSeparators(folder), temp.errorString()));
    copyInto(templatePath, temp);
    // temp must stay in scope until link returns, since its destructor removes the temporary name;
    // the data lives on under the second one.
    if (::link(QFile::encodeName(temp.fileName()).constData(),
               QFile::encodeName(path).constData()) != 0) {
        // Saved at once, because building the message could change errno.
        const int error = errno;
        throw PeriodFileError(
            error == EEXIST ? QStringLiteral("%1 zaten var").arg(QDir::toNativeSeparators(path))
                            : QStringLiteral("%1 oluşturulamadı (%2)")
                                  .arg(QDir::toNativeSeparators(path),
                                       QString::fromLocal8Bit(std::strerror(error))));
    }
    // The temporary name goes with `temp`; the file stays under its own name.
}

} // namespace

bool isValidPeriodCode(const QString& code)
{
    // "23A" passes. "2a" fails because the lookup is case-sensitive, and "../" fails because dots
    // and slashes are not listed, which keeps the code usable as a plain file name.
    if (code.isEmpty() || code.size() > 4)
        return false;
    for (const QChar c : code)
        if (!(c >= u'0' && c <= u'9') && !kUpperLetters.contains(c))
            return false;
    return true;
}

QString companyTemplatePath()
{
    return core::programPath(QStringLiteral("CFG/SABLON.GDB"));
}

QString periodDatabasePath(const core::LinkCfgRecord& cfg, int firmRefNo, const QString& code)
{
    if (!isValidPeriodCode(code) || cfg.DataFolder.trimmed().isEmpty())
        return QString();
    // The copy forces 'Y', the type dropDatabase treats as local, so the name comes out as a path
    // on this machine whatever cfg says.
    core::LinkCfgRecord local = cfg;
    local.ConnType = 'Y';
    const QString path = core::companyDatabaseName(local, firmFolder(firmRefNo), code);
    const QString folder =
        QDir::cleanPath(QFileInfo(companyFolderPath(cfg, firmRefNo)).absoluteFilePath());
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Both paths are cleaned first, so ".." parts are resolved before the comparison. The added
    // slash keeps folder QK1 from matching QK12, and the second test refuses a file in a
    // subfolder.
    if (!clean.startsWith(folder + QLatin1Char('/')) || QFileInfo(clean).absolutePath() != folder)
        return QString();
    return path;
}

QList<DonemRow> DonemStore::periodsOf(int firmRefNo) const
{
    QList<DonemRow> result;
    const auto rows = db::Query::rows(tr_,
                                      QStringLiteral("select REFNO, FIRMAREFNO, DONEM from DONEM "
                                                     "where FIRMAREFNO = :REFNO order by DONEM"),
                                      {{QStringLiteral("REFNO"), firmRefNo}});
    for (const QVariantMap& r : rows)
        result << DonemRow{r.value(QStringLiteral("REFNO")).toInt(),
                           r.value(QStringLiteral("FIRMAREFNO")).toInt(),
                           r.value(QStringLiteral("DONEM")).toString()};
    return result;
}

bool DonemStore::hasPeriod(int firmRefNo, const QString& code) const
{
    return !db::Query::scalar(
                tr_,
                QStringLiteral("select first 1 REFNO from DONEM "
                               "where FIRMAREFNO = :FIRMA and DONEM = :DONEM"),
                {{QStringLiteral("FIRMA"), firmRefNo}, {QStringLiteral("DONEM"), code}})
                .isNull();
}

QString periodExistsMessage()
{
    return QStringLiteral("BU DÖNEM ZATEN MEVCUT");
}

DonemRow DonemStore::open(const core::LinkCfgRecord& cfg, int firmRefNo, const QString& code,
                          const QString& templatePath) const
{
    const QString path = periodDatabasePath(cfg, firmRefNo, code);
    if (path.isEmpty())
        throw PeriodFileError(QStringLiteral("Dönem kodu veya veri dizini geçersiz"));
    // A second row of one code would be a second period under the same name.
    if (QFileInfo::exists(path) || hasPeriod(firmRefNo, code))
        throw core::RefusalError(periodExistsMessage(), QStringLiteral("DİKKAT"));
    // Kept outside the try: if the name was taken meanwhile this throws, and the handler below
    // must not remove a file that this call did not make.
    makePeriodFile(templatePath, path);
    try {
        db::TransactionScope scope(tr_);
        DonemRow row{static_cast<int>(db::nextKey(tr_, QStringLiteral("DONEM"))), firmRefNo, code};
        db::Query::run(tr_,
                       QStringLiteral("insert into DONEM (REFNO, FIRMAREFNO, DONEM) "
                                      "values (:REFNO, :FIRMAREFNO, :DONEM)"),
                       {{QStringLiteral("REFNO"), row.REFNO},
                        {QStringLiteral("FIRMAREFNO"), row.FIRMAREFNO},
                        {QStringLiteral("DONEM"), row.DONEM}});
        scope.commit();
        return row;
    } catch (...) {
        // Nobody has opened the new file yet: it was made by this save alone.
        QFile::remove(path);
        throw;
    }
}

DonemStore::DropResult DonemStore::dropDatabase(const core::LinkCfgRecord& cfg, int firmRefNo,
                                                const QString& code)
{
    if (!isValidPeriodCode(code))
        throw db::DbError(QStringLiteral("Dönem kodu geçersiz: %1").arg(code));
    // The file is looked for just with type 'Y'; with another type the attach below has to find
    // the database.
    if (cfg.ConnType == 'Y') {
        const QString path = periodDatabasePath(cfg, firmRefNo, code);
        if (path.isEmpty())
            throw db::DbError(QStringLiteral("Veri dizini geçersiz"));
        if (!QFileInfo::exists(path))
            return DropResult::FileMissing;
    }
    db::Database db;
    // The name is built from cfg as given, not from the local form that served the file check.
    core::attachByRule(db, cfg, core::companyDatabaseName(cfg, firmFolder(firmRefNo), code));
    try {
        db.drop();
    } catch (...) {
        // This detach is a clean-up attempt: a DbError from it is swallowed so that the caller
        // gets the reason why drop failed.
        try {
            db.detach();
        } catch (const db::DbError&) {
        }
        throw;
    }
    return DropResult::Dropped;
}

void DonemStore::removeRow(int refNo) const
{
    // One scope covers both deletes, so the rights and the row go together. The rights go first,
    // because their delete finds company and code through the DONEM row that the second statement
    // removes.
    db::TransactionScope scope(tr_);
    // The period's grants name it by its code: left behind they would come back unseen with
    // the next period opened under that code.
    db::Query::run(tr_,
                   QStringLiteral("delete from FRMHAKLAR H where exists (select 1 from DONEM D "
                                  "where D.REFNO = :REFNO and D.FIRMAREFNO = H.FREFNO and "
                                  "D.DONEM = H.DONEM)"),
                   {{QStringLiteral("REFNO"), refNo}});
    core::writeOneRow(tr_, QStringLiteral("delete from DONEM where REFNO = :REFNO"),
                      {{QStringLiteral("REFNO"), refNo}}, QStringLiteral("Dönem"));
    scope.commit();
}

} // namespace ravon
