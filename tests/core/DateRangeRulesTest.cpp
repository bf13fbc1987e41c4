#include "core/DateRangeRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = customDateIniPath(dir.path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace

TEST(CustomDateIni, OneRulePerSectionInFileOrder)
{
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, "[D\xF6nemsel Sat\xFD\xFE Raporu]\r\n"
                       "FormAd\xFD=SatisRapFrm\r\n"
                       "BasTarih=3\r\nSonTarih=4\r\nBTXAy=2\r\nSTXAy=0\r\nBTXGun=0\r\nSTXGun=10\r\n"
                       "\r\n"
                       "[Elle Yaz\xFDlm\xFD\xFE]\r\n"
                       "BasTarih=-1\r\n"
                       "\r\n"
                       "[Kasa Raporlar\xFD]\r\n"
                       "FormAd\xFD=KasaRapFrmWithAVeryLongNameOverThirtyChars\r\n");
    const DateRangeRuleTable rules = readCustomDateIni(path);
    ASSERT_EQ(rules.size(), 3);

    EXPECT_EQ(rules[0].FORMADI, QStringLiteral("SatisRapFrm"));
    EXPECT_EQ(rules[0].BASTARIH, 3);
    EXPECT_EQ(rules[0].SONTARIH, 4);
    EXPECT_EQ(rules[0].BTARIHXAY, 2);
    EXPECT_EQ(rules[0].STARIHXAY, 0);
    EXPECT_EQ(rules[0].BTARIHXGUN, 0);
    EXPECT_EQ(rules[0].STARIHXGUN, 10);

    EXPECT_EQ(rules[1].FORMADI, QStringLiteral("Yok"));
    EXPECT_EQ(rules[1].BASTARIH, -1);
    EXPECT_EQ(rules[1].SONTARIH, 0);

    EXPECT_EQ(rules[2].FORMADI, QStringLiteral("KasaRapFrmWithAVeryLongNameOve"));
}

TEST(CustomDateIni, MissingOrEmptyFileGivesNoRules)
{
    QTemporaryDir dir;
    EXPECT_TRUE(readCustomDateIni(customDateIniPath(dir.path())).isEmpty());
    EXPECT_TRUE(readCustomDateIni(writeFile(dir, QByteArray())).isEmpty());
}
