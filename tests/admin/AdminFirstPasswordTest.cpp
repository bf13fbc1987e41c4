/*
 * Checks that the administrator's first password goes to disk only as a hash and can be read back
 * only as one. The first two tests call the write and read functions directly on a temporary
 * folder; the last runs the set-up program as a child process and reads its result through the
 * same function.
 */
#include "core/AdminFirstPassword.h"
#include "core/IniFile.h"
#include "core/PasswordHash.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AdminFirstPassword : public ::testing::Test
{
protected:
    void SetUp() override { QDir(dir.path()).mkpath(QStringLiteral("CFG")); }
    QTemporaryDir dir;
};

TEST_F(AdminFirstPassword, StoresOnlyTheHashOfTheUpperCasedPassword)
{
    // Turkish casing matters here: "şifre" must become "ŞİFRE" with a dotted capital, while a
    // plain toUpper gives "ŞIFRE" and the match below would fail.
    ASSERT_TRUE(core::writeAdminFirstPassword(dir.path(), QStringLiteral("şifre")));
    const QString hash = core::readAdminFirstPasswordHash(dir.path());
    EXPECT_TRUE(PasswordHash::isHash(hash));
    EXPECT_EQ(PasswordHash::verify(hash, QStringLiteral("ŞİFRE")), PasswordHash::Match::Yes);
    QFile file(core::adminFirstPasswordPath(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // "FRE" is the ASCII part of the password, so the search does not depend on how the file
    // encodes Ş and İ.
    EXPECT_FALSE(file.readAll().contains("FRE"));
    // Qt reports owner and current-user bits separately, so both are masked out; a group, other or
    // execute bit left over fails the test.
    EXPECT_EQ(file.permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
}

TEST_F(AdminFirstPassword, RefusesPasswordsNoEditCouldTypeAndReadsNoPlainValue)
{
    EXPECT_FALSE(core::writeAdminFirstPassword(dir.path(), QString()));
    EXPECT_FALSE(
        core::writeAdminFirstPassword(dir.path(), QString(PasswordHash::MaxLength + 1, u'A')));
    EXPECT_TRUE(core::readAdminFirstPasswordHash(dir.path()).isEmpty());

    core::IniFile ini;
    // Written past the hashing function, so the reader itself has to turn down the plain text.
    ini.writeString(QStringLiteral("YONETICI"), QStringLiteral("IlkSifre"), QStringLiteral("A"));
    ASSERT_TRUE(ini.save(core::adminFirstPasswordPath(dir.path())));
    EXPECT_TRUE(core::readAdminFirstPasswordHash(dir.path()).isEmpty());
}

TEST_F(AdminFirstPassword, SetUpToolKeepsTheFirstPasswordAsASetting)
{
    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAVO_ADMIN_PASSWORD"), QStringLiteral("ilk"));
    setup.setProcessEnvironment(env);
    const QString program = dir.filePath(QStringLiteral("Ravo"));
    setup.start(QDir(builtProgramDir()).filePath(QStringLiteral("ravosetup")),
                {QStringLiteral("--program-folder"), program, QStringLiteral("--data-folder"),
                 dir.filePath(QStringLiteral("VERI")), QStringLiteral("--period"),
                 QStringLiteral("2011")});
    ASSERT_TRUE(setup.waitForFinished(60000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    EXPECT_EQ(
        PasswordHash::verify(core::readAdminFirstPasswordHash(program), QStringLiteral("İLK")),
        PasswordHash::Match::Yes);
}

} // namespace
