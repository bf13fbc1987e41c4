/*
 * Replaces a file by writing a full copy next to it and renaming that copy over it. stage() must
 * succeed before commit(): it leaves the finished temporary file in temp_ and the destination in
 * target_, and commit() uses both. replaceByCopy() runs the two in order on a local object, so a
 * failure in either leaves no temporary file behind.
 */
#include "updater/update/StagedCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace updater {

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

StagedCopy::StagedCopy() = default;
StagedCopy::~StagedCopy() = default;

bool StagedCopy::stage(const QString& source, const QString& target,
                       QFileDevice::Permissions permissions, QString* error)
{
    // An earlier staged copy is dropped first, and its file with it, so that commit() after a
    // failed stage() cannot put the old copy in place.
    temp_.reset();
    target_ = target;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 okunamadı (%2)").arg(native(source), in.errorString());
        return false;
    }
    // Created in the target's own folder because a rename cannot cross file systems. The X's are
    // replaced to make a unique name.
    auto temp = std::make_unique<QTemporaryFile>(
        QDir(QFileInfo(target).absolutePath())
            .filePath(QFileInfo(target).fileName() + QStringLiteral(".yeni-XXXXXX")));
    if (!temp->open()) {
        *error = QStringLiteral("%1 yazılamadı (%2)").arg(native(target), temp->errorString());
        return false;
    }
    QByteArray chunk;
    // read() returns nothing both at the end and on an error, so the check after the loop is what
    // keeps a half-read source from passing as complete.
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (temp->write(chunk) != chunk.size()) {
            *error = QStringLiteral("%1 yazılamadı (%2)").arg(native(target), temp->errorString());
            return false;
        }
    if (in.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1 okunamadı (%2)").arg(native(source), in.errorString());
        return false;
    }
    // The copy must be on the disk before its name replaces a working file.
    if (!temp->flush() || ::fsync(temp->handle()) != 0 || !temp->setPermissions(permissions)) {
        *error = QStringLiteral("%1 yazılamadı (%2)").arg(native(target), temp->errorString());
        return false;
    }
    // Handed over only when written, synced and given its final permissions; on the earlier
    // returns the local object removes its file.
    temp_ = std::move(temp);
    return true;
}

QString StagedCopy::stagedPath() const
{
    return temp_ ? temp_->fileName() : QString();
}

bool StagedCopy::commit(QString* error)
{
    if (!temp_) {
        *error = QStringLiteral("%1 için kopya hazır değil").arg(native(target_));
        return false;
    }
    if (std::rename(QFile::encodeName(temp_->fileName()).constData(),
                    QFile::encodeName(target_).constData()) != 0) {
        *error = QStringLiteral("%1 değiştirilemedi (%2)")
                     .arg(native(target_), QString::fromLocal8Bit(std::strerror(errno)));
        // The copy is kept after a failed rename, so commit() can be tried again.
        return false;
    }
    temp_->setAutoRemove(false);
    temp_.reset();
    return true;
}

bool replaceByCopy(const QString& source, const QString& target,
                   QFileDevice::Permissions permissions, QString* error)
{
    StagedCopy copy;
    return copy.stage(source, target, permissions, error) && copy.commit(error);
}

QFileDevice::Permissions databasePermissions()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

QFileDevice::Permissions programPermissions()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
           QFileDevice::ExeOther;
}

} // namespace updater
