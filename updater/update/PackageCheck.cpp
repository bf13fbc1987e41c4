#include "updater/update/PackageCheck.h"

#include "db/Database.h"
#include "db/DatabaseFacts.h"
#include "db/DbError.h"
#include "db/FullValidation.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/report/ReportTemplate.h"
#include "updater/update/DatabaseGuard.h"
#include "updater/update/ProgramFileCheck.h"
#include "updater/update/StagedCopy.h"
#include "updater/update/UpdatePaths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ibase.h>

namespace updater {

namespace {

// A program that prints its version takes well under a second; a busy machine gets more.
constexpr int kProgramStartLimitMs = 20000;

struct TemplateFacts
{
    int odsMajor = 0;
    int odsMinor = 0;
    bool hasUsers = false;  // PRGUSER: the system database's users
    bool hasStocks = false; // STOK: a company's stock cards
};

// The engine could not open or read the file for a reason of its own or of this machine (a
// lock, another process holding a file the engine needs, no access, the engine or its lock
// manager unavailable): that says nothing about the package's file.
bool notTheFilesFault(const db::DbError& e)
{
    for (const qint64 code :
         {isc_instance_conflict, isc_already_opened, isc_lock_conflict, isc_deadlock,
          isc_lock_timeout, isc_no_lock_mgr, isc_lockmanerr, isc_lock_dir_access, isc_unavailable,
          isc_login, isc_login_error, isc_psw_attach, isc_psw_db_error, isc_secdb_name,
          isc_sec_context, isc_att_shutdown, isc_io_open_err, isc_io_create_err, isc_io_access_err})
        if (e.hasCode(code))
            return true;
    return false;
}

// Opens the file and reads what tells its kind; throws DbError when it is no database.
TemplateFacts factsOf(const QString& path, const core::DbCredentials& credentials)
{
    db::Database db;
    db::Transaction tr(db);
    db.attach(updateConnection(path, credentials));
    TemplateFacts facts;
    const db::DatabaseFacts engineFacts = db::readDatabaseFacts(db); // asked of the engine, no MON$
    facts.odsMajor = engineFacts.odsMajor;
    facts.odsMinor = engineFacts.odsMinor;
    const auto relation = [&](const char* name) {
        return db::Query::scalar(tr,
                                 QStringLiteral("select count(*) from RDB$RELATIONS "
                                                "where RDB$RELATION_NAME = :N"),
                                 {{QStringLiteral("N"), QString::fromLatin1(name)}})
                   .toInt() > 0;
    };
    facts.hasUsers = relation("PRGUSER");
    facts.hasStocks = relation("STOK");
    tr.rollback();
    db.detach();
    return facts;
}

// What is wrong with a shipped template, or why it could not be checked.
struct TemplateProblem
{
    QString reason;
    bool fileAtFault = true;
};

// The shipped template checked on a copy of its own (opening a database writes to it): it must
// be a template of its kind that the engine's full validation finds sound.
std::optional<TemplateProblem> templateProblem(const QString& shipped, const QString& installed,
                                               bool systemTemplate,
                                               const core::DbCredentials& credentials)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("paket.gdb"));
    QString error;
    if (!dir.isValid() || !replaceByCopy(shipped, copy, databasePermissions(), &error))
        return TemplateProblem{QStringLiteral("okunamadı: %1").arg(error)};
    TemplateFacts facts;
    try {
        facts = factsOf(copy, credentials);
    } catch (const db::DbError& e) {
        if (notTheFilesFault(e))
            return TemplateProblem{
                QStringLiteral("veritabanı motoru dosyayı açamadı: %1").arg(e.message()), false};
        return TemplateProblem{QStringLiteral("veritabanı olarak açılamadı: %1").arg(e.message())};
    }
    if (systemTemplate && !facts.hasUsers)
        return TemplateProblem{QStringLiteral("sistem şablonu değil")};
    if (!systemTemplate && (!facts.hasStocks || facts.hasUsers))
        return TemplateProblem{QStringLiteral("firma şablonu değil")};
    // A file that opens may still be damaged where nothing has read it yet.
    try {
        if (const int errors =
                db::fullValidationErrors(copy, credentials.user, credentials.password);
            errors > 0)
            return TemplateProblem{
                QStringLiteral("veritabanı bozuk: tam doğrulamada %1 hata bulundu").arg(errors)};
    } catch (const db::DbError& e) {
        if (notTheFilesFault(e))
            return TemplateProblem{
                QStringLiteral("veritabanı motoru dosyayı doğrulayamadı: %1").arg(e.message()),
                false};
        // The engine stops at a page it cannot read at all.
        return TemplateProblem{
            QStringLiteral("veritabanı bozuk: tam doğrulama okunamayan bir sayfada durdu: %1")
                .arg(e.message())};
    }
    if (QFileInfo::exists(installed)) {
        const QString installedCopy = dir.filePath(QStringLiteral("kurulu.gdb"));
        if (!replaceByCopy(installed, installedCopy, databasePermissions(), &error))
            return std::nullopt; // nothing to compare with: the installed file is the update's
        try {
            const TemplateFacts current = factsOf(installedCopy, credentials);
            if (current.odsMajor != facts.odsMajor || current.odsMinor != facts.odsMinor)
                return TemplateProblem{
                    QStringLiteral("veritabanı sürümü %1.%2, kurulu şablonunki %3.%4")
                        .arg(facts.odsMajor)
                        .arg(facts.odsMinor)
                        .arg(current.odsMajor)
                        .arg(current.odsMinor)};
        } catch (const db::DbError&) {
            // A damaged installed template is what the update replaces.
        }
    }
    return std::nullopt;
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
    const auto problem = startProblem(trial.fileName(), programName, kProgramStartLimitMs);
    trial.remove();
    return problem;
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

std::optional<PackageProblem> checkPackage(const UpdatePaths& paths,
                                           const core::DbCredentials& credentials)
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
        if (!QFileInfo::exists(t.shipped))
            continue;
        if (const auto problem = templateProblem(t.shipped, t.installed, t.system, credentials))
            return PackageProblem{fileName(t.shipped), problem->reason, problem->fileAtFault};
    }
    for (const ShippedFile& file : UpdatePaths::shippedFiles()) {
        const QString path = paths.packageFile(file);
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
