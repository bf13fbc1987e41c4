#pragma once
// A file put in place whole or not at all: the source is copied to a temporary file beside
// the target, and only a complete copy is renamed over it. Until then the target is as it
// was; a copy that is never committed is removed.
#include <QFileDevice>
#include <QString>
#include <memory>

class QTemporaryFile;

namespace updater {

class StagedCopy
{
public:
    StagedCopy();
    ~StagedCopy();
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    // Copies source beside target; false with *error when it cannot be read or written whole.
    bool stage(const QString& source, const QString& target, QFileDevice::Permissions permissions,
               QString* error);
    // The temporary copy, e.g. to look into it before it replaces the target.
    QString stagedPath() const;
    // Renames the copy over the target (replacing it). False with *error when it fails.
    bool commit(QString* error);

private:
    std::unique_ptr<QTemporaryFile> temp_;
    QString target_;
};

// stage() and commit() in one go.
bool replaceByCopy(const QString& source, const QString& target,
                   QFileDevice::Permissions permissions, QString* error);

// Owner read and write: a database file.
QFileDevice::Permissions databasePermissions();
// Owner read, write and execute, others read and execute: a program.
QFileDevice::Permissions programPermissions();

} // namespace updater
