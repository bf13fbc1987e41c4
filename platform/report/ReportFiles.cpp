/*
 * Finds a report template on disk when its name may differ in letter case from the one the program
 * gives. findReportTemplate resolves the folder first and then the file in it, both through
 * entryIgnoringCase, and gives an empty string as soon as a step fails. reportTemplatePath builds
 * on it and yields a path even when no file exists, so that one can be written there.
 */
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
    // Entries come sorted by name, so the choice between two that differ only in case does not
    // depend on the order the file system lists them in.
    for (const QString& entry : dir.entryList(filter, QDir::Name))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

// A template is named by its file alone: a name with a folder in it names no template.
bool isFileName(const QString& file)
{
    return !file.isEmpty() && !file.contains(QLatin1Char('/')) &&
           !file.contains(QLatin1Char('\\')) && file != QLatin1String(".") &&
           file != QLatin1String("..");
}

} // namespace

QString reportTemplateFolderName()
{
    return QStringLiteral("FRF");
}

QString reportTemplateShownPath(const QString& file)
{
    return QStringLiteral(".\\") + reportTemplateFolderName() + QLatin1Char('\\') + file;
}

QString findReportTemplate(const QString& programFolder, const QString& file)
{
    if (!isFileName(file))
        return QString();
    const QString folder = entryIgnoringCase(programFolder, reportTemplateFolderName(), true);
    if (folder.isEmpty())
        return QString();
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.compare(QLatin1String("fr3"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("frf"), Qt::CaseInsensitive) == 0) {
        // The dot stays in base: DepoHrk.FRF gives "DepoHrk.", which is tried as DepoHrk.fr3 and
        // then as DepoHrk.frf.
        const QString base = file.left(file.size() - suffix.size());
        const QString fr3 = entryIgnoringCase(folder, base + QStringLiteral("fr3"), false);
        if (!fr3.isEmpty())
            return fr3;
        return entryIgnoringCase(folder, base + QStringLiteral("frf"), false);
    }
    return entryIgnoringCase(folder, file, false);
}

QString reportTemplatePath(const QString& programFolder, const QString& file)
{
    const QString found = findReportTemplate(programFolder, file);
    if (!found.isEmpty())
        return found;
    // Keeping the spelling found avoids naming a second folder that differs only in case.
    QString folder = entryIgnoringCase(programFolder, reportTemplateFolderName(), true);
    if (folder.isEmpty())
        folder = QDir(programFolder).filePath(reportTemplateFolderName());
    return QDir::cleanPath(QDir(folder).filePath(file));
}
