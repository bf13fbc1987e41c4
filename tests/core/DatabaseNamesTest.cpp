/*
 * Checks how database names are built from the link settings, which kinds of connection reach a
 * database, and how the file with the database user and password is written, read and refused.
 * connectParamsFor finds that file through the process-wide program folder, so a test sets the
 * folder before the call and clears it afterwards. The file counts only while its owner alone may
 * read and write it; otherwise reading it throws DbCredentialsRefused, and so does
 * connectParamsFor.
 */
#include "core/DatabaseNames.h"
#include "core/DbCredentials.h"
#include "core/ProgramFolder.h"
#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ConnType 'Y' is a local connection and 'A' one through a server. Protocol matters for 'A' only,
// and 255 means that none is chosen.
core::LinkCfgRecord settings(char conn, const QString& server, unsigned char protocol,
                             const QString& folder)
{
    core::LinkCfgRecord r;
    r.ConnType = conn;
    r.ServerName = server;
    r.Protocol = protocol;
    r.DataFolder = folder;
    return r;
}

} // namespace

TEST(DatabaseNames, FollowTheConnectionRule)
{
    // The protocol decides how server and folder are joined: 0 gives SERVER:folder, 1 gives
    // \\SERVER\folder and 2 gives SERVER@folder. With SUNUCU, protocol 0 and D:\VERI the base is
    // SUNUCU:D:\VERI; the system database then adds \CFG\RAVOSYS.GDB and the company database
    // \DATA\QK7\2011.GDB.
    const struct
    {
        core::LinkCfgRecord cfg;
        QString system;
        QString company; // company 7, period 2011
    } cases[] = {
        {settings('Y', {}, 255, QStringLiteral("C:\\VERI")),
         QStringLiteral("C:\\VERI\\CFG\\RAVOSYS.GDB"),
         QStringLiteral("C:\\VERI\\DATA\\QK7\\2011.GDB")},
        {settings('A', QStringLiteral("SUNUCU"), 0, QStringLiteral("D:\\VERI")),
         QStringLiteral("SUNUCU:D:\\VERI\\CFG\\RAVOSYS.GDB"),
         QStringLiteral("SUNUCU:D:\\VERI\\DATA\\QK7\\2011.GDB")},
        {settings('A', QStringLiteral("SUNUCU"), 1, QStringLiteral("D:\\VERI")),
         QStringLiteral("\\\\SUNUCU\\D:\\VERI\\CFG\\RAVOSYS.GDB"),
         QStringLiteral("\\\\SUNUCU\\D:\\VERI\\DATA\\QK7\\2011.GDB")},
        {settings('A', QStringLiteral("SUNUCU"), 2, QStringLiteral("D:\\VERI")),
         QStringLiteral("SUNUCU@D:\\VERI\\CFG\\RAVOSYS.GDB"),
         QStringLiteral("SUNUCU@D:\\VERI\\DATA\\QK7\\2011.GDB")},
        // A folder written with "/" is joined with "/".
        {settings('Y', {}, 255, QStringLiteral("/srv/veri")),
         QStringLiteral("/srv/veri/CFG/RAVOSYS.GDB"),
         QStringLiteral("/srv/veri/DATA/QK7/2011.GDB")},
        {settings('A', QStringLiteral("127.0.0.1/3051"), 0, QStringLiteral("/srv/veri")),
         QStringLiteral("127.0.0.1/3051:/srv/veri/CFG/RAVOSYS.GDB"),
         QStringLiteral("127.0.0.1/3051:/srv/veri/DATA/QK7/2011.GDB")},
        // A local connection ignores server and protocol.
        {settings('Y', QStringLiteral("SUNUCU"), 0, QStringLiteral("C:\\VERI")),
         QStringLiteral("C:\\VERI\\CFG\\RAVOSYS.GDB"),
         QStringLiteral("C:\\VERI\\DATA\\QK7\\2011.GDB")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::systemDatabaseName(c.cfg), c.system);
        EXPECT_EQ(core::companyDatabaseName(c.cfg, QStringLiteral("QK7"), QStringLiteral("2011")),
                  c.company);
    }
}

TEST(DatabaseNames, RemoteWithoutProtocolHasNoBase)
{
    // A remote connection with protocol 255 has no form to build, so the base is empty and does
    // not fall back to the bare folder.
    EXPECT_TRUE(
        core::databaseBase(settings('A', QStringLiteral("SUNUCU"), 255, QStringLiteral("D:\\VERI")))
            .isEmpty());
}

TEST(DatabaseNames, OnlyLocalAndTcpReachADatabase)
{
    QTemporaryDir dir;
    // An empty folder as program folder keeps a credentials file from elsewhere out of the test.
    core::setProgramFolder(dir.path());
    // For 1 and 2 a name can be built but attaching is refused; for 255 there is no base to build
    // from. Protocol 0 is the TCP form and is left out of the loop.
    for (unsigned char protocol : {1, 2, 255}) {
        const core::LinkCfgRecord cfg =
            settings('A', QStringLiteral("127.0.0.1"), protocol, dir.path());
        db::Database db;
        EXPECT_THROW(core::attachByRule(db, cfg, core::systemDatabaseName(cfg)), db::DbError)
            << int(protocol);
        EXPECT_FALSE(db.isConnected());
    }
    // The folder is shared by the whole process and the temporary one is about to vanish, so it is
    // cleared for the tests that follow.
    core::setProgramFolder(QString());
}

TEST(DbCredentials, DefaultsWithoutAFile)
{
    QTemporaryDir dir;
    // A missing file is no error: the default user comes back, without a password.
    const core::DbCredentials c = core::readDbCredentials(dir.path());
    EXPECT_EQ(c.user, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(c.password.isEmpty());
}

TEST(DbCredentials, StoredForTheOwnerOnlyAndUsedForConnections)
{
    QTemporaryDir dir;
    // The file lies in CFG, and opening it for writing would not create the folder.
    QDir(dir.path()).mkdir(QStringLiteral("CFG"));
    const QString path = core::dbCredentialsPath(dir.path());
    // A file left readable by others is made owner-only when it is written.
    QFile old(path);
    // Opened and closed at once: the file only has to exist, so that the write below meets wide
    // permissions already set.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);

    // The password contains "=" and ";", which a reader of ini files could take for a separator or
    // the start of a comment.
    ASSERT_TRUE(
        core::writeDbCredentials(dir.path(), {QStringLiteral("RAVO"), QStringLiteral("s3cr=t;x")}));
    // Qt keeps the rights of owner, group and others in the digits 7, 7 and 7 of 0x7077. The digit
    // left at 0 holds the rights of the current user, which Qt may report as well and which would
    // spoil the comparison.
    const QFile::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    const core::DbCredentials c = core::readDbCredentials(dir.path());
    EXPECT_EQ(c.user, QStringLiteral("RAVO"));
    EXPECT_EQ(c.password, QStringLiteral("s3cr=t;x"));

    core::setProgramFolder(dir.path());
    // Only the parameters are built here and nothing is opened, so the database name need not
    // exist.
    const db::ConnectParams p = core::connectParamsFor(QStringLiteral("X:/Y.GDB"));
    // Cleared before the checks, so a failed one cannot leave the temporary folder set.
    core::setProgramFolder(QString());
    EXPECT_EQ(p.user, QStringLiteral("RAVO"));
    EXPECT_EQ(p.password, QStringLiteral("s3cr=t;x"));
    EXPECT_EQ(p.charset, QStringLiteral("WIN1254"));
}

namespace {

// Writes the bytes as they are, so a test decides on line ends, encoding and byte-order mark
// itself and does not depend on writeDbCredentials.
void writeAuthFile(const QString& programFolder, const QByteArray& bytes)
{
    QDir(programFolder).mkpath(QStringLiteral("CFG"));
    QFile file(core::dbCredentialsPath(programFolder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // A new file often gets rights for the group or others from the system's defaults. Such a file
    // would be refused, so it is narrowed to its owner here.
    QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

TEST(DbCredentials, ThePasswordIsReadExactlyAsStored)
{
    // The password is what follows the "=" up to the end of the line, with its spaces and quotes.
    // Without a byte-order mark the bytes are read as code page 1254, where DE is Ş; with the mark
    // they are read as UTF-8, where C5 9E is Ş. The last case ends without a line end and must
    // still keep its final space.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString password;
    } cases[] = {
        {"spaces and quotes kept", "[VERITABANI]\r\nKullanici=RAVO\r\nSifre= \"gizli\" \r\n",
         QStringLiteral(" \"gizli\" ")},
        {"single quotes kept", "[VERITABANI]\nSifre='a;b=c'\n", QStringLiteral("'a;b=c'")},
        {"code page 1254", "[VERITABANI]\r\nSifre=\xDE\xFEifre\xFD\r\n", QStringLiteral("Şşifreı")},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF[VERITABANI]\r\nSifre=\xC5\x9E\xE2\x82\xAC \r\n", QStringLiteral("Ş€ ")},
        {"last line without a line end", "[VERITABANI]\nSifre=son ", QStringLiteral("son ")},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so no file is left over from the one before.
        QTemporaryDir dir;
        writeAuthFile(dir.path(), c.bytes);
        EXPECT_EQ(core::readDbCredentials(dir.path()).password, c.password) << c.name;
    }
}

TEST(DbCredentials, WhatIsWrittenIsReadBackExactly)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("CFG"));
    // Mixes what could get lost on the way: spaces at both ends, quotes, separators and letters
    // outside ASCII.
    const core::DbCredentials stored{QStringLiteral("RAVO"), QStringLiteral(" \"€ş=;' ")};
    ASSERT_TRUE(core::writeDbCredentials(dir.path(), stored));
    EXPECT_EQ(core::readDbCredentials(dir.path()).password, stored.password);
    // A value takes one line, so a password with a line break cannot be stored. The write returns
    // false, and the check below shows that the earlier file is still there unchanged.
    EXPECT_FALSE(
        core::writeDbCredentials(dir.path(), {QStringLiteral("RAVO"), QStringLiteral("a\nb")}));
    EXPECT_EQ(core::readDbCredentials(dir.path()).password, stored.password);
}

// Only a file its owner alone may read and write is used: a group or others who may read it
// know the password, who may write it choose the credentials the programs connect with.
TEST(DbCredentials, OnlyAFileNoOneButItsOwnerMayReadOrWriteIsRead)
{
    // From the owner's own rights, each case adds reading or writing for the group or for others,
    // and the last adds writing for both. One extra right is enough for a refusal.
    const struct
    {
        QFile::Permissions mode;
        const char* octal;
        bool read;
    } cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner, "0600", true},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, "0640", false},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther, "0604", false},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup, "0620", false},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther, "0602", false},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther, "0622",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.octal);
        QTemporaryDir dir;
        writeAuthFile(dir.path(), "[VERITABANI]\nKullanici=RAVO\nSifre=gizli\n");
        const QString path = core::dbCredentialsPath(dir.path());
        // Set after writeAuthFile, which has just narrowed the file to its owner.
        ASSERT_TRUE(QFile::setPermissions(path, c.mode));
        // Both ways out check c.read: returning is right only for 0600, and throwing only for the
        // other modes. A wrong outcome therefore fails on either branch.
        try {
            const core::DbCredentials read = core::readDbCredentials(dir.path());
            EXPECT_TRUE(c.read) << "read a file others may read or write";
            EXPECT_EQ(read.user, QStringLiteral("RAVO"));
            EXPECT_EQ(read.password, QStringLiteral("gizli"));
        } catch (const core::DbCredentialsRefused& e) {
            EXPECT_FALSE(c.read) << e.message().toStdString();
            // The message has to name the command with the full path, so that it can be used as it
            // stands.
            EXPECT_TRUE(e.message().contains(QStringLiteral("chmod 600 ") + path))
                << e.message().toStdString();
            // The refusal may be shown or logged, so it must not contain the password.
            EXPECT_FALSE(e.message().contains(QStringLiteral("gizli")));
        }
        // The same file is now used through connectParamsFor, which has to pass the refusal on and
        // not fall back to the default user.
        core::setProgramFolder(dir.path());
        if (c.read)
            EXPECT_EQ(core::connectParamsFor(QStringLiteral("X:/Y.GDB")).user,
                      QStringLiteral("RAVO"));
        else
            EXPECT_THROW(core::connectParamsFor(QStringLiteral("X:/Y.GDB")),
                         core::DbCredentialsRefused);
        core::setProgramFolder(QString());
    }
}

TEST(DbCredentials, AFileTheGroupOrOthersCanReadIsRefusedWithTheWayToFixIt)
{
    // Reading by the group (0640) and reading by others (0604) are tried apart, since either alone
    // must lead to the refusal.
    for (const QFile::Permission wide : {QFile::ReadGroup, QFile::ReadOther}) {
        QTemporaryDir dir;
        writeAuthFile(dir.path(), "[VERITABANI]\nSifre=gizli\n");
        const QString path = core::dbCredentialsPath(dir.path());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | wide);
        try {
            core::readDbCredentials(dir.path());
            // Reached only when nothing was thrown; without it a file that was read would pass
            // unnoticed.
            ADD_FAILURE() << "read a file others can read";
        } catch (const core::DbCredentialsRefused& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("chmod 600 ") + path));
            EXPECT_FALSE(e.message().contains(QStringLiteral("gizli")));
        }
        // A connection is not even tried with it.
        core::setProgramFolder(dir.path());
        EXPECT_THROW(core::connectParamsFor(QStringLiteral("X:/Y.GDB")),
                     core::DbCredentialsRefused);
        // Cleared inside the loop, because the temporary folder of this round is removed at its
        // end.
        core::setProgramFolder(QString());
    }
}
