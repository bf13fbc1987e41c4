/*
 * Runs the whole update against an installation and a package laid out in folders, then checks
 * databases, files, log and closing message. Most tests pass structures_, a double that records
 * which databases it was given and can refuse or throw; those about real structure changes use
 * ComparerStructureUpdate. Connections that prepare a database are closed before the run, because
 * an open one makes the update skip that database. Outcomes fall into three kinds: stopped before
 * any change, finished with failures listed, or clean.
 */
#include "UpdaterFixture.h"

#include "core/PasswordHash.h"
#include "core/RightsObjects.h"
#include "support/FirebirdServer.h"
#include "support/SecurityDatabaseHolder.h"
#include "updater/update/ComparerStructureUpdate.h"
#include "updater/update/ProgramReplacement.h"
#include "updater/update/SystemDatabaseSteps.h"
#include "updater/update/UpdateProcedure.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <tuple>

#include <optional>

using updater::ComparerStructureUpdate;
using updater::ProgramReplacement;
using updater::readTemplateVersion;
using updater::ShippedFile;
using updater::StructureKind;
using updater::UpdateOutcome;
using updater::UpdatePaths;
using updater::UpdateProcedure;
using updater::writeTemplateVersion;

namespace {

// Finds copies named after the database with something between its name and the ending, as in
// 2011.GDB.<anything>.yedek. The template's backup is found the same way.
QStringList backupsBeside(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QStringLiteral(".*.yedek")}, QDir::Files);
}

} // namespace

class UpdateProcedureTest : public UpdaterFixture
{
protected:
    // Uses the recording double, so the structures themselves stay as they are; what changes in
    // the databases comes from the update's other steps.
    UpdateOutcome runUpdate()
    {
        return UpdateProcedure(structures_, recorded_.sink).run(root(), package());
    }
};

TEST_F(UpdateProcedureTest, UpdatesEveryDatabaseRefillsRightsAndReplacesFiles)
{
    // The name sorts before the demo company's, so its periods are expected first although the
    // company was added later.
    const int second = addCompany(QStringLiteral("İKİNCİ FİRMA"),
                                  {QStringLiteral("2011"), QStringLiteral("2012")});
    fillPackage();
    {
        // Version 7 is put into the packaged template, not into the live database, so that finding
        // 7 in the live one after the run shows that it was carried over.
        DirectDatabase shipped(packageFile("RAVOSYS.GD_"));
        writeTemplateVersion(shipped.tr, 7);
    }
    // One row removed and one foreign row added would leave the number of rows as it was, so the
    // count alone would not show a refill; the separate check for 999 does.
    systemRun(QStringLiteral("delete from NESNE where NUMARA = 22"));
    systemRun(QStringLiteral("insert into NESNE (NUMARA, NESNEADI) values (999, 'Eski')"));
    // Kept to show that an update leaves an existing ADMIN password alone.
    const QVariant adminPassword =
        systemScalar(QStringLiteral("select PS from PRGUSER where KADI = 'ADMIN'"));

    const UpdateOutcome outcome = runUpdate();

    EXPECT_TRUE(outcome.clean()) << recorded_.log.join(QLatin1Char('\n')).toStdString();
    // The system database first, then the periods company by company in order of name.
    const QStringList expected{systemDatabase(), paths().periodDatabase(second, "2011"),
                               paths().periodDatabase(second, "2012"),
                               paths().periodDatabase(demoCompany(), period())};
    // The list is compared in order, which pins both the sequence and that no database is handed
    // over twice.
    EXPECT_EQ(structures_.updated, expected);
    EXPECT_EQ(structures_.kinds.first(), StructureKind::System);
    EXPECT_EQ(structures_.kinds.last(), StructureKind::Company);
    // One backup for each database, the system database included.
    for (const QString& database : expected)
        EXPECT_EQ(backupsBeside(database).size(), 1) << database.toStdString();

    EXPECT_EQ(systemScalar(QStringLiteral("select count(*) from NESNE")).toInt(),
              core::rightsObjectCatalogue().size());
    EXPECT_EQ(systemScalar(QStringLiteral("select count(*) from NESNE where NUMARA = 999")).toInt(),
              0);
    EXPECT_EQ(systemScalar(QStringLiteral("select PS from PRGUSER where KADI = 'ADMIN'")),
              adminPassword);

    // The shipped system template is in place, and the live database took its version.
    {
        DirectDatabase installed(paths().installedSystemTemplate());
        EXPECT_EQ(readTemplateVersion(installed.tr), 7);
        DirectDatabase sys(systemDatabase());
        EXPECT_EQ(readTemplateVersion(sys.tr), 7);
    }
    // The package holds files under shortened endings; the installed file must have the same bytes
    // under its full name.
    EXPECT_EQ(contents(paths().installedCompanyTemplate()), contents(packageFile("SABLON.GD_")));
    // Goes through the same table the update works from, so a file added to that table is checked
    // here as well.
    for (const ShippedFile& file : UpdatePaths::shippedFiles()) {
        EXPECT_EQ(contents(paths().installedFile(file)), contents(paths().packageFile(file)))
            << file.targetName.toStdString();
        EXPECT_TRUE(recorded_.log.contains(file.doneLog));
    }
    // Equal bytes do not make a program startable; the execute permission has to be there too.
    EXPECT_TRUE(
        QFileInfo(paths().installedFile(UpdatePaths::shippedFiles().first())).isExecutable());
    EXPECT_TRUE(recorded_.log.contains(QStringLiteral("İncelenen Firma :İKİNCİ FİRMA")));
    EXPECT_TRUE(recorded_.log.contains(QStringLiteral("Nesne Dosyası Düzenlendi")));
    // Comparing the whole list also shows that no other message came before the closing one.
    EXPECT_EQ(recorded_.messages, QStringList{UpdateProcedure::completedText()});
    EXPECT_EQ(recorded_.captions, QStringList{QStringLiteral("Tebrikler")});
}

// fillPackage is not called, so there is no shipped template for the system database; it is passed
// over without counting as a failure.
TEST_F(UpdateProcedureTest, WithoutPackageComparesPeriodsOnlyAndStillEndsWell)
{
    const UpdateOutcome outcome = runUpdate();

    EXPECT_TRUE(outcome.clean());
    EXPECT_EQ(structures_.updated, QStringList{paths().periodDatabase(demoCompany(), period())});
    EXPECT_EQ(recorded_.captions, QStringList{QStringLiteral("Tebrikler")});
}

// Four periods fail in four different ways in one run, while the system database and the period
// 2011 go through. The closing message must name the failed ones and no successful period.
TEST_F(UpdateProcedureTest, FailedDatabasesAreListedWhileTheOthersGoOn)
{
    const int second =
        addCompany(QStringLiteral("İKİNCİ FİRMA"),
                   {QStringLiteral("2011"), QStringLiteral("2012"), QStringLiteral("2013")});
    fillPackage();
    systemRun(QStringLiteral("insert into NESNE (NUMARA, NESNEADI) values (999, 'Eski')"));
    // A period whose name would lead out of its company's folder. The update never hands it to the
    // comparison and lists it by its name.
    systemRun(QStringLiteral("insert into DONEM (REFNO, FIRMAREFNO, DONEM) "
                             "values (gen_id(DONEM_REFGEN, 1), %1, '../X')")
                  .arg(second));
    // The file exists but is no database: 8192 equal bytes replace its content. It therefore fails
    // before the structure comparison is reached.
    const QString unreadable = paths().periodDatabase(second, "2012");
    {
        QFile file(unreadable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, 'x'));
    }
    const QString refused = paths().periodDatabase(second, "2013");
    // Two failures inside the comparison: for 2013 it reports a refused statement, for the demo
    // company's period it throws. Both must end up in the same list.
    structures_.refuse.insert(refused, QStringLiteral("bir ifade reddedildi"));
    const QString throwing = paths().periodDatabase(demoCompany(), period());
    structures_.throwFor << throwing;
    // Taken before the run, to show later that the first shipped program was not replaced.
    const QByteArray oldRavo = contents(paths().installedFile(UpdatePaths::shippedFiles()[0]));

    const UpdateOutcome outcome = runUpdate();

    EXPECT_FALSE(outcome.clean());
    // The double notes a database before it refuses or throws, so those two are in the list; the
    // unreadable file and '../X' are not, since they never got that far.
    EXPECT_EQ(
        structures_.updated,
        (QStringList{systemDatabase(), paths().periodDatabase(second, "2011"), refused, throwing}));
    EXPECT_EQ(outcome.failedDatabases.size(), 4);
    ASSERT_EQ(recorded_.captions, QStringList{QStringLiteral("DİKKAT")});
    const QString text = recorded_.messages.last();
    for (const QString& failed : {unreadable, refused, throwing, QStringLiteral("../X")})
        EXPECT_TRUE(text.contains(failed)) << failed.toStdString();
    // The successful period must not be named, or the reader would take it for a failed one.
    EXPECT_FALSE(text.contains(paths().periodDatabase(second, "2011")));
    // The exception does not escape from run(); its text ends up in the script output as an error
    // line.
    EXPECT_TRUE(recorded_.script.contains(QStringLiteral("Error: karşılaştırma bozuldu")));

    // Neither the rights objects nor the files are touched after a failed database.
    EXPECT_FALSE(outcome.rightsRefilled);
    // The row put in before the run is still there, so the catalogue was not refilled.
    EXPECT_EQ(systemScalar(QStringLiteral("select count(*) from NESNE where NUMARA = 999")).toInt(),
              1);
    EXPECT_EQ(contents(paths().installedFile(UpdatePaths::shippedFiles()[0])), oldRavo);
    EXPECT_FALSE(recorded_.log.contains(QStringLiteral("Ravo.Exe Dosyası Değiştirildi")));
}

// The company template is replaced before the periods are reached: when a period then fails,
// the closing message says the new template is in place (new periods are made from it) and
// where the one it replaced was kept; without a company template in the package it says
// nothing of one.
TEST_F(UpdateProcedureTest, AFailedPeriodAfterTheCompanyTemplateWasReplacedNamesIt)
{
    // Both rounds work on the same installation, so what a round needs to compare is read anew at
    // its start.
    for (const bool shipsCompanyTemplate : {true, false}) {
        SCOPED_TRACE(shipsCompanyTemplate);
        fillPackage();
        if (!shipsCompanyTemplate)
            QFile::remove(packageFile(QStringLiteral("SABLON.GD_")));
        // Read after the package is filled but before the run, so in the first round these are the
        // bytes the backup must hold.
        const QByteArray before = contents(paths().installedCompanyTemplate());
        const QString database = paths().periodDatabase(demoCompany(), period());
        // The refusal makes the one period fail after the templates have been dealt with.
        structures_.refuse.insert(database, QStringLiteral("bir ifade reddedildi"));
        // Without this the second round would still hold the first round's message.
        recorded_.messages.clear();

        const UpdateOutcome outcome = runUpdate();

        ASSERT_EQ(outcome.failedDatabases.size(), 1);
        const QString text = recorded_.messages.last();
        const QString installed =
            QStringLiteral("YENİ FİRMA ŞABLONU KURULDU, YENİ DÖNEMLER ONDAN AÇILACAK : ") +
            QDir::toNativeSeparators(paths().installedCompanyTemplate());
        // With no template shipped, the word must not occur at all, and there is no backup to look
        // for, so the round ends here.
        if (!shipsCompanyTemplate) {
            EXPECT_FALSE(text.contains(QStringLiteral("ŞABLON"))) << text.toStdString();
            continue;
        }
        EXPECT_TRUE(text.contains(installed)) << text.toStdString();
        EXPECT_EQ(contents(paths().installedCompanyTemplate()),
                  contents(packageFile(QStringLiteral("SABLON.GD_"))));
        const QString backupLine = QStringLiteral("ESKİ FİRMA ŞABLONUNUN YEDEĞİ : ");
        // The backup's path is cut out of the message: from the end of the label up to the next
        // carriage return, or to the end of the text if none follows.
        const qsizetype at = text.indexOf(backupLine);
        // A label that is not found gives -1, and the cut below would then start at a wrong place.
        ASSERT_GE(at, 0) << text.toStdString();
        const QString backup =
            text.mid(at + backupLine.size()).section(QLatin1Char('\r'), 0, 0).trimmed();
        // The message shows native separators, so they are turned back before the file is opened.
        // Comparing bytes proves that the named file really is the replaced template, not merely
        // that a name was shown.
        EXPECT_EQ(contents(QDir::fromNativeSeparators(backup)), before) << backup.toStdString();
    }
}

TEST_F(UpdateProcedureTest, DatabaseInUseBySomeoneElseIsSkipped)
{
    const QString database = paths().periodDatabase(demoCompany(), period());
    // This connection stays open until the test ends, as a clerk's program would keep it.
    DirectDatabase clerk(database);

    const UpdateOutcome outcome = runUpdate();

    // Being in use is found out before anything is done to the period: it reaches neither the
    // comparison nor the backup.
    EXPECT_TRUE(structures_.updated.isEmpty());
    EXPECT_TRUE(backupsBeside(database).isEmpty());
    ASSERT_EQ(outcome.failedDatabases.size(), 1);
    EXPECT_TRUE(outcome.failedDatabases.first().contains(database));
    EXPECT_EQ(recorded_.captions, QStringList{QStringLiteral("DİKKAT")});
}

// The companies' step is logged done, and the bar reaches its end, only when every company was
// updated: a period kept by another clerk leaves both short.
TEST_F(UpdateProcedureTest, TheCompaniesStepIsLoggedDoneOnlyWhenItWas)
{
    // The undisturbed round comes first and shows that both signs do appear when all goes well;
    // otherwise their absence in the second round would prove little.
    for (const bool inUse : {false, true}) {
        SCOPED_TRACE(inUse ? "a period in use" : "nothing in use");
        // The log is shared by both rounds, and a line left from the first would hide a missing or
        // wrong one in the second.
        recorded_.log.clear();
        QList<QPair<int, int>> progress;
        // The callback refers to this round's list, so it has to be set again for each round.
        recorded_.sink.progress = [&progress](int done, int total) {
            progress << qMakePair(done, total);
        };
        // An optional, so that a connection exists in the second round alone and lives to the end
        // of that round, past the update.
        std::optional<DirectDatabase> clerk;
        if (inUse)
            clerk.emplace(paths().periodDatabase(demoCompany(), period()));

        const UpdateOutcome outcome = runUpdate();

        ASSERT_EQ(outcome.failedDatabases.isEmpty(), !inUse);
        EXPECT_EQ(recorded_.log.contains(QStringLiteral("Firma Veritabanları Düzenlendi")), !inUse)
            << recorded_.log.join(u'\n').toStdString();
        ASSERT_FALSE(progress.isEmpty());
        const QPair<int, int> last = progress.last();
        // Without a total above zero, a report of 0 of 0 would count as having reached the end.
        EXPECT_GT(last.second, 0);
        // Compared with !inUse, this covers both rounds: done equals total when nothing is in use,
        // and differs from it when a period was skipped.
        EXPECT_EQ(last.first == last.second, !inUse) << last.first << " of " << last.second;
    }
}

// A database server on this machine (Super server) keeps the period's file open to itself: the
// clerk reads in Turkish that a server holds it and must be stopped, the engine's words only
// after, and the period is left as it was.
TEST_F(UpdateProcedureTest, PeriodHeldByADatabaseServerIsNamedAsHeldByTheServer)
{
    const QString database = paths().periodDatabase(demoCompany(), period());
    FirebirdServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    db::Database held;
    db::ConnectParams params;
    // Naming the server before the path makes the attachment go through that server, so it is the
    // server process that holds the file and not this test.
    params.database = server.serverName() + QLatin1Char(':') + database;
    params.password = server.password();
    held.attach(params);

    const UpdateOutcome outcome = runUpdate();

    EXPECT_FALSE(structures_.updated.contains(database));
    ASSERT_EQ(outcome.failedDatabases.size(), 1);
    const QString failure = outcome.failedDatabases.first();
    // The entry starts with the database's path, so the reader sees which period is meant before
    // the reason.
    EXPECT_TRUE(failure.startsWith(database)) << failure.toStdString();
    // The expected text ends where the engine's own message begins; the engine's wording is left
    // out of the check.
    const QString said =
        QStringLiteral("veritabanını bu bilgisayarda çalışan bir veritabanı sunucusu açık tutuyor; "
                       "sunucu durdurulmadan güncellenemez; veritabanı motorunun iletisi: ");
    EXPECT_TRUE(failure.contains(said)) << failure.toStdString();
    EXPECT_TRUE(backupsBeside(database).isEmpty());
    EXPECT_EQ(recorded_.captions, QStringList{QStringLiteral("DİKKAT")});
    // Detached while the server is still running, after the last check that depends on the file
    // being held.
    held.detach();
}

// An installation that has lost its ADMIN user gets it back during the update, with the first
// password hash that belongs to this installation's folder.
TEST_F(UpdateProcedureTest, MissingAdminGetsTheFirstPasswordHash)
{
    systemRun(QStringLiteral("delete from PRGUSER where KADI = 'ADMIN'"));

    runUpdate();

    const QString stored =
        systemScalar(QStringLiteral("select PS from PRGUSER where KADI = 'ADMIN'")).toString();
    EXPECT_EQ(stored, core::readAdminFirstPasswordHash(root()));
    // Equality alone would also hold for two empty strings; this makes sure that a hash was
    // stored.
    EXPECT_TRUE(PasswordHash::isHash(stored));
}

// The live database carries version 5 while the packaged template was given none here, so the
// package counts as older. The update has to end at the check, not go on and list failures.
TEST_F(UpdateProcedureTest, OlderPackageIsRefusedBeforeAnythingChanges)
{
    fillPackage();
    {
        DirectDatabase sys(systemDatabase());
        writeTemplateVersion(sys.tr, 5);
    }
    // The bytes from before the run, because the templates are the first thing a running update
    // would replace.
    const QByteArray installedTemplate = contents(paths().installedSystemTemplate());

    const UpdateOutcome outcome = runUpdate();

    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(structures_.updated.isEmpty());
    EXPECT_EQ(contents(paths().installedSystemTemplate()), installedTemplate);
    // No file with the '.yeni-' mark may stay in the CFG folder after a refused package.
    EXPECT_EQ(QDir(QDir(root()).filePath("CFG")).entryList({"*.yeni-*"}, QDir::Files),
              QStringList());
    ASSERT_EQ(recorded_.messages.size(), 1);
    // The number in brackets is the version written above, so the message tells the clerk which
    // version the installation has.
    EXPECT_TRUE(recorded_.messages.first().contains(QStringLiteral("(5)")));
    EXPECT_EQ(recorded_.captions.first(), QStringLiteral("DİKKAT"));
}

// One way of making an installation unfit for an update, and the exact message it must lead to.
// The spoil step receives the installation's root, since that path is known only once the fixture
// has been set up.
struct StopCase
{
    const char* name;
    std::function<void(const QString& root)> spoil;
    QString message;
};

// GoogleTest finds this by the argument's type and shows the case's name; otherwise it would print
// the object's raw bytes.
void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateStopTest : public UpdaterFixture, public ::testing::WithParamInterface<StopCase>
{
};

// The package is complete, so the stop can come only from what the case did to the installation.
TEST_P(UpdateStopTest, ShowsOneMessageAndChangesNothing)
{
    fillPackage();
    GetParam().spoil(root());
    // Read after the spoil step: for the missing folder both readings concern a file that is gone,
    // and the check then says that the update did not create it.
    const QByteArray ravo = contents(paths().installedFile(UpdatePaths::shippedFiles()[0]));

    const UpdateOutcome outcome =
        UpdateProcedure(structures_, recorded_.sink).run(root(), package());

    EXPECT_TRUE(outcome.stopped);
    // The complete list is compared, so a second message after the first would fail the test.
    EXPECT_EQ(recorded_.messages, QStringList{GetParam().message});
    EXPECT_TRUE(structures_.updated.isEmpty());
    EXPECT_EQ(contents(paths().installedFile(UpdatePaths::shippedFiles()[0])), ravo);
}

// The last argument turns each case's name into part of the test's name. GoogleTest accepts only
// letters, digits and underscores there, which is why the names are written as one word.
INSTANTIATE_TEST_SUITE_P(
    Stops, UpdateStopTest,
    ::testing::Values(StopCase{"MissingFolder",
                               [](const QString& root) { QDir(root).removeRecursively(); },
                               QStringLiteral("SEÇTİĞİNİZ KLASÖR BULUNAMADI")},
                      StopCase{"MissingSystemDatabase",
                               [](const QString& root) {
                                   QFile::remove(
                                       QDir(root).filePath(QStringLiteral("CFG/RAVOSYS.GDB")));
                               },
                               QStringLiteral("RAVOSYS.GDB DOSYASI BULUNAMADI")}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Joins the procedure with the real comparison: an index the packaged template has is missing from
// the period and must be there again afterwards.
TEST_F(UpdateProcedureTest, RealComparisonBringsTheInstallationUpToThePackage)
{
    fillPackage();
    const QString period2011 = paths().periodDatabase(demoCompany(), period());
    {
        DirectDatabase company(period2011);
        // The smallest difference that shows up in the system tables, and one that needs no data
        // to be repaired.
        db::Query::run(company.tr, QStringLiteral("drop index SIPARIS_TARIH"));
        company.tr.commit();
    }
    ComparerStructureUpdate comparison;

    const UpdateOutcome outcome =
        UpdateProcedure(comparison, recorded_.sink).run(root(), package());

    EXPECT_TRUE(outcome.clean()) << outcome.failedDatabases.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(recorded_.captions, QStringList{QStringLiteral("Tebrikler")});
    DirectDatabase company(period2011);
    // RDB$INDICES lists each index by name, so 1 means that the index was created again and 0 that
    // the comparison passed it by.
    EXPECT_EQ(
        db::Query::scalar(company.tr, QStringLiteral("select count(*) from RDB$INDICES "
                                                     "where RDB$INDEX_NAME = 'SIPARIS_TARIH'"))
            .toInt(),
        1);
}

// Another program on the machine holds Firebird's security database: a server with its default
// settings, or any program with the machine's engine settings that has read the users. The
// update reads nothing of it (the package check reads the templates' own tables) and runs
// through, structure comparison included.
TEST_F(UpdateProcedureTest, RunsWhileAnotherProgramHoldsTheSecurityDatabase)
{
    fillPackage();
    const QString period2011 = paths().periodDatabase(demoCompany(), period());
    {
        DirectDatabase company(period2011);
        db::Query::run(company.tr, QStringLiteral("drop index SIPARIS_TARIH"));
        company.tr.commit();
    }
    SecurityDatabaseHolder holder;
    QString said;
    // The result is not asserted, since a machine may refuse the security database to this user
    // anyway. It is only printed with the check below.
    const bool holding = holder.start(&said);
    // Held by the other program, or not open to this machine's user at all: either way the
    // programs' engine cannot read the users now.
    const auto engineReadsUsers = [this] {
        try {
            DirectDatabase sys(systemDatabase());
            db::Query::scalar(sys.tr, QStringLiteral("select count(*) from SEC$USERS"));
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    };
    // The precondition of the test: if the users could still be read, a successful update would
    // say nothing about working without them.
    ASSERT_FALSE(engineReadsUsers()) << "holding " << holding << ": " << said.toStdString();
    ComparerStructureUpdate comparison;

    const UpdateOutcome outcome =
        UpdateProcedure(comparison, recorded_.sink).run(root(), package());

    EXPECT_FALSE(outcome.stopped) << recorded_.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(outcome.clean()) << outcome.failedDatabases.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(recorded_.messages, QStringList{UpdateProcedure::completedText()});
    DirectDatabase company(period2011);
    EXPECT_EQ(
        db::Query::scalar(company.tr, QStringLiteral("select count(*) from RDB$INDICES "
                                                     "where RDB$INDEX_NAME = 'SIPARIS_TARIH'"))
            .toInt(),
        1);
    // The holder is released only after the checks, so the update and the look at its result both
    // run while it is active.
    holder.stop();
}

// Two documents of the same kind share series and number. The update cannot say which one is
// right, so it names both and skips the period.
TEST_F(UpdateProcedureTest, PeriodWhoseDocumentsShareANumberIsNamedAndLeftAsItWas)
{
    const QString database = paths().periodDatabase(demoCompany(), period());
    {
        DirectDatabase company(database);
        // Documents 4 and 9 both become kind G, series A, number 3.
        for (int refNo : {4, 9})
            db::Query::run(company.tr,
                           QStringLiteral("insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, TIPI) "
                                          "values (:R, 'A', 3, 'G')"),
                           {{QStringLiteral("R"), refNo}});
        // Another kind may hold the same number.
        db::Query::run(company.tr, QStringLiteral("insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, "
                                                  "TIPI) values (5, 'A', 3, 'S')"));
        company.tr.commit();
    }
    // The double would accept the period, so a failure here comes from the check of the documents
    // that runs before the comparison.
    const UpdateOutcome outcome = runUpdate();

    EXPECT_FALSE(structures_.updated.contains(database));
    // No backup either: the check comes before the first step that leaves a trace beside the
    // database.
    EXPECT_TRUE(backupsBeside(database).isEmpty());
    ASSERT_EQ(outcome.failedDatabases.size(), 1);
    EXPECT_TRUE(outcome.failedDatabases.first().contains(database));
    // The line gives table, kind, series with number, and the record numbers of both documents,
    // enough to find them. Record 5 of kind S is not among them.
    EXPECT_TRUE(recorded_.log.contains(
        QStringLiteral("Aynı numaralı belgeler : DEPOHRK G A-3 : kayıt no 4, 9")))
        << recorded_.log.join(QLatin1Char('\n')).toStdString();
    // Neither the structure nor the data repairs touched it.
    DirectDatabase company(database);
    // EVRAKNUMARA would hold one row for each numbered document if the repairs had run, as the
    // test of the taken numbers shows; 0 means that they did not.
    EXPECT_EQ(
        db::Query::scalar(company.tr, QStringLiteral("select count(*) from EVRAKNUMARA")).toInt(),
        0);
}

// A firm from before the key of one rate per currency on a document: one invoice holds two USD
// rates (two clerks saved them). Choosing one would change what the invoice converts with, so the
// invoice is named with both rates and the database is left exactly as it was; a document with
// one rate of each currency is no reason.
TEST_F(UpdateProcedureTest, PeriodWhoseDocumentHoldsTwoRatesOfACurrencyIsNamedAndLeftAsItWas)
{
    const QString database = paths().periodDatabase(demoCompany(), period());
    // The same query is used before and after the run; its fixed order makes the two lists
    // comparable.
    const QString rows = QStringLiteral("select REFNO, EVRREFNO, DOVIZREFNO, KUR from EVRAKKURU "
                                        "order by REFNO");
    QList<QVariantMap> before;
    {
        DirectDatabase company(database);
        // The key would refuse the second USD rate, so it is dropped to give the period its older
        // form.
        db::Query::run(company.tr,
                       QStringLiteral("alter table EVRAKKURU drop constraint UQ_EVRAKKURU_EVRAK"));
        company.tr.commitRetaining();
        db::Query::run(company.tr, QStringLiteral("insert into DOVIZTIP (REFNO, ADI, KISALTMA) "
                                                  "values (61, 'DOLAR', 'USD')"));
        db::Query::run(company.tr, QStringLiteral("insert into DOVIZTIP (REFNO, ADI, KISALTMA) "
                                                  "values (62, 'AVRO', 'EUR')"));
        // Record, document, currency, rate. Document 7 has currency 61 twice (records 4 and 9) and
        // currency 62 once; document 8 has currency 61 once. So one document is at fault, although
        // 61 occurs three times.
        for (const auto& [refNo, document, currency, rate] :
             {std::tuple{4, 7, 61, "32.5"}, std::tuple{9, 7, 61, "32.1"},
              std::tuple{5, 7, 62, "35"}, std::tuple{6, 8, 61, "32.5"}})
            db::Query::run(company.tr,
                           QStringLiteral("insert into EVRAKKURU (REFNO, EVRTABLO, EVRREFNO, "
                                          "DOVIZREFNO, KUR) values (:R, 'IRSFAT', :E, :D, :K)"),
                           {{QStringLiteral("R"), refNo},
                            {QStringLiteral("E"), document},
                            {QStringLiteral("D"), currency},
                            {QStringLiteral("K"), QString::fromLatin1(rate)}});
        // Read back from the database and not built from the values above, so that both sides of
        // the later comparison have the types and scale the columns give.
        before = db::Query::rows(company.tr, rows);
        company.tr.commit();
    }

    const UpdateOutcome outcome = runUpdate();

    EXPECT_FALSE(structures_.updated.contains(database));
    EXPECT_TRUE(backupsBeside(database).isEmpty());
    ASSERT_EQ(outcome.failedDatabases.size(), 1);
    EXPECT_TRUE(outcome.failedDatabases.first().contains(database));
    // The count is of documents, not of rates: document 7 counts once for its two USD rows.
    EXPECT_TRUE(outcome.failedDatabases.first().contains(
        QStringLiteral("bir dövizin birden çok kurunu taşıyan 1 evrak var")))
        << outcome.failedDatabases.first().toStdString();
    // The log goes further than the failure text and names the document, the currency and both
    // rate records with their values, so that a person can choose between them.
    EXPECT_TRUE(recorded_.log.contains(
        QStringLiteral("Aynı dövizde birden çok kuru olan evrak : IRSFAT kayıt no 7 USD : kur "
                       "kaydı 4 (32.5), kur kaydı 9 (32.1)")))
        << recorded_.log.join(QLatin1Char('\n')).toStdString();
    DirectDatabase company(database);
    // Compares all four rows, so a deleted or an altered rate would both be noticed.
    EXPECT_EQ(db::Query::rows(company.tr, rows), before);
    EXPECT_EQ(
        db::Query::scalar(company.tr, QStringLiteral("select count(*) from EVRAKNUMARA")).toInt(),
        0);
}

// EVRAKNUMARA is filled from documents already stored. The comparison is the recording double, so
// the rows come from the procedure's own repairs.
TEST_F(UpdateProcedureTest, TakenNumbersAreFilledFromTheStoredDocuments)
{
    const QString database = paths().periodDatabase(demoCompany(), period());
    {
        DirectDatabase company(database);
        db::Query::run(company.tr, QStringLiteral("insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, "
                                                  "TIPI) values (4, 'A', 3, 'G')"));
        // This table's document is given no series, unlike the one above; it has to be taken up
        // all the same.
        db::Query::run(company.tr, QStringLiteral("insert into DEKONT (REFNO, EVRAKTIPI, EVRAKNO) "
                                                  "values (6, 'Borç Dekontu', 12)"));
        company.tr.commit();
    }

    const UpdateOutcome outcome = runUpdate();

    EXPECT_TRUE(outcome.clean()) << outcome.failedDatabases.join(QLatin1Char('\n')).toStdString();
    DirectDatabase company(database);
    const QList<QVariantMap> rows = db::Query::rows(
        company.tr, QStringLiteral("select TABLO, TURU, SERI, EVRAKNO, EVRAKREFNO from "
                                   "EVRAKNUMARA order by TABLO"));
    // One row for each of the two documents; the assertion also protects the indexing below.
    ASSERT_EQ(rows.size(), 2);
    // The query sorts by table name and DEKONT comes before DEPOHRK, so the first document
    // inserted is found in rows[1].
    EXPECT_EQ(rows[1].value(QStringLiteral("TABLO")).toString(), QStringLiteral("DEPOHRK"));
    EXPECT_EQ(rows[1].value(QStringLiteral("TURU")).toString(), QStringLiteral("G"));
    EXPECT_EQ(rows[1].value(QStringLiteral("SERI")).toString(), QStringLiteral("A"));
    // The number is read as a double, which holds a whole number such as 3 exactly, so plain
    // equality is enough.
    EXPECT_EQ(rows[1].value(QStringLiteral("EVRAKNO")).toDouble(), 3);
    EXPECT_EQ(rows[1].value(QStringLiteral("EVRAKREFNO")).toInt(), 4);
    EXPECT_EQ(rows[0].value(QStringLiteral("TABLO")).toString(), QStringLiteral("DEKONT"));
    EXPECT_EQ(rows[0].value(QStringLiteral("TURU")).toString(), QStringLiteral("Borç Dekontu"));
    // A null series and an empty one both pass, since QString treats them as equal.
    EXPECT_EQ(rows[0].value(QStringLiteral("SERI")).toString(), QString());
    EXPECT_EQ(rows[0].value(QStringLiteral("EVRAKREFNO")).toInt(), 6);
}

TEST_F(UpdateProcedureTest, RealComparisonReplacesTheSalesNumberIndexesByTheTakenNumbers)
{
    fillPackage();
    const QString period2011 = paths().periodDatabase(demoCompany(), period());
    {
        // A period as an earlier release left it: the expression indexes, no taken numbers.
        DirectDatabase company(period2011);
        db::Query::run(company.tr, QStringLiteral("drop table EVRAKNUMARA"));
        // The index value exists for sales invoices with a number and is null for other rows,
        // which a unique index in Firebird lets repeat. The invoice below gives 'A/5', so a second
        // sales invoice A 5 would have been refused.
        db::Query::run(
            company.tr,
            QStringLiteral("create unique index IRSFAT_SATFATNO on IRSFAT computed by "
                           "(case when TIPI in ('Satış Faturası', 'Faturalaşmış Satış "
                           "İrsaliyesi') and FATNO is not null then coalesce(FATSERI, '') "
                           "|| '/' || FATNO end)"));
        // Committed before the insert, so that the invoice is stored with the index in force.
        company.tr.commit();
        db::Query::run(company.tr,
                       QStringLiteral("insert into IRSFAT (REFNO, TIPI, FATSERI, FATNO) "
                                      "values (3, 'Satış Faturası', 'A', 5)"));
        company.tr.commit();
    }
    ComparerStructureUpdate comparison;

    const UpdateOutcome outcome =
        UpdateProcedure(comparison, recorded_.sink).run(root(), package());

    EXPECT_TRUE(outcome.clean()) << outcome.failedDatabases.join(QLatin1Char('\n')).toStdString();
    DirectDatabase company(period2011);
    // Dropping the index is right only because EVRAKNUMARA takes over its task; the next check
    // shows that it did.
    EXPECT_EQ(
        db::Query::scalar(company.tr, QStringLiteral("select count(*) from RDB$INDICES "
                                                     "where RDB$INDEX_NAME = 'IRSFAT_SATFATNO'"))
            .toInt(),
        0);
    // The table had been dropped, so finding invoice 3 under series A, number 5 proves two steps
    // in order: the comparison created the table, then the repair filled it.
    EXPECT_EQ(
        db::Query::scalar(company.tr, QStringLiteral("select EVRAKREFNO from EVRAKNUMARA where "
                                                     "TABLO = 'IRSFAT' and SERI = 'A' and "
                                                     "EVRAKNO = 5"))
            .toInt(),
        3);
}

// A package file that is damaged or of the wrong kind stops the update before anything of the
// installation is replaced: templates, programs, report template and databases stay as they were.
struct DamagedPackageCase
{
    const char* name;
    // The file's name inside the package, as the message must show it; the case's spoil step
    // damages the same file.
    const char* file;
    // Takes the common base, because the test's own class is declared further down; the steps cast
    // it to that class to reach its helpers.
    std::function<void(UpdaterFixture&)> spoil;
    const char* reason; // the start of what the message says is wrong
};

void PrintTo(const DamagedPackageCase& c, std::ostream* os)
{
    *os << c.name;
}

// The spoil steps are free lambdas and cannot call the fixture's protected helpers, so this class
// passes two of them on as public methods.
class DamagedPackageTest : public UpdaterFixture,
                           public ::testing::WithParamInterface<DamagedPackageCase>
{
public:
    void writePackage(const QString& name, const QByteArray& bytes) { write(name, bytes); }
    void copyToPackage(const QString& from, const QString& name) { copy(from, name); }
};

// Starts from a complete package and damages one file, so the message can be tied to that file and
// the update has to look at the whole package before it replaces the first part.
TEST_P(DamagedPackageTest, StopsBeforeAnythingIsReplaced)
{
    fillPackage();
    const DamagedPackageCase& c = GetParam();
    c.spoil(*this);
    // Both templates and each shipped file are watched, not just the one that belongs to the
    // damaged file.
    QStringList installed{paths().installedSystemTemplate(), paths().installedCompanyTemplate()};
    for (const ShippedFile& file : UpdatePaths::shippedFiles())
        installed << paths().installedFile(file);
    QList<QByteArray> before;
    for (const QString& path : installed)
        before << contents(path);
    // The listing shows what a comparison of contents cannot: a backup or a half-copied file left
    // in the CFG folder.
    const QStringList cfgBefore = QDir(QDir(root()).filePath("CFG")).entryList(QDir::Files);

    const UpdateOutcome outcome =
        UpdateProcedure(structures_, recorded_.sink).run(root(), package());

    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(structures_.updated.isEmpty());
    for (int i = 0; i < installed.size(); ++i)
        EXPECT_EQ(contents(installed[i]), before[i]) << installed[i].toStdString();
    EXPECT_EQ(QDir(QDir(root()).filePath("CFG")).entryList(QDir::Files), cfgBefore);
    ASSERT_EQ(recorded_.messages.size(), 1);
    // The bracket stays open after the reason, since more detail may follow it. The start and the
    // end of the message are therefore checked apart, and what lies between is left free.
    const QString prefix = QStringLiteral("GÜNCELLEME PAKETİNDEKİ %1 DOSYASI KULLANILAMIYOR (%2")
                               .arg(QString::fromLatin1(c.file), QString::fromUtf8(c.reason));
    EXPECT_TRUE(recorded_.messages.first().startsWith(prefix))
        << recorded_.messages.first().toStdString();
    EXPECT_TRUE(recorded_.messages.first().endsWith(QStringLiteral("), GÜNCELLEME YAPILMADI.")));
    EXPECT_EQ(recorded_.captions, QStringList{QStringLiteral("DİKKAT")});
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPackageTest,
    ::testing::Values(
        DamagedPackageCase{"SystemTemplateNoDatabase", "RAVOSYS.GD_",
                           [](UpdaterFixture& f) {
                               // The cast holds because each test made from
                               // TEST_P(DamagedPackageTest, ...) derives from that class.
                               static_cast<DamagedPackageTest&>(f).writePackage(
                                   "RAVOSYS.GD_", QByteArray(16384, 'x'));
                           },
                           "veritabanı olarak açılamadı"},
        DamagedPackageCase{"CompanyTemplateNoDatabase", "SABLON.GD_",
                           [](UpdaterFixture& f) {
                               static_cast<DamagedPackageTest&>(f).writePackage(
                                   "SABLON.GD_", QByteArray(16384, '\0'));
                           },
                           "veritabanı olarak açılamadı"},
        DamagedPackageCase{"CompanyTemplateCutShort", "SABLON.GD_",
                           [](UpdaterFixture& f) {
                               // The first third of a real template: its beginning is intact, so
                               // looking at the start of the file would not be enough to find the
                               // damage.
                               QFile file(builtTemplate(QStringLiteral("SABLON.GDB")));
                               ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                               static_cast<DamagedPackageTest&>(f).writePackage(
                                   "SABLON.GD_", file.read(file.size() / 3));
                           },
                           "veritabanı olarak açılamadı"},
        DamagedPackageCase{"CompanyTemplateIsTheSystemOne", "SABLON.GD_",
                           [](UpdaterFixture& f) {
                               // A sound database of the wrong kind: it opens without error, so
                               // the reason has to come from what it contains.
                               static_cast<DamagedPackageTest&>(f).copyToPackage(
                                   builtTemplate(QStringLiteral("SABSYS.GDB")),
                                   QStringLiteral("SABLON.GD_"));
                           },
                           "firma şablonu değil"},
        DamagedPackageCase{"SystemTemplateIsTheCompanyOne", "RAVOSYS.GD_",
                           [](UpdaterFixture& f) {
                               // The same exchange the other way round, as each template has its
                               // own check and its own reason.
                               static_cast<DamagedPackageTest&>(f).copyToPackage(
                                   builtTemplate(QStringLiteral("SABLON.GDB")),
                                   QStringLiteral("RAVOSYS.GD_"));
                           },
                           "sistem şablonu değil"},
        DamagedPackageCase{"ProgramIsText", "Velunta_",
                           [](UpdaterFixture& f) {
                               // A web page saved under the program's name, as a failed download
                               // may leave it. It is refused as no program at all, which is
                               // another reason than that of a cut file.
                               static_cast<DamagedPackageTest&>(f).writePackage(
                                   "Velunta_", "<html>hata sayfası</html>");
                           },
                           "bu sistemin bir programı değil"},
        DamagedPackageCase{"ProgramIsTheElfSignatureAlone", "Ravo_",
                           [](UpdaterFixture& f) {
                               // An ELF file begins with 16 identifying bytes. The first 14 hold
                               // the signature but not the whole block, so the file is recognised
                               // as a program and reported as incomplete.
                               static_cast<DamagedPackageTest&>(f).writePackage(
                                   "Ravo_", testProgram().left(14));
                           },
                           "program dosyası eksik ya da bozuk"},
        DamagedPackageCase{"ProgramCutShort", "Ravo_",
                           [](UpdaterFixture& f) {
                               // Two thirds of the file keep the header whole, so the damage shows
                               // only when the header is held against the file's real length.
                               const QByteArray whole = testProgram();
                               static_cast<DamagedPackageTest&>(f).writePackage(
                                   "Ravo_", whole.left(whole.size() * 2 / 3));
                           },
                           "program dosyası eksik ya da bozuk"},
        DamagedPackageCase{"ProgramOfAnotherMachine", "Ravon_",
                           [](UpdaterFixture& f) {
                               // Bytes 18 and 19 of an ELF header name the machine type. Flipping
                               // one bit there leaves a well-formed file for another processor,
                               // for example 62 (x86-64) becomes 126 in a little-endian file.
                               QByteArray other = testProgram();
                               other[18] = static_cast<char>(other[18] ^ 0x40);
                               static_cast<DamagedPackageTest&>(f).writePackage("Ravon_", other);
                           },
                           "bu sistemin bir programı değil"},
        DamagedPackageCase{"ProgramThatDoesNotStart", "Velunta_",
                           [](UpdaterFixture& f) {
                               // This file passes as a program of the machine; the fault appears
                               // only when it is run, so the check has to start it.
                               static_cast<DamagedPackageTest&>(f).writePackage(
                                   "Velunta_", testProgram(RAVO_CRASHING_TEST_PROGRAM));
                           },
                           "program çalışırken sona erdi"},
        // A working program of the machine, or the package's program of another name, is no
        // program of this package.
        DamagedPackageCase{"ProgramIsASystemTool", "Ravo_",
                           [](UpdaterFixture& f) {
                               // The tool starts and ends properly, and only its answer to the
                               // version question gives it away. The expected reason quotes the
                               // beginning of that answer.
                               QFile tool(QStandardPaths::findExecutable(QStringLiteral("true")));
                               ASSERT_TRUE(tool.open(QIODevice::ReadOnly));
                               static_cast<DamagedPackageTest&>(f).writePackage("Ravo_",
                                                                                tool.readAll());
                           },
                           "bu paketin Ravo programı değil: sürüm sorusuna \"true"},
        DamagedPackageCase{"ProgramAnswersWithAnotherName", "Velunta_",
                           [](UpdaterFixture& f) {
                               // A program that answers in the right manner but under another
                               // program's name, as when two files of the package were exchanged.
                               static_cast<DamagedPackageTest&>(f).writePackage(
                                   "Velunta_", testProgram(RAVO_TEST_PROGRAM_RAVON));
                           },
                           "bu paketin Velunta programı değil: sürüm sorusuna \"Ravon "},
        DamagedPackageCase{"ReportTemplateCutShort", "irsbakiye.fr_",
                           [](UpdaterFixture& f) {
                               // The text starts like a report and breaks off inside a tag, so the
                               // file has to be parsed to its end for the damage to be found.
                               static_cast<DamagedPackageTest&>(f).writePackage(
                                   "irsbakiye.fr_", "<?xml version=\"1.0\"?><TfrxReport><Page");
                           },
                           "rapor şablonu olarak okunamadı"}),
    [](const ::testing::TestParamInfo<DamagedPackageCase>& info) {
        return std::string(info.param.name);
    });

// Each previous program is kept beside the new one.
TEST_F(UpdateProcedureTest, ThePreviousProgramsAreKeptBeside)
{
    fillPackage();
    QList<QByteArray> previous;
    // The first three entries of the shipped files are the programs that are treated as one set.
    for (int i = 0; i < 3; ++i)
        previous << contents(paths().installedFile(UpdatePaths::shippedFiles()[i]));

    const UpdateOutcome outcome = runUpdate();

    EXPECT_TRUE(outcome.clean()) << outcome.failedFiles.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < 3; ++i) {
        const ShippedFile& file = UpdatePaths::shippedFiles()[i];
        const QString installed = paths().installedFile(file);
        // Checked next to the backup, so that a backup made without the replacement does not pass.
        EXPECT_EQ(contents(installed), contents(packageFile(file.packageName)));
        EXPECT_TRUE(QFileInfo(installed).isExecutable()) << installed.toStdString();
        // An empty content means that there was no earlier program to keep, and then no backup is
        // expected.
        if (!previous[i].isEmpty()) {
            EXPECT_EQ(contents(ProgramReplacement::previousOf(installed)), previous[i])
                << installed.toStdString();
        }
    }
}

// A program that cannot be replaced puts back the programs replaced before it: the
// installation never runs new and old programs side by side.
TEST_F(UpdateProcedureTest, AProgramNotReplacedPutsTheOthersBack)
{
    fillPackage();
    QList<QByteArray> previous;
    for (int i = 0; i < 2; ++i)
        previous << contents(paths().installedFile(UpdatePaths::shippedFiles()[i]));
    // The third program is chosen because the two before it have already been replaced when it
    // fails, so there is something to put back.
    const QString velunta = paths().installedFile(UpdatePaths::shippedFiles()[2]);
    // A folder with a subfolder takes the program's place. It can neither be overwritten as a file
    // nor removed as an empty folder, so the replacement must fail.
    QFile::remove(velunta);
    ASSERT_TRUE(QDir().mkpath(QDir(velunta).filePath(QStringLiteral("dolu"))));

    const UpdateOutcome outcome = runUpdate();

    EXPECT_FALSE(outcome.clean());
    // Only the program that failed is listed; those put back are told in the log.
    EXPECT_EQ(outcome.failedFiles, QStringList{QDir::toNativeSeparators(velunta)});
    for (int i = 0; i < 2; ++i) {
        const QString installed = paths().installedFile(UpdatePaths::shippedFiles()[i]);
        // Where no program stood before, putting back means removing the new one, not leaving an
        // empty file.
        if (previous[i].isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(installed)) << installed.toStdString();
        } else {
            EXPECT_EQ(contents(installed), previous[i]) << installed.toStdString();
        }
        // The line is expected for both programs, also for one that did not exist before the run.
        EXPECT_TRUE(recorded_.log.contains(QStringLiteral("Önceki Program Geri Konuldu : %1")
                                               .arg(QDir::toNativeSeparators(installed))))
            << recorded_.log.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(recorded_.log.contains(QStringLiteral("Velunta.Exe Dosyası Değiştirilemedi")));
}

// The company template new periods are made from is replaced only with the previous one kept.
TEST_F(UpdateProcedureTest, ThePreviousCompanyTemplateIsKeptAsABackup)
{
    fillPackage();
    // Read before the run, since afterwards these bytes should exist only in the backup.
    const QByteArray previous = contents(paths().installedCompanyTemplate());

    const UpdateOutcome outcome = runUpdate();

    EXPECT_TRUE(outcome.clean()) << outcome.failedDatabases.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(contents(paths().installedCompanyTemplate()), contents(packageFile("SABLON.GD_")));
    const QStringList backups = backupsBeside(paths().installedCompanyTemplate());
    ASSERT_EQ(backups.size(), 1);
    // The search gives bare file names, so the name is joined to the template's folder before the
    // backup is read.
    EXPECT_EQ(
        contents(
            QFileInfo(paths().installedCompanyTemplate()).absoluteDir().filePath(backups.first())),
        previous);
}
