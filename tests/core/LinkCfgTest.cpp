/*
 * Checks the connection settings record, first as 566 bytes of fixed layout and then as the file
 * CFG/LINK.CFG. The byte tests call encode and decode directly. The file tests prepare a temporary
 * program folder, read or save the settings, and then compare up to three things: the record in
 * the session, the messages caught by the scripted box and the bytes left on disk. Session and
 * program folder are shared by the whole process, so the fixture sets them up before each test and
 * clears them afterwards.
 */
#include "core/LinkCfg.h"
#include "core/BoxTeller.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "db/Cp1254.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The texts all differ, so two swapped fields would show, and İ, Ş and Ü make the code page
// matter. ConnType 'A' differs from the 'Y' of a fresh record, which lets tests tell the two
// apart.
core::LinkCfgRecord sample()
{
    core::LinkCfgRecord r;
    r.ConnType = 'A';
    r.ServerName = QStringLiteral("SUNUCU");
    r.Protocol = 0;
    r.DataFolder = QStringLiteral("D:\\VERİ");
    r.BackupFolder = QStringLiteral("E:\\YEDEK");
    r.DefaultUser = QStringLiteral("ŞÜKRÜ");
    r.Period = QStringLiteral("2011");
    return r;
}

// Builds a text field as stored: one byte of length, then the characters in code page 1254, one
// byte each. "2011" becomes the byte 4 followed by four digits.
QByteArray lengthPrefixed(const QString& text)
{
    const QByteArray bytes = cp1254::encode(text);
    return QByteArray(1, static_cast<char>(bytes.size())) + bytes;
}

const QString kQuestion =
    QStringLiteral("BAĞLANTI AYAR DOSYASI OKUNAMADI, YENİDEN OLUŞTURULSUN MU?");
const QString kRecreated = QStringLiteral(
    "AYAR DOSYASI YENİDEN OLUŞTURULDUĞU İÇİN LÜTFEN BAĞLANTI AYARLARINIZI DÜZELTİNİZ.");

} // namespace

TEST(LinkCfgRecordBytes, EachFieldSitsAtItsOffset)
{
    const QByteArray bytes = linkcfg::encode(sample());
    // The fields add up to the size: 1 for the type, 31 for the server, 1 for the protocol, 256
    // for each of the two folders, 16 for the user and 5 for the period. Each text field includes
    // its length byte.
    ASSERT_EQ(bytes.size(), 566);
    const struct
    {
        int offset;
        QByteArray expected;
    } fields[] = {
        {0, QByteArray("A")},
        {1, lengthPrefixed(QStringLiteral("SUNUCU"))},
        {32, QByteArray(1, '\0')},
        {33, lengthPrefixed(QStringLiteral("D:\\VERİ"))},
        {289, lengthPrefixed(QStringLiteral("E:\\YEDEK"))},
        {545, lengthPrefixed(QStringLiteral("ŞÜKRÜ"))},
        {561, lengthPrefixed(QStringLiteral("2011"))},
    };
    for (const auto& f : fields)
        EXPECT_EQ(bytes.mid(f.offset, f.expected.size()), f.expected) << "offset " << f.offset;
    // Unused characters of a field are zeros.
    EXPECT_EQ(bytes.mid(8, 24), QByteArray(24, '\0'));
    // The field starts at 33 with its length byte and its text at 34; "İ" is the character at
    // index 6 of "D:\VERİ", so it sits at 40.
    EXPECT_EQ(static_cast<unsigned char>(bytes[33 + 1 + 6]), 0xDDu); // "İ" in code page 1254
    // The user field starts at 545 and "ŞÜKRÜ" takes 546 to 550, which leaves 551 to 560, ten
    // bytes, unused.
    EXPECT_EQ(bytes.mid(551, 10), QByteArray(10, '\0'));

    core::LinkCfgRecord back;
    ASSERT_TRUE(linkcfg::decode(bytes, back));
    EXPECT_EQ(back, sample());
}

TEST(LinkCfgRecordBytes, ALengthBeyondItsFieldIsCut)
{
    QByteArray bytes = linkcfg::encode(sample());
    bytes[1] = static_cast<char>(200);   // server name: 30 characters at most
    bytes[561] = static_cast<char>(255); // period: 4 at most
    core::LinkCfgRecord r;
    ASSERT_TRUE(linkcfg::decode(bytes, r));
    // The claimed 200 is cut to the 30 characters the field holds: the six of the name and the
    // zeros behind them.
    EXPECT_EQ(r.ServerName.size(), 30);
    EXPECT_TRUE(r.ServerName.startsWith(QStringLiteral("SUNUCU")));
    EXPECT_EQ(r.Period, QStringLiteral("2011"));
}

TEST(LinkCfgRecordBytes, FewerThan566BytesIsNoRecord)
{
    core::LinkCfgRecord r;
    // One byte short of a record, the closest size that must be refused.
    EXPECT_FALSE(linkcfg::decode(linkcfg::encode(sample()).left(565), r));
}

class LinkCfgFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        QDir(dir.path()).mkdir(QStringLiteral("CFG"));
        core::setProgramFolder(dir.path());
    }
    void TearDown() override
    {
        // Clears the folder path before the temporary directory is deleted, so later tests do not
        // look for settings in a folder that is gone.
        core::setProgramFolder(QString());
        core::resetSession();
    }
    QString path() const { return dir.filePath(QStringLiteral("CFG/LINK.CFG")); }
    // Replaces the whole content of the file. The assertion leaves only this helper when opening
    // fails; the calling test goes on.
    void writeBytes(const QByteArray& bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives an empty array both for an empty file and for one that cannot be opened, so tests that
    // care about the difference also check that the file exists.
    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    ScriptedMessageBox box;
};

TEST_F(LinkCfgFile, ReadFillsLinkCfgSilently)
{
    writeBytes(linkcfg::encode(sample()));
    core::ReadLinkCfg(core::boxTeller());
    EXPECT_EQ(core::session().LinkCfg, sample());
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(LinkCfgFile, ShortFileGivesTheFreshRecordAndIsNotTruncated)
{
    writeBytes(linkcfg::encode(sample()).left(100));
    // Fills the session first, so a fresh record afterwards proves that the failed read has reset
    // it.
    core::session().LinkCfg = sample();
    box.answer(core::mrYes);
    core::ReadLinkCfg(core::boxTeller());

    EXPECT_TRUE(core::session().LinkCfg.isFresh());
    EXPECT_EQ(core::session().LinkCfg.ConnType, 'Y');
    // The error and the question, but no third message: the answer was Yes, yet the file exists
    // and keeps its 100 bytes.
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_TRUE(box.texts()[0].startsWith(QStringLiteral("Hata :")));
    EXPECT_EQ(box.captions()[0], QStringLiteral("Dikkat"));
    EXPECT_EQ(box.texts()[1], kQuestion);
    EXPECT_EQ(box.captions()[1], QStringLiteral("DİKKAT"));
    EXPECT_EQ(fileBytes().size(), 100);
}

TEST_F(LinkCfgFile, MissingFileIsCreatedEmptyOnYes)
{
    box.answer(core::mrYes);
    core::ReadLinkCfg(core::boxTeller());

    EXPECT_TRUE(core::session().LinkCfg.isFresh());
    ASSERT_TRUE(QFile::exists(path()));
    // Yes creates the file without writing a record into it; a record arrives only with the next
    // save.
    EXPECT_EQ(QFileInfo(path()).size(), 0);
    ASSERT_EQ(box.calls().size(), 3);
    EXPECT_EQ(box.texts()[2], kRecreated);
    EXPECT_EQ(box.captions()[2], QStringLiteral("DİKKAT"));
}

TEST_F(LinkCfgFile, MissingFileStaysMissingOnNo)
{
    box.answer(core::mrNo);
    core::ReadLinkCfg(core::boxTeller());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(box.calls().size(), 2);
}

TEST_F(LinkCfgFile, AFileThatCannotBeOpenedIsLeftAlone)
{
    // A folder in the file's place makes opening fail for every user, which withdrawn permissions
    // would not do for root.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("CFG/LINK.CFG")));
    box.answer(core::mrYes);
    core::ReadLinkCfg(core::boxTeller());
    EXPECT_TRUE(core::session().LinkCfg.isFresh());
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(box.calls().size(), 2);
}

TEST_F(LinkCfgFile, SaveCutsTheTextsToTheirFields)
{
    core::LinkCfgRecord values = sample();
    // Every text is too long for its field: 35 characters are cut to 30, the user's 18 to 15 and
    // the period's 5 to 4.
    values.ServerName = QString(35, QLatin1Char('S'));
    values.DefaultUser = QStringLiteral("KULLANICIADIUZUN20");
    values.Period = QStringLiteral("20111");
    ASSERT_TRUE(core::SaveLinkCfg(values));

    EXPECT_EQ(fileBytes().size(), 566);
    core::LinkCfgRecord stored;
    ASSERT_TRUE(linkcfg::decode(fileBytes(), stored));
    EXPECT_EQ(stored.ServerName, QString(30, QLatin1Char('S')));
    EXPECT_EQ(stored.DefaultUser, QStringLiteral("KULLANICIADIUZU"));
    EXPECT_EQ(stored.Period, QStringLiteral("2011"));
    // The session must hold the cut texts and not the ones passed in, so that it agrees with what
    // a later read of the file returns.
    EXPECT_EQ(core::session().LinkCfg, stored);
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(LinkCfgFile, SaveReplacesOnlyTheFirstRecord)
{
    const QByteArray tail("sonraki kayıt");
    writeBytes(linkcfg::encode(core::LinkCfgRecord()) + tail);
    ASSERT_TRUE(core::SaveLinkCfg(sample()));
    const QByteArray bytes = fileBytes();
    EXPECT_EQ(bytes.left(566), linkcfg::encode(sample()));
    EXPECT_EQ(bytes.mid(566), tail);
    // A single file in CFG shows that saving left no temporary file beside the settings.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("CFG"))).entryList(QDir::Files).size(), 1);
}

TEST_F(LinkCfgFile, AFailedSaveIsReportedAndChangesNothing)
{
    // With the CFG folder gone there is no place to write the file, so the save has to fail.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("CFG"))).removeRecursively());
    const core::LinkCfgRecord before = core::session().LinkCfg;
    EXPECT_FALSE(core::SaveLinkCfg(sample()));
    EXPECT_EQ(core::session().LinkCfg, before);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.texts()[0].startsWith(QStringLiteral("Hata :")));
    EXPECT_EQ(box.captions()[0], QStringLiteral("Dikkat"));
}

TEST_F(LinkCfgFile, AWriteCutShortKeepsTheOldRecord)
{
    core::LinkCfgRecord old = sample();
    old.ServerName = QStringLiteral("ESKİ");
    QString error;
    ASSERT_TRUE(linkcfg::writeFile(path(), old, error));
    const QByteArray before = fileBytes();
    {
        // 100 bytes are too few for a record of 566, so the write breaks off midway. The block
        // ends the limit before the file is read back.
        FileSizeLimit limit(100); // less than one record
        EXPECT_FALSE(linkcfg::writeFile(path(), sample(), error));
    }
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("CFG"))).entryList(QDir::Files).size(), 1);
}
