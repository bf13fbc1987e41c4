/*
 * Swaps program files one at a time and remembers each swap so that it can be undone later.
 * replace() copies the target to its .bak name, copies the source over the target and records the
 * pair; putBack() walks those records, newest first, and then forgets them. Both directions go
 * through replaceByCopy().
 */
#include "updater/update/ProgramReplacement.h"

#include "updater/update/StagedCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace updater {

QString ProgramReplacement::previousOf(const QString& target)
{
    return target + QStringLiteral(".bak");
}

bool ProgramReplacement::replace(const QString& source, const QString& target, QString* error)
{
    const bool hadPrevious = QFileInfo::exists(target);
    if (hadPrevious && !replaceByCopy(target, previousOf(target), programPermissions(), error))
        return false;
    if (!replaceByCopy(source, target, programPermissions(), error))
        return false;
    // Recorded only once both copies succeeded: a failed call has not changed the target, so
    // putBack() has nothing to undo for it.
    replaced_.push_back({target, hadPrevious});
    return true;
}

QStringList ProgramReplacement::putBack()
{
    QStringList lines;
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
        const QString shown = QDir::toNativeSeparators(it->target);
        QString error;
        const bool done = it->hadPrevious ? replaceByCopy(previousOf(it->target), it->target,
                                                          programPermissions(), &error)
                                          : QFile::remove(it->target);
        if (done)
            lines << QStringLiteral("Önceki Program Geri Konuldu : %1").arg(shown);
        else
            lines << QStringLiteral("HATA : %1 : önceki program geri konulamadı %2")
                         .arg(shown, error);
    }
    replaced_.clear();
    return lines;
}

} // namespace updater
