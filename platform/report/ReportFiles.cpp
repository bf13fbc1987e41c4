#include "platform/report/ReportFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The entry of the folder with this name, the exact spelling first; empty when none.
QString entryIgnoringCase(const QString& folder, const QString& name, bool wantDir)
{
    const QFileInfo exact(QDir(folder).filePath(name));
    if (exact.exists() && exact.isDir() == wantDir)
        return exact.filePath();
    const QDir dir(folder);
    const QDir::Filters filter =
        (wantDir ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden;
    for (const QString& entry : dir.entryList(filter, QDir::Name))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

} // namespace

QString findReportTemplate(const QString& programFolder, const QString& name)
{
    QString relative = name.trimmed();
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    QString folder = relative.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : programFolder;
    const QString file = parts.takeLast();
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            folder = QFileInfo(folder).path();
            continue;
        }
        folder = entryIgnoringCase(folder, part, true);
        if (folder.isEmpty())
            return QString();
    }
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.compare(QLatin1String("fr3"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("frf"), Qt::CaseInsensitive) == 0) {
        const QString base = file.left(file.size() - suffix.size());
        const QString fr3 = entryIgnoringCase(folder, base + QStringLiteral("fr3"), false);
        if (!fr3.isEmpty())
            return fr3;
        return entryIgnoringCase(folder, base + QStringLiteral("frf"), false);
    }
    return entryIgnoringCase(folder, file, false);
}
