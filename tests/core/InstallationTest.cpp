/*
 * Checks what an installation consists of once built: the program folder with its templates,
 * engine links and settings, the data folder with its administrator and demo company, and the
 * refusals that must come before files are written. Tests of a finished installation each build a
 * TestInstallation of their own and read its databases through a DirectDatabase, so no state
 * passes between them. The layout test and the setup tool test start from an empty temporary
 * folder instead. The tool runs as a separate process and is judged by its exit code, its error
 * output and the folders it leaves.
 */
#include "core/Installation.h"
#include "core/DocumentSeries.h"
#include "core/LinkCfg.h"
#include "core/PasswordHash.h"
#include "db/Query.h"
#include "support/TestInstallation.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Installation, LaysOutTheProgramFolderAndKeepsItsSettings)
{
    QTemporaryDir dir;
    // This path does not exist yet, so the layout call below has to create the program folder
    // itself.
    const QString program = dir.filePath(QStringLiteral("Ravo"));
    const core::LinkCfgRecord first =
        core::Installation::localLink(dir.filePath(QStringLiteral("VERI")), QStringLiteral("2011"));
    core::Installation::layOutProgramFolder(builtProgramDir(), program, first);

    for (const char* file :
         {"CFG/SABLON.GDB", "CFG/SABSYS.GDB", "CFG/LINK.CFG", "firebird/firebird.conf",
          "firebird/firebird.msg", "firebird/plugins/libEngine12.so", "firebird/intl/libfbintl.so"})
        EXPECT_TRUE(QFile::exists(QDir(program).filePath(QString::fromLatin1(file)))) << file;
    // The engine's modules stay links to the installed engine; the settings are our own.
    EXPECT_TRUE(QFileInfo(QDir(program).filePath(QStringLiteral("firebird/plugins"))).isSymLink());
    QFile conf(QDir(program).filePath(QStringLiteral("firebird/firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    // The newlines on both sides make this match a whole line, so a commented-out setting or a
    // longer value would not pass.
    EXPECT_TRUE(conf.readAll().contains("\nServerMode = SuperClassic\n"));
    // Existence is compared with the build folder rather than required, so the test also holds
    // when only some of the programs have been built.
    for (const QString& name : core::Installation::programNames())
        EXPECT_EQ(QFile::exists(QDir(program).filePath(name)),
                  QFile::exists(QDir(builtProgramDir()).filePath(name)))
            << name.toStdString();
    core::LinkCfgRecord stored;
    QString error;
    ASSERT_EQ(
        linkcfg::readFile(QDir(program).filePath(QStringLiteral("CFG/LINK.CFG")), stored, error),
        linkcfg::ReadStatus::Ok);
    // localLink was given only a folder and a period; the connection type 'Y' and the user ADMIN
    // are what it fills in by itself.
    EXPECT_EQ(stored.ConnType, 'Y');
    EXPECT_EQ(stored.DataFolder, QDir(dir.filePath(QStringLiteral("VERI"))).absolutePath());
    EXPECT_EQ(stored.DefaultUser, QStringLiteral("ADMIN"));
    EXPECT_EQ(stored.Period, QStringLiteral("2011"));

    // Laying out again (a newer build) keeps the settings the user made.
    core::Installation::layOutProgramFolder(
        builtProgramDir(), program,
        core::Installation::localLink(QStringLiteral("/baska"), QStringLiteral("2012")));
    ASSERT_EQ(
        linkcfg::readFile(QDir(program).filePath(QStringLiteral("CFG/LINK.CFG")), stored, error),
        linkcfg::ReadStatus::Ok);
    // The second call offered 2012, so reading 2011 shows that an existing LINK.CFG wins over the
    // record passed in.
    EXPECT_EQ(stored.Period, QStringLiteral("2011"));
}

TEST(Installation, TheDataFolderHoldsAdminWithAHashedPasswordAndTheDemoCompany)
{
    TestInstallation inst;
    const auto& demo = inst.demo();
    // The company's folder is QK followed by its companyRefNo and the file is named after the
    // period: a companyRefNo of 7 would give DATA/QK7/2011.GDB.
    EXPECT_TRUE(
        QFile::exists(QDir(inst.dataDir())
                          .filePath(QStringLiteral("DATA/QK%1/2011.GDB").arg(demo.companyRefNo))));

    DirectDatabase sys(demo.systemDatabase);
    const auto users = db::Query::rows(sys.tr, QStringLiteral("select * from PRGUSER"));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].value(QStringLiteral("KADI")).toString(), QStringLiteral("ADMIN"));
    const QString ps = users[0].value(QStringLiteral("PS")).toString();
    EXPECT_TRUE(PasswordHash::isHash(ps));
    // The hash is made from the Turkish upper-case form, the one the login compares with, so i has
    // become İ and not I.
    EXPECT_EQ(PasswordHash::verify(ps, QStringLiteral("GİZLİ-ŞİFRE")), PasswordHash::Match::Yes);

    const auto periods = db::Query::rows(sys.tr, QStringLiteral("select * from FRMDONEM"));
    ASSERT_EQ(periods.size(), 1);
    EXPECT_EQ(periods[0].value(QStringLiteral("FRMREFNO")).toInt(), demo.companyRefNo);
    EXPECT_EQ(periods[0].value(QStringLiteral("UNVAN")).toString(), QStringLiteral("ÖRNEK FİRMA"));
    EXPECT_EQ(periods[0].value(QStringLiteral("DONEMREFNO")).toInt(), demo.periodRefNo);
    EXPECT_EQ(periods[0].value(QStringLiteral("DONEM")).toString(), QStringLiteral("2011"));

    DirectDatabase company(demo.companyDatabase);
    // Only the opening of the database and the presence of the table are checked here; the query
    // may return any number of rows.
    EXPECT_NO_THROW(db::Query::rows(company.tr, QStringLiteral("select * from AYARLAR")));
}

namespace {

// Returns one value per row in query order. A QVariantMap is sorted by key, so first() is the
// column whose name sorts first, not the one selected first: the query must select exactly one
// column.
QStringList column(db::Transaction& tr, const QString& sql)
{
    QStringList values;
    for (const QVariantMap& row : db::Query::rows(tr, sql))
        values << row.first().toString();
    return values;
}

// Each reference table the first cards need, with the rows in key order.
struct ReferenceRows
{
    // Selects a single column, as column() requires, and orders by REFNO, because the lists are
    // compared position by position.
    const char* sql;
    QStringList demo;
};

const ReferenceRows kReferenceRows[] = {
    {"select BIRIM from STKBIRIM order by REFNO", {"ADET", "KG", "METRE", "LİTRE", "PAKET"}},
    {"select ORAN from KDVORAN order by REFNO", {"20", "10", "1", "0"}},
    {"select TIPI from CRTIP order by REFNO", {"MÜŞTERİ", "SATICI"}},
    {"select KISALTMA from DOVIZTIP where AKTIF = 'E' order by REFNO", {"TL", "USD", "EUR"}},
    {"select DEPOADI from DEPO order by REFNO", {"MERKEZ DEPO"}},
};

} // namespace

TEST(Installation, TheDemoCompanyHasTheFirstCardsReferenceRowsAndTheTemplateStaysEmpty)
{
    TestInstallation inst;
    DirectDatabase company(inst.demo().companyDatabase);
    // The template is opened in the program folder, where new company databases take their start,
    // not in the data folder.
    DirectDatabase model(QDir(inst.programDir()).filePath(QStringLiteral("CFG/SABLON.GDB")));
    for (const ReferenceRows& table : kReferenceRows) {
        const QString sql = QString::fromUtf8(table.sql);
        EXPECT_EQ(column(company.tr, sql), table.demo) << table.sql;
        // A year-end transfer copies these tables with their keys: the template has none.
        EXPECT_TRUE(column(model.tr, sql).isEmpty()) << table.sql;
    }
    // Every name of a VAT rate says its rate, and the keys come from the generators, so the
    // clerk's next row does not collide with them.
    EXPECT_EQ(column(company.tr, QStringLiteral("select VERGIADI from KDVORAN order by REFNO")),
              (QStringList{"20% KDV", "10% KDV", "1% KDV", "0% KDV"}));
    // Five units were seeded, ADET to PAKET, so a generator that handed out 1 to 5 gives 6 next.
    EXPECT_EQ(db::nextKey(company.tr, QStringLiteral("STKBIRIM")), 6);
    // The query in the table above sees active currencies only. A next key of 4 after three of
    // them shows that the generator has moved past exactly those rows.
    EXPECT_EQ(db::nextKey(company.tr, QStringLiteral("DOVIZTIP")), 4);
    // The warehouse is the documents' default, so the first invoice has one chosen.
    EXPECT_EQ(column(company.tr, QStringLiteral("select DEFDEPO from AYARLAR")),
              (QStringList{"1"}));
    // One warehouse has been seeded and holds key 1, the same value that DEFDEPO names above.
    EXPECT_EQ(db::nextKey(company.tr, QStringLiteral("DEPO")), 2);
}

TEST(Installation, SetUpToolRefusesABadFirstPasswordBeforeLayingOutAnything)
{
    struct Case
    {
        const char* name;
        QString password; // empty: no password given at all
        // Text that must occur in the tool's error output. Both values are plain ASCII, so the
        // byte search does not depend on the encoding of the Turkish message around them.
        const char* reason;
    } cases[] = {
        {"sixteen characters", QString(16, QLatin1Char('A')), "15"},
        {"no password", QString(), "RAVO_ADMIN_PASSWORD"},
    };
    // Each case gets a new temporary folder, so the existence checks at the end can only see what
    // this run created.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Ravo"));
        const QString data = dir.filePath(QStringLiteral("VERI"));
        QStringList args{QStringLiteral("--program-folder"), program,
                         QStringLiteral("--data-folder"), data};
        // Without a password the option is left out altogether, which is a different case from
        // passing a file that is empty.
        if (!c.password.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("password.txt")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The newline ends the line and is no part of the password, which has 16 characters,
            // one more than allowed.
            file.write(c.password.toUtf8() + "\n");
            args << QStringLiteral("--admin-password-file") << file.fileName();
        }
        QProcess setup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A variable set in the developer's own environment would supply a password and turn the
        // second case into a real installation.
        env.remove(QStringLiteral("RAVO_ADMIN_PASSWORD"));
        setup.setProcessEnvironment(env);
        setup.start(QStringLiteral(RAVOSETUP_PROGRAM), args);
        // Gives the tool up to 60 seconds. A tool that could not be started also returns false
        // here and stops the test.
        ASSERT_TRUE(setup.waitForFinished(60000)) << c.name;
        EXPECT_EQ(setup.exitCode(), 1) << c.name;
        EXPECT_TRUE(setup.readAllStandardError().contains(c.reason)) << c.name;
        // Neither folder may exist, not even empty: the password has to be judged before the first
        // folder is made.
        EXPECT_FALSE(QFile::exists(program)) << c.name;
        EXPECT_FALSE(QFile::exists(data)) << c.name;
    }
}

TEST(Installation, FirstPasswordRefusalSaysWhy)
{
    using core::Installation;
    // An empty optional means the password is accepted, so false is the good outcome. The next
    // line tests the upper bound: 15 characters pass, and 16 are refused further down.
    EXPECT_FALSE(Installation::firstPasswordRefusal(QStringLiteral("gizli-şifre")));
    EXPECT_FALSE(Installation::firstPasswordRefusal(QString(15, QLatin1Char('i'))));
    // value_or turns a missing refusal into one without a message, so the comparison fails
    // normally instead of reading an empty optional.
    EXPECT_EQ(Installation::firstPasswordRefusal(QString()).value_or(core::Refusal{}).message,
              QStringLiteral("Yönetici şifresi boş olamaz"));
    const auto tooLong = Installation::firstPasswordRefusal(QString(16, QLatin1Char('i')));
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->message,
              QStringLiteral("Yönetici şifresi en çok 15 karakter olabilir (verilen şifre 16 "
                             "karakter)"));
    EXPECT_EQ(tooLong->caption, QStringLiteral("DİKKAT"));
}

TEST(Installation, RefusesAnExistingDataFolderAndBadPasswordsWithoutLeavingFiles)
{
    TestInstallation inst;
    const QString templates = QDir(inst.programDir()).filePath(QStringLiteral("CFG"));
    // TestInstallation has already created this data folder. The password is acceptable, so the
    // exception comes from the folder alone.
    EXPECT_THROW(core::Installation::createDataFolder(templates, inst.dataDir(),
                                                      QStringLiteral("X"), QStringLiteral("2011")),
                 std::runtime_error);

    for (const QString& password : {QString(), QString(16, QLatin1Char('A'))}) {
        const QString folder = QDir(inst.root()).filePath(QStringLiteral("BOS"));
        EXPECT_THROW(core::Installation::createDataFolder(templates, folder, password,
                                                          QStringLiteral("2011")),
                     std::runtime_error);
        // Looks for the system database rather than the folder: the password must be refused
        // before that file is written.
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("CFG/RAVOSYS.GDB"))));
    }
}

// The demo company gets a default series for every numbered document kind, once however often
// it is given, so its first document of each kind saves with a proposed number.
TEST(Installation, TheDemoCompanyHasADefaultSeriesForEveryNumberedDocumentKind)
{
    TestInstallation inst;
    const auto& demo = inst.demo();
    // Called twice on purpose: a second call must find the series already there and add nothing.
    core::Installation::giveDemoSeries(demo.systemDatabase, demo.companyRefNo);
    core::Installation::giveDemoSeries(demo.systemDatabase, demo.companyRefNo);
    DirectDatabase sys(demo.systemDatabase);
    core::DocumentSeries series;
    series.open(sys.tr, demo.companyRefNo, 0);
    // The row count is what reveals a duplicate. The loop below asks for one default per kind and
    // would not notice a second row.
    EXPECT_EQ(series.rows().size(), core::seriesKindTexts().size());
    for (const QString& kind : core::seriesKindTexts())
        EXPECT_EQ(series.defaultSeries(kind), QString::fromLatin1(core::Installation::DemoSeries))
            << kind.toStdString();
}
