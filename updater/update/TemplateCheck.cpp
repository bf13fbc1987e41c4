#include "updater/update/TemplateCheck.h"

#include "db/Database.h"
#include "db/DatabaseFacts.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/FullValidation.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "updater/comparer/connection/DBCConnectionFb.h"
#include "updater/comparer/engine/DBStructure.h"
#include "updater/comparer/engine/IBDBExtract.h"
#include "updater/update/ChildProgress.h"
#include "updater/update/DatabaseGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTextStream>
#include <ibase.h>
#include <limits>

namespace updater {

namespace {

// The words of the process's one line: a sound file, or a problem and whose it is.
const QString kSound = QStringLiteral("SAGLAM");
const QString kProblem = QStringLiteral("SORUN");

// The engine's words come after ours, as the detail of what we found.
QString withEngineText(const QString& finding, const QString& engineText)
{
    const QString detail = engineText.simplified();
    if (detail.isEmpty())
        return finding;
    return QStringLiteral("%1; veritabanı motorunun iletisi: %2").arg(finding, detail);
}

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

TemplateProblem openProblem(const db::DbError& e)
{
    if (e.hasCode(isc_shutdown) || e.hasCode(isc_shutinprog))
        return {withEngineText(QStringLiteral("veritabanı kapatılmış (shutdown) durumda, yeni "
                                              "dönemler ondan açılamaz"),
                               e.message())};
    if (notTheFilesFault(e))
        return {withEngineText(QStringLiteral("veritabanı motoru dosyayı açamadı"), e.message()),
                false};
    return {withEngineText(QStringLiteral("veritabanı olarak açılamadı"), e.message())};
}

QString quotedName(const QString& name)
{
    QString quoted = name.trimmed();
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

struct Facts
{
    int odsMajor = 0;
    int odsMinor = 0;
};

// Opens the copy and reads its kind and state; the problem when it is not a template of its
// kind that new periods can be written from.
std::optional<TemplateProblem> kindProblem(const QString& path, bool systemTemplate,
                                           const core::DbCredentials& credentials, Facts* facts)
{
    db::Database db;
    // Reads only: a read-only database starts no other transaction.
    db::Transaction tr(db, db::Transaction::Isolation::Snapshot);
    try {
        db.attach(updateConnection(path, credentials));
        const db::DatabaseFacts engineFacts = db::readDatabaseFacts(db);
        facts->odsMajor = engineFacts.odsMajor;
        facts->odsMinor = engineFacts.odsMinor;
        if (engineFacts.readOnly != 0)
            return TemplateProblem{
                QStringLiteral("veritabanı salt okunur durumda, ondan açılan dönemlere yazılamaz")};
        // 1 multi-user, 2 single-user, 3 full shutdown: its owner may still open it here.
        const int shutdown =
            db::Query::scalar(tr, QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"))
                .toInt();
        if (shutdown != 0)
            return TemplateProblem{QStringLiteral("veritabanı kapatılmış (shutdown) durumda, "
                                                  "yeni dönemler ondan açılamaz")};
        const auto relation = [&](const char* name) {
            return db::Query::scalar(tr,
                                     QStringLiteral("select count(*) from RDB$RELATIONS "
                                                    "where RDB$RELATION_NAME = :N"),
                                     {{QStringLiteral("N"), QString::fromLatin1(name)}})
                       .toInt() > 0;
        };
        const bool hasUsers = relation("PRGUSER"); // the system database's users
        const bool hasStocks = relation("STOK");   // a company's stock cards
        tr.rollback();
        db.detach();
        if (systemTemplate && !hasUsers)
            return TemplateProblem{QStringLiteral("sistem şablonu değil")};
        if (!systemTemplate && (!hasStocks || hasUsers))
            return TemplateProblem{QStringLiteral("firma şablonu değil")};
        return std::nullopt;
    } catch (const db::DbError& e) {
        return openProblem(e);
    }
}

std::optional<TemplateProblem> validationProblem(const QString& path,
                                                 const core::DbCredentials& credentials)
{
    try {
        const db::ValidationFindings found =
            db::fullValidation(path, credentials.user, credentials.password);
        if (found.errors > 0 || found.warnings > 0)
            return TemplateProblem{
                QStringLiteral("veritabanı bozuk: tam doğrulamada %1 hata, %2 uyarı bulundu")
                    .arg(found.errors)
                    .arg(found.warnings)};
        return std::nullopt;
    } catch (const db::DbError& e) {
        if (notTheFilesFault(e))
            return TemplateProblem{
                withEngineText(QStringLiteral("veritabanı motoru dosyayı doğrulayamadı"),
                               e.message()),
                false};
        // The engine stops at a page it cannot read at all.
        return TemplateProblem{withEngineText(
            QStringLiteral("veritabanı bozuk: tam doğrulama okunamayan bir sayfada durdu"),
            e.message())};
    }
}

// The structure as the comparer reads it when it brings a database up to the template.
std::optional<TemplateProblem> structureProblem(const QString& path,
                                                const core::DbCredentials& credentials)
{
    using namespace comparer;
    QStringList errors;
    TDBCConnectionFb connection;
    connection.ConnectionOptions.DatabaseName = path;
    connection.ConnectionOptions.UserName = credentials.user;
    connection.ConnectionOptions.Password = credentials.password;
    TDBStructure structure;
    TIBDBExtract extract;
    const auto collect = [&errors](TComponent*, const QString& text) { errors << text; };
    extract.SetDBCConnection(&connection);
    extract.SetDBStructure(&structure);
    extract.ShowFullLog = false;
    extract.OnErrorMessage = collect;
    connection.OnErrorMessage = collect;
    bool extracted = false;
    try {
        extracted = extract.ExtractDatabase();
    } catch (const std::exception& e) {
        errors << db::errorText(e);
    }
    if (extracted && errors.isEmpty())
        return std::nullopt;
    return TemplateProblem{withEngineText(QStringLiteral("şablonun yapısı okunamadı"),
                                          errors.isEmpty() ? QString() : errors.first())};
}

// Every row of every stored table, each value read (blobs whole), as a backup reads them.
std::optional<TemplateProblem> rowsProblem(db::Transaction& tr)
{
    // 0: a stored table; views, external, virtual (MON$, SEC$) and temporary tables hold none.
    const auto tables = db::Query::rows(
        tr, QStringLiteral("select RDB$RELATION_NAME as N from RDB$RELATIONS "
                           "where RDB$VIEW_BLR is null and RDB$EXTERNAL_FILE is null "
                           "and coalesce(RDB$RELATION_TYPE, 0) = 0 order by RDB$RELATION_ID"));
    for (const QVariantMap& row : tables) {
        const QString table = row.value(QStringLiteral("N")).toString().trimmed();
        try {
            db::Query q(tr, QStringLiteral("select * from ") + quotedName(table));
            q.exec();
            while (q.next())
                for (int i = 0; i < q.columnCount(); ++i)
                    (void)q.value(i);
        } catch (const db::DbError& e) {
            return TemplateProblem{withEngineText(
                QStringLiteral("veritabanı bozuk: %1 tablosu okunamadı").arg(table), e.message())};
        }
    }
    return std::nullopt;
}

// Every active index read in its own order, as a lookup through it reads it (its table's index
// root and descriptors, then its pages): a backup finds a trigger's messages, and a new period
// its keys, through indices that neither a table's rows nor the structure's reading use.
std::optional<TemplateProblem> indexProblem(db::Transaction& tr)
{
    const auto segments = db::Query::rows(
        tr, QStringLiteral("select i.RDB$RELATION_NAME as T, i.RDB$INDEX_NAME as I, "
                           "coalesce(i.RDB$INDEX_TYPE, 0) as D, s.RDB$FIELD_NAME as C "
                           "from RDB$INDICES i join RDB$INDEX_SEGMENTS s "
                           "on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                           "where coalesce(i.RDB$INDEX_INACTIVE, 0) = 0 "
                           "and i.RDB$EXPRESSION_BLR is null "
                           "order by i.RDB$RELATION_NAME, i.RDB$INDEX_NAME, "
                           "s.RDB$FIELD_POSITION"));
    QList<std::pair<QString, QString>> indices; // table, index
    QHash<QString, QStringList> orders;         // index -> its ORDER BY terms
    for (const QVariantMap& row : segments) {
        const QString table = row.value(QStringLiteral("T")).toString().trimmed();
        const QString index = row.value(QStringLiteral("I")).toString().trimmed();
        if (!orders.contains(index))
            indices.append({table, index});
        orders[index] << quotedName(row.value(QStringLiteral("C")).toString()) +
                             (row.value(QStringLiteral("D")).toInt() == 1 ? QStringLiteral(" desc")
                                                                          : QString());
    }
    for (const auto& [table, index] : indices) {
        try {
            db::Query::scalar(tr, QStringLiteral("select first 1 1 from %1 plan (%1 order %2) "
                                                 "order by %3")
                                      .arg(quotedName(table), quotedName(index),
                                           orders.value(index).join(QStringLiteral(", "))));
        } catch (const db::DbError& e) {
            return TemplateProblem{
                withEngineText(QStringLiteral("veritabanı bozuk: %1 tablosunun %2 dizini okunamadı")
                                   .arg(table, index),
                               e.message())};
        }
    }
    return std::nullopt;
}

// The largest value a whole-number column of the type holds; 0 for another type.
qint64 largestKey(int fieldType, int scale)
{
    if (scale != 0)
        return 0;
    switch (fieldType) {
    case 7:
        return std::numeric_limits<qint16>::max();
    case 8:
        return std::numeric_limits<qint32>::max();
    case 16:
        return std::numeric_limits<qint64>::max();
    default:
        return 0;
    }
}

// A generator feeds the key of the table it is named after ("<TABLE>_REFGEN") and of the
// tables whose triggers draw from it: a value outside what that key holds would make every
// new row of a period made from the template fail, or start its keys anywhere.
std::optional<TemplateProblem> generatorProblem(db::Transaction& tr)
{
    const auto generators = db::Query::rows(
        tr, QStringLiteral("select RDB$GENERATOR_NAME as G from RDB$GENERATORS "
                           "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by RDB$GENERATOR_NAME"));
    const QString keyColumns = QStringLiteral(
        "select r.RDB$RELATION_NAME as T, s.RDB$FIELD_NAME as C, f.RDB$FIELD_TYPE as K, "
        "coalesce(f.RDB$FIELD_SCALE, 0) as S "
        "from RDB$RELATION_CONSTRAINTS r "
        "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = r.RDB$INDEX_NAME "
        "join RDB$RELATION_FIELDS rf on rf.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
        "and rf.RDB$FIELD_NAME = s.RDB$FIELD_NAME "
        "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where r.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and (r.RDB$RELATION_NAME = :NAMED "
        "or r.RDB$RELATION_NAME in (select t.RDB$RELATION_NAME from RDB$DEPENDENCIES d "
        "join RDB$TRIGGERS t on t.RDB$TRIGGER_NAME = d.RDB$DEPENDENT_NAME "
        "where d.RDB$DEPENDED_ON_NAME = :G and d.RDB$DEPENDED_ON_TYPE = 14 "
        "and d.RDB$DEPENDENT_TYPE = 2)) "
        "and (select count(*) from RDB$INDEX_SEGMENTS x "
        "where x.RDB$INDEX_NAME = r.RDB$INDEX_NAME) = 1");
    for (const QVariantMap& g : generators) {
        const QString name = g.value(QStringLiteral("G")).toString().trimmed();
        const qint64 value =
            db::Query::scalar(
                tr, QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(quotedName(name)))
                .toLongLong();
        const QString suffix = QStringLiteral("_REFGEN");
        const QString named = name.endsWith(suffix) ? name.chopped(suffix.size()) : QString();
        const auto keys = db::Query::rows(
            tr, keyColumns, {{QStringLiteral("NAMED"), named}, {QStringLiteral("G"), name}});
        for (const QVariantMap& key : keys) {
            const qint64 largest = largestKey(key.value(QStringLiteral("K")).toInt(),
                                              key.value(QStringLiteral("S")).toInt());
            if (largest == 0 || (value >= 0 && value < largest))
                continue;
            return TemplateProblem{
                QStringLiteral("%1 üreteci %2 değerinde; beslediği %3.%4 anahtar sütunu 0 ile %5 "
                               "arasında değer alır")
                    .arg(name)
                    .arg(value)
                    .arg(key.value(QStringLiteral("T")).toString().trimmed(),
                         key.value(QStringLiteral("C")).toString().trimmed())
                    .arg(largest)};
        }
    }
    return std::nullopt;
}

// The rows and generators, read in one attachment.
std::optional<TemplateProblem> contentProblem(const QString& path,
                                              const core::DbCredentials& credentials)
{
    db::Database db;
    db::Transaction tr(db, db::Transaction::Isolation::Snapshot);
    try {
        db.attach(updateConnection(path, credentials));
        if (auto problem = rowsProblem(tr))
            return problem;
        if (auto problem = indexProblem(tr))
            return problem;
        if (auto problem = generatorProblem(tr))
            return problem;
        tr.rollback();
        db.detach();
        return std::nullopt;
    } catch (const db::DbError& e) {
        return TemplateProblem{
            withEngineText(QStringLiteral("veritabanı bozuk: okunamadı"), e.message())};
    }
}

std::optional<TemplateProblem> versionProblem(const Facts& shipped, const QString& installedCopy,
                                              const core::DbCredentials& credentials)
{
    if (installedCopy.isEmpty() || !QFileInfo::exists(installedCopy))
        return std::nullopt;
    db::Database db;
    try {
        db.attach(updateConnection(installedCopy, credentials));
        const db::DatabaseFacts current = db::readDatabaseFacts(db);
        db.detach();
        if (current.odsMajor != shipped.odsMajor || current.odsMinor != shipped.odsMinor)
            return TemplateProblem{
                QStringLiteral("veritabanı sürümü %1.%2, kurulu şablonunki %3.%4")
                    .arg(shipped.odsMajor)
                    .arg(shipped.odsMinor)
                    .arg(current.odsMajor)
                    .arg(current.odsMinor)};
    } catch (const db::DbError&) {
        // A damaged installed template is what the update replaces.
    }
    return std::nullopt;
}

const QString kTemplateArgument = QStringLiteral("--sablon");
const QString kKindArgument = QStringLiteral("--tur");
const QString kInstalledArgument = QStringLiteral("--kurulu");
const QString kRootArgument = QStringLiteral("--kurulum");
const QString kSystemKind = QStringLiteral("sistem");
const QString kCompanyKind = QStringLiteral("firma");

} // namespace

QString templateCheckProgramName()
{
    return QStringLiteral("RavoDenetim");
}

QString templateCheckProgram(const QString& installationRoot)
{
    for (const QString& folder : {QCoreApplication::applicationDirPath(), installationRoot}) {
        const QFileInfo program(QDir(folder).filePath(templateCheckProgramName()));
        if (!folder.isEmpty() && program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    return {};
}

std::optional<TemplateProblem> inspectTemplateCopy(const QString& copy,
                                                   const QString& installedCopy,
                                                   bool systemTemplate,
                                                   const core::DbCredentials& credentials,
                                                   const std::function<void(const char*)>& step)
{
    const auto begin = [&step](const char* name) {
        if (step)
            step(name);
    };
    Facts facts;
    begin("tur");
    if (auto problem = kindProblem(copy, systemTemplate, credentials, &facts))
        return problem;
    // A file that opens may still be damaged where nothing has read it yet.
    begin("dogrulama");
    if (auto problem = validationProblem(copy, credentials))
        return problem;
    // The validation passes over what it does not check (an index root's descriptors): the
    // catalogue read through its indices and every row read tell the rest.
    begin("yapi");
    if (auto problem = structureProblem(copy, credentials))
        return problem;
    begin("icerik");
    if (auto problem = contentProblem(copy, credentials))
        return problem;
    begin("surum");
    return versionProblem(facts, installedCopy, credentials);
}

int runTemplateCheckProcess(const QStringList& arguments)
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    const auto value = [&arguments](const QString& name) {
        const qsizetype at = arguments.indexOf(name);
        return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    const QString copy = value(kTemplateArgument);
    const QString kind = value(kKindArgument);
    if (copy.isEmpty() || (kind != kSystemKind && kind != kCompanyKind)) {
        out << kProblem << "\t0\t" << QStringLiteral("denetim programına eksik bilgi verildi")
            << '\n';
        return 2;
    }
    core::DbCredentials credentials;
    try {
        credentials = core::readDbCredentials(value(kRootArgument));
    } catch (const core::DbCredentialsRefused& e) {
        out << kProblem << "\t0\t" << e.message().simplified() << '\n';
        return 2;
    }
    std::optional<TemplateProblem> problem;
    try {
        // Each step begun is told on the standard error: the waiting updater sees the check
        // go on however slowly the machine lets it (ChildProgress.h).
        QTextStream steps(stderr);
        problem = inspectTemplateCopy(copy, value(kInstalledArgument), kind == kSystemKind,
                                      credentials, [&steps](const char* name) {
                                          steps << name << '\n';
                                          steps.flush();
                                      });
    } catch (const std::exception& e) {
        problem = TemplateProblem{
            withEngineText(QStringLiteral("denetim tamamlanamadı"), db::errorText(e))};
    }
    if (!problem) {
        out << kSound << '\n';
        return 0;
    }
    out << kProblem << '\t' << (problem->fileAtFault ? '1' : '0') << '\t'
        << problem->reason.simplified() << '\n';
    return 1;
}

std::optional<TemplateProblem> checkTemplateApart(const QString& program, const QString& copy,
                                                  const QString& installedCopy, bool systemTemplate,
                                                  const QString& installationRoot,
                                                  const ProgressLimits& limits)
{
    if (program.isEmpty())
        return TemplateProblem{QStringLiteral("şablonları denetleyen %1 programı kurulumda yok")
                                   .arg(templateCheckProgramName()),
                               false};
    QStringList arguments{kTemplateArgument, copy,
                          kKindArgument,     systemTemplate ? kSystemKind : kCompanyKind,
                          kRootArgument,     installationRoot};
    if (!installedCopy.isEmpty())
        arguments << kInstalledArgument << installedCopy;
    QProcess process;
    // The paths go to the program as they are, never through a shell.
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    // Started or refused: the wait ends either way, without a limit a busy machine could reach.
    if (!process.waitForStarted(-1))
        return TemplateProblem{
            withEngineText(QStringLiteral("şablonları denetleyen program başlatılamadı"),
                           process.errorString()),
            false};
    const ChildRun run = waitWhileProgressing(process, limits);
    if (run.end == ChildEnd::Stuck)
        return TemplateProblem{QStringLiteral("denetimi ilerlemedi, veritabanı motoru dosyayı "
                                              "okurken takıldı")};
    if (process.exitStatus() == QProcess::CrashExit)
        return TemplateProblem{QStringLiteral("veritabanı bozuk: veritabanı motoru dosyayı "
                                              "okurken çöktü")};
    const QStringList lines =
        QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString verdict = lines.isEmpty() ? QString() : lines.last().trimmed();
    if (process.exitCode() == 0 && verdict == kSound)
        return std::nullopt;
    const QStringList parts = verdict.split(QLatin1Char('\t'));
    if (parts.size() == 3 && parts.at(0) == kProblem)
        return TemplateProblem{parts.at(2), parts.at(1) == QStringLiteral("1")};
    // The engine ended the process some other way (an abort it reports by its exit code).
    return TemplateProblem{QStringLiteral("veritabanı bozuk: veritabanı motoru dosyayı okurken "
                                          "durdu (çıkış kodu %1)")
                               .arg(process.exitCode())};
}

} // namespace updater
