/*
 * Covers the four-byte file that keeps the width of the stock list beside a background flag, and
 * the rule that fits a stored width to the screen. readCpIni and writeCpIni exchange their values
 * with the process-wide session, so the fixture resets it before and after each test.
 */
#include "core/CpIni.h"
#include "core/Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CpIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        // Opening a file for writing does not create its folder, so CFG has to be there first.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("CFG")));
    }
    void TearDown() override { core::resetSession(); }

    void writeBytes(const QByteArray& bytes)
    {
        QFile file(core::cpIniPath(folder.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray fileBytes()
    {
        QFile file(core::cpIniPath(folder.path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(CpIniTest, MissingOrShortFileLeavesTheWidthAtZero)
{
    core::readCpIni(folder.path());
    EXPECT_EQ(core::session().StockListWidth, 0);

    // One byte short of the record, so the 0x20 is not taken as a width. The length is given
    // because the bytes contain a zero.
    writeBytes(QByteArray("\x01\x00\x20", 3));
    core::readCpIni(folder.path());
    EXPECT_EQ(core::session().StockListWidth, 0);
}

TEST_F(CpIniTest, WidthIsALittleEndianSignedWordAtByteTwo)
{
    // Low byte first: 84 03 is 0x0384, which is 900.
    writeBytes(QByteArray("\x00\x00\x84\x03", 4)); // 900
    core::session().ShowBackground = true;
    core::readCpIni(folder.path());
    EXPECT_EQ(core::session().StockListWidth, 900);
    EXPECT_TRUE(core::session().ShowBackground); // the flag is never read back

    // FF FF is 0xFFFF, read as a signed word: -1.
    writeBytes(QByteArray("\x01\x00\xFF\xFF", 4));
    core::readCpIni(folder.path());
    EXPECT_EQ(core::session().StockListWidth, -1);
}

TEST_F(CpIniTest, WriteCreatesTheRecordAndReadsBack)
{
    core::session().ShowBackground = false;
    core::session().StockListWidth = 1024;
    ASSERT_TRUE(core::writeCpIni(folder.path()));
    // Byte 0 is the flag, here off; 1024 is 0x0400 and is stored as 00 04.
    EXPECT_EQ(fileBytes(), QByteArray("\x00\x00\x00\x04", 4));

    core::session().ShowBackground = true;
    core::session().StockListWidth = 0;
    ASSERT_TRUE(core::writeCpIni(folder.path()));
    EXPECT_EQ(fileBytes(), QByteArray("\x01\x00\x00\x00", 4));

    core::session().StockListWidth = 640;
    ASSERT_TRUE(core::writeCpIni(folder.path()));
    // Set to zero so that the 640 below can only come from the file.
    core::session().StockListWidth = 0;
    core::readCpIni(folder.path());
    EXPECT_EQ(core::session().StockListWidth, 640);
}

TEST(StockListWidthOnScreen, NoStoredWidthKeepsTheDesignAndNoneIsWiderThanTheScreen)
{
    // Zero or less gives 0, and a larger width is cut to the screen: 950 on 800 gives 800. A
    // screen width of 0 sets no limit, so 950 stays 950.
    struct Case
    {
        int stored;
        int screen;
        int shown;
    } cases[] = {{0, 1600, 0},       {-1, 1600, 0},       {-32768, 1600, 0}, {900, 1600, 900},
                 {1600, 1600, 1600}, {32767, 1600, 1600}, {950, 800, 800},   {950, 0, 950}};
    for (const Case& c : cases)
        EXPECT_EQ(core::stockListWidthOnScreen(c.stored, c.screen), c.shown)
            << c.stored << " on " << c.screen;
}
