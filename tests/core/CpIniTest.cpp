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
