// Structure comparison benchmark: two copies of the company template, each given its own
// objects so that they differ in 50 places (10 tables only in the master, 10 only in the
// target, 10 columns wider in the master, 10 procedure bodies, 5 generators only in the
// master, 5 exception messages). Both structures are read by the comparer's extractor (the
// target's time is shown); then timed:
//   compare  TDBComparer::Compare over the two structures, beside a floor: every object of
//            both sides paired by name in a hash and its creation text compared, and the
//            columns of a table both have paired and compared the same way, the least a
//            comparison can do;
//   run      the script run on a fresh copy of the target by the executor, beside a floor: the
//            same statements run by db/ on one attachment, each in a transaction of its own.
//            The run attaches at the script's CONNECT and detaches at its end, so the floor's
//            time holds its one attach and detach too (shown apart as "attachment").
// Measured on the database's disk and on a memory file system.
//
// A comparison takes a few milliseconds: each round times a loop of them (and of the floor's)
// and takes the mean, so a moment of another program's work does not decide the ratio.
//
//   compare_bench [--rounds R] [--compares C] [--disk DIR] [--memory DIR]
//     defaults: best of 3 rounds, a loop of 100 compares, DIR /var/tmp and /dev/shm
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "updater/comparer/connection/DBCConnectionFb.h"
#include "updater/comparer/engine/DBComparer.h"
#include "updater/comparer/engine/DBStructure.h"
#include "updater/comparer/engine/IBDBExtract.h"
#include "updater/comparer/model/DbObj.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/script/SQLExec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace comparer;

namespace {

QString templatePath()
{
    const QString fromEnv = qEnvironmentVariable("RAVO_PROGRAM_DIR");
    const QString dir = fromEnv.isEmpty() ? QStringLiteral(RAVO_PROGRAM_DIR) : fromEnv;
    return QDir(dir).filePath(QStringLiteral("CFG/SABLON.GDB"));
}

QString isql()
{
    const QString p = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    return p.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("isql")) : p;
}

bool runIsql(const QString& path, const QString& script)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(isql(), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                     QStringLiteral("SYSDBA"), path});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed on %s:\n%s\n", qPrintable(path),
                     p.readAll().constData());
        return false;
    }
    return true;
}

// The objects that make the two copies differ, in the master's or the target's version.
QString differences(bool master)
{
    QString s;
    const QString side = master ? QStringLiteral("M") : QStringLiteral("T");
    for (int i = 1; i <= 10; ++i)
        s += QStringLiteral("CREATE TABLE B_%1_%2 (ID INTEGER NOT NULL, AD VARCHAR(30), CONSTRAINT "
                            "PK_B_%1_%2 PRIMARY KEY (ID));\n")
                 .arg(side)
                 .arg(i);
    for (int i = 1; i <= 10; ++i)
        s += QStringLiteral("CREATE TABLE B_W_%1 (ID INTEGER, AD VARCHAR(%2));\n")
                 .arg(i)
                 .arg(master ? 40 : 20);
    for (int i = 1; i <= 5; ++i)
        s += QStringLiteral("CREATE EXCEPTION B_E_%1 '%2 %1';\n")
                 .arg(i)
                 .arg(master ? QStringLiteral("Yeni ileti") : QStringLiteral("Eski ileti"));
    if (master)
        for (int i = 1; i <= 5; ++i)
            s += QStringLiteral("CREATE GENERATOR B_G_%1;\n").arg(i);
    s += QStringLiteral("SET TERM ^;\n");
    for (int i = 1; i <= 10; ++i)
        s += QStringLiteral("CREATE PROCEDURE B_P_%1 RETURNS (N INTEGER) AS BEGIN N = %2; "
                            "SUSPEND; END^\n")
                 .arg(i)
                 .arg(master ? i * 2 : i);
    return s + QStringLiteral("SET TERM ;^\nCOMMIT;\n");
}

bool copyTemplate(const QString& path, bool master)
{
    QFile::remove(path);
    if (!QFile::copy(templatePath(), path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(templatePath()));
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return runIsql(path, differences(master));
}

// The structure of the database as the comparer's extractor reads it; the time it took in ms,
// or a negative figure when it failed.
double read(TDBStructure& structure, const QString& path)
{
    TDBCConnectionFb conn;
    conn.ConnectionOptions.DatabaseName = path;
    conn.ConnectionOptions.UserName = QStringLiteral("SYSDBA");
    TIBDBExtract ex;
    ex.SetDBCConnection(&conn);
    ex.SetDBStructure(&structure);
    ex.ShowFullLog = false;
    ex.OnErrorMessage = [](TComponent*, const QString& t) {
        std::fprintf(stderr, "%s\n", qPrintable(t));
    };
    QElapsedTimer t;
    t.start();
    return ex.ExtractDatabase() ? t.nsecsElapsed() / 1e6 : -1;
}

constexpr TObjListKind kLists[] = {
    TObjListKind::Domains,    TObjListKind::Functions, TObjListKind::Triggers,
    TObjListKind::Procedures, TObjListKind::Tables,    TObjListKind::Exceptions,
    TObjListKind::Generators, TObjListKind::Indexes,   TObjListKind::Views,
    TObjListKind::Roles,      TObjListKind::Grants,    TObjListKind::Constraints};

// The least a comparison does: pair by name and compare the creation texts. The names of what
// differs (a table's name for its columns) go to `names` when it is given.
double compareFloor(TObjs& master, TObjs& target, int& differing, QStringList* names = nullptr)
{
    QElapsedTimer t;
    t.start();
    differing = 0;
    const auto differs = [&](const QString& name) {
        ++differing;
        if (names)
            names->append(name);
    };
    for (TObjListKind k : kLists) {
        QHash<QString, TDbObj*> byName;
        for (const auto& e : target.List(k).Entries())
            byName.insert(e.Key.toUpper(), e.Obj);
        for (const auto& e : master.List(k).Entries()) {
            TDbObj* other = byName.take(e.Key.toUpper());
            if (!other || other->CreateText() != e.Obj->CreateText())
                differs(e.Key);
            // A table both sides have is compared column by column, as the comparison does.
            const auto* mt = dynamic_cast<const TTblData*>(e.Obj);
            const auto* tt = dynamic_cast<const TTblData*>(other);
            if (!mt || !tt)
                continue;
            QHash<QString, const TFldData*> columns;
            for (const auto& f : tt->Fields)
                columns.insert(f->Name.toUpper(), f.get());
            for (const auto& f : mt->Fields) {
                const TFldData* o = columns.take(f->Name.toUpper());
                if (!o || o->CreateText() != f->CreateText())
                    differs(e.Key);
            }
            for (auto c = columns.cbegin(); c != columns.cend(); ++c)
                differs(e.Key);
        }
        for (auto o = byName.cbegin(); o != byName.cend(); ++o)
            differs(o.key());
    }
    return t.nsecsElapsed() / 1e6;
}

struct Figures
{
    double extract = 1e18;
    double compare = 1e18;
    double compareFloor = 1e18;
    double run = 1e18;
    double runFloor = 1e18;
    double floorAttachment = 0; // the attach and detach within the best floor
    int statements = 0;
    int errors = 0;
    int floorErrors = 0;
    int differing = 0;
    QString mismatch; // why the floor's result is not the program's; empty when it is
};

// The floor must do the program's work: every object the plain comparison finds different is
// named by the comparer's script, and the script and the floor leave the same structure.
QString floorMismatch(const QStringList& differingNames, const QStringList& statements,
                      const QString& scriptResult, const QString& floorResult)
{
    for (const QString& name : differingNames) {
        const bool named =
            std::any_of(statements.cbegin(), statements.cend(),
                        [&](const QString& s) { return s.contains(name, Qt::CaseInsensitive); });
        if (!named)
            return QStringLiteral("%1 differs but the script does not name it").arg(name);
    }
    TDBStructure byScript;
    TDBStructure byFloor;
    if (read(byScript, scriptResult) < 0 || read(byFloor, floorResult) < 0)
        return QStringLiteral("the results could not be read");
    int differing = 0;
    QStringList names;
    compareFloor(byScript.Lists(), byFloor.Lists(), differing, &names);
    if (differing != 0)
        return QStringLiteral("the script and the floor leave different structures (%1)")
            .arg(names.mid(0, 5).join(QStringLiteral(", ")));
    return {};
}

// One comparison of the two structures by the comparer, its script written into `ex`.
void compareOnce(TDBStructure& master, TDBStructure& target, TIBSQLExec& ex)
{
    TDBComparer comparer;
    comparer.DatabaseType = dbInterBase;
    comparer.IBServerOptions.SQLServerVersion = st_FireBird_2x;
    comparer.SetSQLExec(&ex);
    comparer.SetDBStructureMaster(&master);
    comparer.SetDBStructureTarget(&target);
    comparer.Compare();
}

bool measure(const QString& folder, int rounds, int compares, Figures& out)
{
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("compare_bench-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(folder));
        return false;
    }
    const QString masterPath = dir.filePath(QStringLiteral("MASTER.GDB"));
    const QString targetPath = dir.filePath(QStringLiteral("TARGET.GDB"));
    if (!copyTemplate(masterPath, true) || !copyTemplate(targetPath, false))
        return false;
    QStringList statements;
    for (int r = 0; r < rounds; ++r) {
        TDBStructure master;
        TDBStructure target;
        const double masterRead = read(master, masterPath);
        const double targetRead = read(target, targetPath);
        if (masterRead < 0 || targetRead < 0)
            return false;
        out.extract = std::min(out.extract, targetRead);
        // A comparison takes about 2 ms, so one alone is decided by whatever else the machine
        // does in those milliseconds: each figure is a loop of `compares` over the same two
        // structures, divided by their number.
        QElapsedTimer loop;
        loop.start();
        for (int c = 0; c < compares; ++c)
            compareFloor(master.Lists(), target.Lists(), out.differing);
        out.compareFloor = std::min(out.compareFloor, loop.nsecsElapsed() / 1e6 / compares);
        QStringList differingNames;
        int counted = 0;
        compareFloor(master.Lists(), target.Lists(), counted, &differingNames);
        // The script connects to the copy it runs on.
        const QString runPath = dir.filePath(QStringLiteral("RUN.GDB"));
        target.Lists().ConnectionOptions.DatabaseName = runPath;
        // Every comparison of the loop must write the same script; the last one writes the
        // script that is run.
        int written = -1;
        const auto check = [&](const TIBSQLExec& e) {
            if (written < 0)
                written = e.StatementCount();
            else if (out.mismatch.isEmpty() && e.StatementCount() != written)
                out.mismatch = QStringLiteral("a repeated comparison wrote %1 statements, not %2")
                                   .arg(e.StatementCount())
                                   .arg(written);
        };
        loop.restart();
        for (int c = 1; c < compares; ++c) {
            TIBSQLExec again;
            compareOnce(master, target, again);
            check(again);
        }
        TIBSQLExec ex;
        compareOnce(master, target, ex);
        out.compare = std::min(out.compare, loop.nsecsElapsed() / 1e6 / compares);
        check(ex);
        out.statements = ex.StatementCount();
        QElapsedTimer t;

        // The script on a fresh copy of the target.
        if (!QFile::copy(targetPath, runPath))
            return false;
        TDBCConnectionFb conn;
        conn.ConnectionOptions.DatabaseName = runPath;
        conn.ConnectionOptions.UserName = QStringLiteral("SYSDBA");
        ex.ShowFullLog = false;
        ex.SetDBCConnection(&conn);
        int errors = 0;
        ex.OnErrorMessage = [&errors](TComponent*, const QString& t) {
            if (++errors <= 3)
                std::fprintf(stderr, "%s\n", qPrintable(t));
        };
        t.start();
        ex.RunScript();
        out.run = std::min(out.run, t.nsecsElapsed() / 1e6);
        out.errors = errors;
        ex.SetDBCConnection(nullptr);
        statements.clear();
        for (const auto& st : ex.Statements)
            if (st->Kind == TStatementKind::Statement || st->Kind == TStatementKind::Procedure ||
                st->Kind == TStatementKind::Trigger || st->Kind == TStatementKind::Description)
                statements << st->Text();
        const QString scriptResult = dir.filePath(QStringLiteral("SCRIPT.GDB"));
        QFile::remove(scriptResult);
        if (!QFile::rename(runPath, scriptResult))
            return false;

        // The floor: the same statements on one attachment, one transaction each.
        if (!QFile::copy(targetPath, runPath))
            return false;
        db::Database db;
        db::ConnectParams p;
        p.database = runPath;
        int floorErrors = 0;
        t.restart();
        db.attach(p);
        double attachment = t.nsecsElapsed() / 1e6;
        for (const QString& sql : statements) {
            db::Transaction tr(db);
            try {
                db::Query::run(tr, sql);
                tr.commit();
            } catch (const std::exception&) {
                // A statement the executor also saw fail; the floor goes on as the run does.
                ++floorErrors;
            }
        }
        const double beforeDetach = t.nsecsElapsed() / 1e6;
        db.detach();
        const double floor = t.nsecsElapsed() / 1e6;
        attachment += floor - beforeDetach;
        if (floor < out.runFloor) {
            out.runFloor = floor;
            out.floorAttachment = attachment;
        }
        out.floorErrors = floorErrors;
        if (out.mismatch.isEmpty() && floorErrors != errors)
            out.mismatch = QStringLiteral("%1 statements failed in the script, %2 in the floor")
                               .arg(errors)
                               .arg(floorErrors);
        if (out.mismatch.isEmpty())
            out.mismatch = floorMismatch(differingNames, statements, scriptResult, runPath);
        QFile::remove(runPath);
        QFile::remove(scriptResult);
    }
    return true;
}

void report(const QString& where, const Figures& f)
{
    if (!f.mismatch.isEmpty()) {
        std::printf("%-28s the floor's result is not the program's (%s): no ratio\n",
                    qPrintable(where), qPrintable(f.mismatch));
        return;
    }
    std::printf("%-28s extract %8.1f ms   (the target, by the comparer's extractor)\n",
                qPrintable(where), f.extract);
    std::printf("%-28s compare %8.1f ms   floor %7.1f ms   ratio %6.2f   (%d statements, floor "
                "found %d differing)\n",
                "", f.compare, f.compareFloor, f.compare / f.compareFloor, f.statements,
                f.differing);
    std::printf("%-28s run     %8.1f ms   floor %7.1f ms   ratio %6.2f   (%d errors, floor %d; "
                "the floor's attachment %.1f ms)\n",
                "", f.run, f.runFloor, f.run / f.runFloor, f.errors, f.floorErrors,
                f.floorAttachment);
}

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

QString argText(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = argValue(args, QStringLiteral("--rounds"), 3);
    const int compares = std::max(1, argValue(args, QStringLiteral("--compares"), 100));
    const QString disk = argText(args, QStringLiteral("--disk"), QStringLiteral("/var/tmp"));
    const QString memory = argText(args, QStringLiteral("--memory"), QStringLiteral("/dev/shm"));

    std::printf("company template against a copy with 50 differences, best of %d rounds (a "
                "round's compare: a loop of %d)\n",
                rounds, compares);
    Figures onDisk;
    Figures inMemory;
    if (!measure(disk, rounds, compares, onDisk))
        return 1;
    report(QStringLiteral("on disk (%1)").arg(disk), onDisk);
    if (!measure(memory, rounds, compares, inMemory))
        return 1;
    report(QStringLiteral("in memory (%1)").arg(memory), inMemory);
    return onDisk.mismatch.isEmpty() && inMemory.mismatch.isEmpty() ? 0 : 1;
}
