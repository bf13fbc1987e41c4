#include "updater/update/ComparerStructureUpdate.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Transaction.h"
#include "updater/comparer/connection/DBCConnectionFb.h"
#include "updater/comparer/engine/DBComparer.h"
#include "updater/comparer/engine/DBStructure.h"
#include "updater/comparer/engine/IBDBExtract.h"
#include "updater/comparer/script/SQLExec.h"
#include "updater/update/DataRefusalText.h"
#include "updater/update/DatabaseGuard.h"
#include "updater/update/ReferenceKeys.h"
#include "updater/update/UpdateSink.h"

#include <optional>
#include <stdexcept>

namespace updater {

using namespace comparer;

namespace {

// How many of the differences left after the run the failure names.
constexpr qsizetype kNamedDifferences = 3;

// One database and the template it is brought up to, with the components of one comparison.
struct ComparisonSet
{
    ComparisonSet(const QString& templatePath, const QString& databasePath, StructureKind kind,
                  const core::DbCredentials& credentials, QStringList& errors)
    {
        for (auto [conn, path] :
             {std::pair{&masterConn, templatePath}, std::pair{&targetConn, databasePath}}) {
            conn->ConnectionOptions.DatabaseName = path;
            conn->ConnectionOptions.UserName = credentials.user;
            conn->ConnectionOptions.Password = credentials.password;
        }
        const auto collect = [&errors](TComponent*, const QString& text) { errors << text; };
        for (auto [ex, conn, structure] : {std::tuple{&masterEx, &masterConn, &master},
                                           std::tuple{&targetEx, &targetConn, &target}}) {
            ex->SetDBCConnection(conn);
            ex->SetDBStructure(structure);
            ex->ShowFullLog = false;
            ex->OnErrorMessage = collect;
            conn->OnErrorMessage = collect;
        }
        exec.SetDBCConnection(&targetConn);
        exec.IBServerOptions.SQLServerVersion = st_FireBird_2x;
        exec.OnErrorMessage = collect;
        comparer.DatabaseType = dbInterBase;
        comparer.IBServerOptions.SQLServerVersion = st_FireBird_2x;
        comparer.InstallationUser = credentials.user;
        if (kind == StructureKind::Company)
            for (TCmpObjType grantKind : {coRole, coGrant, coRoleGrant, coUserGrant, coObjGrant})
                comparer.CompareObjects.exclude(grantKind);
        comparer.SetDBStructureMaster(&master);
        comparer.SetDBStructureTarget(&target);
        // The live database answers whether a table or column the template lacks holds data.
        comparer.SetExtractorTarget(&targetEx);
        comparer.SetSQLExec(&exec);
        comparer.OnErrorMessage = collect;
    }

    TDBCConnectionFb masterConn;
    TDBCConnectionFb targetConn;
    TDBStructure master;
    TDBStructure target;
    TIBDBExtract masterEx;
    TIBDBExtract targetEx;
    TIBSQLExec exec;
    TDBComparer comparer;
};

// The template's keys a firm's rows cannot take are taken out of the template's structure, so
// the comparison neither makes them nor finds them missing.
void withhold(TDBStructure& master, const QStringList& names)
{
    for (const QString& name : names)
        if (TDbObj* key = master.Lists().Find(TObjListKind::Constraints, name))
            master.Lists().FreeObject(key);
}

// The template's foreign keys a firm's period database cannot take yet: its rows name records
// that are gone. Each is logged with its rows and left out of this update; the rows stay as
// they are for the firm to correct (the next update adds the key once none is left). A
// database that cannot be read here is left to the comparison, which reports it.
QStringList unnamedReferenceKeys(const QString& templatePath, const QString& databasePath,
                                 const core::DbCredentials& credentials, const UpdateSink& sink)
{
    QList<UnnamedReference> found;
    db::Database templateDb;
    db::Database database;
    try {
        QList<TemplateForeignKey> keys;
        {
            templateDb.attach(updateConnection(templatePath, credentials));
            db::Transaction tr(templateDb);
            keys = foreignKeysOf(tr);
            tr.rollback();
        }
        templateDb.detach();
        {
            database.attach(updateConnection(databasePath, credentials));
            db::Transaction tr(database);
            found = unnamedReferences(tr, keys);
            tr.rollback();
        }
        database.detach();
    } catch (const db::DbError&) {
        for (db::Database* d : {&templateDb, &database})
            try {
                if (d->isConnected())
                    d->detach();
            } catch (const db::DbError&) {
            }
        return {};
    }
    QStringList names;
    for (const UnnamedReference& reference : found) {
        for (const QString& line : unnamedReferenceLines(reference))
            sink.addLog(line);
        names << reference.key.name;
    }
    return names;
}

QString scriptText(TCustomSQLExec& exec)
{
    QStringList lines;
    exec.GetScriptText(lines, true);
    return lines.join(QLatin1Char('\n'));
}

// The first refusal of the run that is over the firm's data, told in Turkish with the engine's
// words after it: a statement's own error, else one the run reported (a step's, refused at its
// commit).
std::optional<QString> firstDataCause(TCustomSQLExec& exec, const QStringList& errors)
{
    const auto told = [](const QString& engine,
                         const QString& statement) -> std::optional<QString> {
        if (const std::optional<QString> text = dataRefusalText(engine, statement))
            return *text + QStringLiteral("; veritabanı motorunun iletisi: ") + engine.simplified();
        return std::nullopt;
    };
    for (int i = 0; i < exec.StatementCount(); ++i) {
        const TStatement* st = exec.Statement(i);
        const QString engine = st->EngineText.isEmpty() ? st->ErrorText : st->EngineText;
        if (!engine.isEmpty())
            if (const std::optional<QString> text = told(engine, st->Text()))
                return text;
    }
    for (const QString& error : errors)
        if (const std::optional<QString> text = told(error, QString()))
            return text;
    return std::nullopt;
}

} // namespace

StructureUpdateResult ComparerStructureUpdate::update(const QString& templatePath,
                                                      const QString& databasePath,
                                                      StructureKind kind,
                                                      const core::DbCredentials& credentials,
                                                      const UpdateSink& sink)
{
    const QStringList withheld =
        kind == StructureKind::Company
            ? unnamedReferenceKeys(templatePath, databasePath, credentials, sink)
            : QStringList();
    QStringList errors;
    ComparisonSet set(templatePath, databasePath, kind, credentials, errors);
    const auto failed = [&errors](const QString& why) {
        StructureUpdateResult result{false, why};
        if (!errors.isEmpty())
            result.failure += QStringLiteral(": ") + errors.first();
        return result;
    };

    if (!set.masterEx.ExtractDatabase())
        return failed(QStringLiteral("şablon okunamadı"));
    withhold(set.master, withheld);
    sink.breathe();
    if (!set.targetEx.ExtractDatabase())
        return failed(QStringLiteral("veritabanı yapısı okunamadı"));
    sink.breathe();

    sink.emptyScript();
    try {
        set.comparer.Compare();
    } catch (const std::exception& e) {
        // Half a comparison is never run: what it wrote is only logged.
        sink.addScript(scriptText(set.exec));
        sink.addScript(QStringLiteral("Error: ") + db::errorText(e));
        return failed(QStringLiteral("karşılaştırma yapılamadı: ") + db::errorText(e));
    }
    sink.addScript(scriptText(set.exec));
    sink.addScript(QStringLiteral("< Compare finished. >"));
    if (!errors.isEmpty())
        return failed(QStringLiteral("karşılaştırma hatalı"));
    if (set.exec.RemainingDifferences().isEmpty())
        return {};

    const bool ran = set.exec.RunScript();
    sink.addScript(scriptText(set.exec));
    sink.breathe();
    if (!ran || set.exec.ErrorCount > 0) {
        const QString why = QStringLiteral("%1 ifade çalıştırılamadı").arg(set.exec.ErrorCount);
        if (const std::optional<QString> told = firstDataCause(set.exec, errors))
            return {false, why + QStringLiteral(": ") + *told};
        return failed(why);
    }

    // What the database holds now is compared again, over both structures extracted anew: the
    // objects of a comparison keep what it found (views left in a ring, steps withheld), and a
    // second comparison over them would pass over what the first one named.
    ComparisonSet check(templatePath, databasePath, kind, credentials, errors);
    if (!check.masterEx.ExtractDatabase())
        return failed(QStringLiteral("şablon yeniden okunamadı"));
    withhold(check.master, withheld);
    if (!check.targetEx.ExtractDatabase())
        return failed(QStringLiteral("güncellenen veritabanı yapısı okunamadı"));
    try {
        check.comparer.Compare();
    } catch (const std::exception& e) {
        return failed(QStringLiteral("ikinci karşılaştırma yapılamadı: ") + db::errorText(e));
    }
    if (!errors.isEmpty())
        return failed(QStringLiteral("ikinci karşılaştırma hatalı"));
    const QStringList left = check.exec.RemainingDifferences();
    if (!left.isEmpty()) {
        sink.addScript(scriptText(check.exec));
        // The first few are named in the closing message by their first line; the script log
        // holds them whole.
        QStringList named;
        for (const QString& difference : left.mid(0, kNamedDifferences))
            named << difference.section(QLatin1Char('\n'), 0, 0).trimmed();
        return failed(QStringLiteral("şablonla %1 fark kaldı: %2")
                          .arg(left.size())
                          .arg(named.join(QLatin1Char(' '))));
    }
    return {};
}

} // namespace updater
