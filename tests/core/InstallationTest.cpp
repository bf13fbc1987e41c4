#include "core/Installation.h"
#include "core/LinkCfg.h"
#include "core/PasswordHash.h"
#include "db/Query.h"
#include "support/TestInstallation.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Installation, LaysOutTheProgramFolderAndKeepsItsSettings)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("Ravo"));
    const LinkCfgRecord first =
        Installation::localLink(dir.filePath(QStringLiteral("VERI")), QStringLiteral("2011"));
    Installation::layOutProgramFolder(builtProgramDir(), program, first);

    for (const char* file : {"CFG/SABLON.GDB", "CFG/SABSYS.GDB", "CFG/LINK.CFG"})
        EXPECT_TRUE(QFile::exists(QDir(program).filePath(QString::fromLatin1(file)))) << file;
    for (const QString& name : Installation::programNames())
        EXPECT_EQ(QFile::exists(QDir(program).filePath(name)),
                  QFile::exists(QDir(builtProgramDir()).filePath(name)))
            << name.toStdString();
    LinkCfgRecord stored;
    QString error;
    ASSERT_EQ(
        linkcfg::readFile(QDir(program).filePath(QStringLiteral("CFG/LINK.CFG")), stored, error),
        linkcfg::ReadStatus::Ok);
    EXPECT_EQ(stored.ConnType, 'Y');
    EXPECT_EQ(stored.DataFolder, QDir(dir.filePath(QStringLiteral("VERI"))).absolutePath());
    EXPECT_EQ(stored.DefaultUser, QStringLiteral("ADMIN"));
    EXPECT_EQ(stored.Period, QStringLiteral("2011"));

    // Laying out again (a newer build) keeps the settings the user made.
    Installation::layOutProgramFolder(
        builtProgramDir(), program,
        Installation::localLink(QStringLiteral("/baska"), QStringLiteral("2012")));
    ASSERT_EQ(
        linkcfg::readFile(QDir(program).filePath(QStringLiteral("CFG/LINK.CFG")), stored, error),
        linkcfg::ReadStatus::Ok);
    EXPECT_EQ(stored.Period, QStringLiteral("2011"));
}

TEST(Installation, TheDataFolderHoldsAdminWithAHashedPasswordAndTheDemoCompany)
{
    TestInstallation inst;
    const auto& demo = inst.demo();
    EXPECT_TRUE(
        QFile::exists(QDir(inst.dataDir())
                          .filePath(QStringLiteral("DATA/QK%1/2011.GDB").arg(demo.companyRefNo))));

    DirectDatabase sys(demo.systemDatabase);
    const auto users = Query::rows(sys.tr, QStringLiteral("select * from PRGUSER"));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].value(QStringLiteral("KADI")).toString(), QStringLiteral("ADMIN"));
    const QString ps = users[0].value(QStringLiteral("PS")).toString();
    EXPECT_TRUE(PasswordHash::isHash(ps));
    EXPECT_EQ(PasswordHash::verify(ps, QStringLiteral("GİZLİ-ŞİFRE")), PasswordHash::Match::Yes);

    const auto periods = Query::rows(sys.tr, QStringLiteral("select * from FRMDONEM"));
    ASSERT_EQ(periods.size(), 1);
    EXPECT_EQ(periods[0].value(QStringLiteral("FRMREFNO")).toInt(), demo.companyRefNo);
    EXPECT_EQ(periods[0].value(QStringLiteral("UNVAN")).toString(), QStringLiteral("ÖRNEK FİRMA"));
    EXPECT_EQ(periods[0].value(QStringLiteral("DONEMREFNO")).toInt(), demo.periodRefNo);
    EXPECT_EQ(periods[0].value(QStringLiteral("DONEM")).toString(), QStringLiteral("2011"));

    DirectDatabase company(demo.companyDatabase);
    EXPECT_NO_THROW(Query::rows(company.tr, QStringLiteral("select * from AYARLAR")));
}

TEST(Installation, RefusesAnExistingDataFolderAndBadPasswordsWithoutLeavingFiles)
{
    TestInstallation inst;
    const QString templates = QDir(inst.programDir()).filePath(QStringLiteral("CFG"));
    EXPECT_THROW(Installation::createDataFolder(templates, inst.dataDir(), QStringLiteral("X"),
                                                QStringLiteral("2011")),
                 std::runtime_error);

    for (const QString& password : {QString(), QString(16, QLatin1Char('A'))}) {
        const QString folder = QDir(inst.root()).filePath(QStringLiteral("BOS"));
        EXPECT_THROW(
            Installation::createDataFolder(templates, folder, password, QStringLiteral("2011")),
            std::runtime_error);
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("CFG/RAVOSYS.GDB"))));
    }
}
