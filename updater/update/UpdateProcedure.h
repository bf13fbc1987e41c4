#pragma once
// The update of one installation: install the shipped templates, bring the system database
// and every period database up to them, ensure ADMIN, repair stored data, refill the rights
// objects and replace the programs and the report template with the shipped copies.
//
// Every package file is checked first (PackageCheck.h): a damaged or wrong one stops the
// update before anything is replaced. The previous company template is kept as a backup.
//
// A database that cannot be opened, is in use by someone else, cannot be copied first or
// does not reach its template is listed and the others go on; the rights objects and the
// files are replaced only when every database came through.
#include <QString>
#include <QStringList>

namespace updater {

class StructureUpdate;
struct UpdateSink;
class UpdatePaths;

struct UpdateOutcome
{
    // Stopped before any database was touched (missing folder, old package, ...).
    bool stopped = false;
    QStringList failedDatabases; // with the reason
    QStringList failedFiles;
    bool rightsRefilled = false;
    bool filesReplaced = false;
    // The package's company template took the installed one's place (new periods are made
    // from it from now on), and where the one it replaced was kept ("" when there was none).
    bool companyTemplateReplaced = false;
    QString installedCompanyTemplate;
    QString previousCompanyTemplate;

    bool clean() const { return !stopped && failedDatabases.isEmpty() && failedFiles.isEmpty(); }
};

class UpdateProcedure
{
public:
    UpdateProcedure(StructureUpdate& structures, const UpdateSink& sink);

    // root: the installation folder the user chose; packageDir: the folder of the package
    // files. Shows its messages, the last one the outcome, through the sink.
    UpdateOutcome run(const QString& root, const QString& packageDir);

    static QString completedText() { return QStringLiteral("GÜNCELLEME İŞLEMLERİ TAMAMLANDI."); }
    // The closing message of a run that did not come through.
    static QString failedText(const UpdateOutcome& outcome);

private:
    class Run;
    StructureUpdate& structures_;
    const UpdateSink& sink_;
};

} // namespace updater
