#include "updater/update/PackageCheck.h"

#include "platform/report/ReportTemplate.h"
#include "updater/update/ProgramFileCheck.h"
#include "updater/update/StagedCopy.h"
#include "updater/update/TemplateCheck.h"
#include "updater/update/UpdatePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace updater {

namespace {

// A program that prints its version takes well under a second of its own time: one that spends
// twenty without a byte of answer, or waits a minute doing nothing, has hung.
constexpr ProgressLimits kProgramStart{20000, 60000, 200};

// The shipped template checked on a copy of its own (opening a database writes to it) by the
// helper program: a crash of the engine over a damaged file ends that process, not this one.
// The copies go with the folder whatever the outcome.
std::optional<TemplateProblem> templateProblem(const QString& shipped, const QString& installed,
                                               bool systemTemplate, const QString& root)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("paket.gdb"));
    QString error;
    if (!dir.isValid() || !replaceByCopy(shipped, copy, databasePermissions(), &error))
        return TemplateProblem{QStringLiteral("okunamadı: %1").arg(error)};
    QString installedCopy;
    if (QFileInfo::exists(installed)) {
        installedCopy = dir.filePath(QStringLiteral("kurulu.gdb"));
        // Nothing to compare with when it cannot be copied: the installed file is the update's.
        if (!replaceByCopy(installed, installedCopy, databasePermissions(), &error))
            installedCopy.clear();
    }
    // The whole reading of a template takes about a second of the helper's own processor time,
    // many more seconds on a busy machine; an engine caught in a damaged page (a page inventory
    // scrambled sends the validation round without end) spends its time in one step, and is
    // ended by that, never by the time the check has taken.
    std::optional<TemplateProblem> problem =
        checkTemplateApart(templateCheckProgram(root), copy, installedCopy, systemTemplate, root);
    // The engine names the file it read: the clerk knows the package's, not the copy.
    if (problem)
        for (const QString& path : {copy, QDir::toNativeSeparators(copy)})
            problem->reason.replace(path, QFileInfo(shipped).fileName());
    return problem;
}

// A program is looked into whole, then started from a copy beside the one it would replace
// (where it finds what the installed one finds) and must answer as the package's program of
// its name; the copy goes again whatever the outcome.
std::optional<QString> programProblem(const QString& path, const QString& installed,
                                      const QString& programName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("okunamadı: %1").arg(file.errorString());
    const QByteArray bytes = file.readAll();
    if (const auto problem = elfProblem(bytes))
        return problem;
    QFile trial(installed + QStringLiteral(".deneme"));
    const bool written = trial.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         trial.write(bytes) == bytes.size() && trial.flush();
    trial.close();
    if (!written || !trial.setPermissions(programPermissions())) {
        const QString error = trial.errorString();
        trial.remove();
        return QStringLiteral("denenemedi: %1").arg(error);
    }
    const auto problem = startProblem(trial.fileName(), programName, kProgramStart);
    trial.remove();
    return problem;
}

// A link to nothing is a file the package meant to ship and lost, not a file it leaves out.
std::optional<QString> danglingLink(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("var olmayan bir dosyayı gösteren bir bağlantı");
    return std::nullopt;
}

std::optional<QString> reportProblem(const QString& path)
{
    ReportTemplate report;
    QString error;
    if (!report.load(path, &error))
        return QStringLiteral("rapor şablonu olarak okunamadı: %1").arg(error);
    return std::nullopt;
}

} // namespace

std::optional<PackageProblem> checkPackage(const UpdatePaths& paths)
{
    const auto fileName = [](const QString& path) { return QFileInfo(path).fileName(); };
    const struct
    {
        QString shipped;
        QString installed;
        bool system;
    } templates[] = {
        {paths.shippedSystemTemplate(), paths.installedSystemTemplate(), true},
        {paths.shippedCompanyTemplate(), paths.installedCompanyTemplate(), false},
    };
    for (const auto& t : templates) {
        if (const auto problem = danglingLink(t.shipped))
            return PackageProblem{fileName(t.shipped), *problem};
        if (!QFileInfo::exists(t.shipped))
            continue;
        if (const auto problem = templateProblem(t.shipped, t.installed, t.system, paths.root()))
            return PackageProblem{fileName(t.shipped), problem->reason, problem->fileAtFault};
    }
    for (const ShippedFile& file : UpdatePaths::shippedFiles()) {
        const QString path = paths.packageFile(file);
        if (const auto problem = danglingLink(path))
            return PackageProblem{file.packageName, *problem};
        if (!QFileInfo::exists(path))
            continue;
        const auto problem = file.reportTemplate
                                 ? reportProblem(path)
                                 : programProblem(path, paths.installedFile(file), file.targetName);
        if (problem)
            return PackageProblem{file.packageName, *problem};
    }
    return std::nullopt;
}

} // namespace updater
