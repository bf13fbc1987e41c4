#include "platform/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString SingleInstance::lockPathFor(const QString& name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString& lockPath)
    : lock_(std::make_unique<QLockFile>(lockPath))
{
    // A copy that runs for days must never be taken for stale: only a dead owner is.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    return lock_->tryLock(0);
}

bool SingleInstance::held() const
{
    return lock_->isLocked();
}

} // namespace platform
