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
        resetSession();
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("CFG")));
    }
    void TearDown() override { resetSession(); }

    void writeBytes(const QByteArray& bytes)
    {
        QFile file(cpIniPath(folder.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray fileBytes()
    {
        QFile file(cpIniPath(folder.path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(CpIniTest, MissingOrShortFileLeavesTheWidthAtZero)
{
    readCpIni(folder.path());
    EXPECT_EQ(session().StockListWidth, 0);

    writeBytes(QByteArray("\x01\x00\x20", 3));
    readCpIni(folder.path());
    EXPECT_EQ(session().StockListWidth, 0);
}

TEST_F(CpIniTest, WidthIsALittleEndianSignedWordAtByteTwo)
{
    writeBytes(QByteArray("\x00\x00\x84\x03", 4)); // 900
    session().ShowBackground = true;
    readCpIni(folder.path());
    EXPECT_EQ(session().StockListWidth, 900);
    EXPECT_TRUE(session().ShowBackground); // the flag is never read back

    writeBytes(QByteArray("\x01\x00\xFF\xFF", 4));
    readCpIni(folder.path());
    EXPECT_EQ(session().StockListWidth, -1);
}

TEST_F(CpIniTest, WriteCreatesTheRecordAndReadsBack)
{
    session().ShowBackground = false;
    session().StockListWidth = 1024;
    ASSERT_TRUE(writeCpIni(folder.path()));
    EXPECT_EQ(fileBytes(), QByteArray("\x00\x00\x00\x04", 4));

    session().ShowBackground = true;
    session().StockListWidth = 0;
    ASSERT_TRUE(writeCpIni(folder.path()));
    EXPECT_EQ(fileBytes(), QByteArray("\x01\x00\x00\x00", 4));

    session().StockListWidth = 640;
    ASSERT_TRUE(writeCpIni(folder.path()));
    session().StockListWidth = 0;
    readCpIni(folder.path());
    EXPECT_EQ(session().StockListWidth, 640);
}

TEST(StockListWidthOnScreen, NoStoredWidthKeepsTheDesignAndNoneIsWiderThanTheScreen)
{
    struct Case
    {
        int stored;
        int screen;
        int shown;
    } cases[] = {{0, 1600, 0},       {-1, 1600, 0},       {-32768, 1600, 0}, {900, 1600, 900},
                 {1600, 1600, 1600}, {32767, 1600, 1600}, {950, 800, 800},   {950, 0, 950}};
    for (const Case& c : cases)
        EXPECT_EQ(stockListWidthOnScreen(c.stored, c.screen), c.shown)
            << c.stored << " on " << c.screen;
}
