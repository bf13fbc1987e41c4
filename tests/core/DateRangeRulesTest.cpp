/*
 * Writes small ini files into a temporary folder and checks the rules readCustomDateIni makes of
 * them. The bytes are single-byte Turkish text with CRLF line ends, not UTF-8. The last test goes
 * one step further: it puts the rules in the shared table core::TarihTmp(), sets the session's
 * working date and asks GetDefaultDateRange for the dates a window would open with. The table and
 * the session outlive a test, so that one clears both when it ends.
 */
#include "core/DateRangeRules.h"

#include "core/DateRange.h"
#include "core/Session.h"

#include "support/ThreadTime.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // The path comes from the code under test, so the file lands where the reader looks for it.
    // WriteOnly truncates, so a second call with the same folder replaces the earlier file, and
    // the QFile closes on return, before the reader opens it.
    const QString path = core::customDateIniPath(dir.path());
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
    const core::DateRangeRuleTable rules = core::readCustomDateIni(path);
    ASSERT_EQ(rules.size(), 3);

    EXPECT_EQ(rules[0].FORMADI, QStringLiteral("SatisRapFrm"));
    EXPECT_EQ(rules[0].BASTARIH, 3);
    EXPECT_EQ(rules[0].SONTARIH, 4);
    EXPECT_EQ(rules[0].BTARIHXAY, 2);
    EXPECT_EQ(rules[0].STARIHXAY, 0);
    EXPECT_EQ(rules[0].BTARIHXGUN, 0);
    EXPECT_EQ(rules[0].STARIHXGUN, 10);

    // Keys missing from a section keep their defaults: the form name reads Yok and SONTARIH is 0,
    // while the one key present gives -1.
    EXPECT_EQ(rules[1].FORMADI, QStringLiteral("Yok"));
    EXPECT_EQ(rules[1].BASTARIH, -1);
    EXPECT_EQ(rules[1].SONTARIH, 0);

    // Names are cut to 30 characters: KasaRapFrm takes 10, WithAVeryLongName 17, and Ove the last
    // 3.
    EXPECT_EQ(rules[2].FORMADI, QStringLiteral("KasaRapFrmWithAVeryLongNameOve"));
}

TEST(CustomDateIni, MissingOrEmptyFileGivesNoRules)
{
    QTemporaryDir dir;
    EXPECT_TRUE(core::readCustomDateIni(core::customDateIniPath(dir.path())).isEmpty());
    EXPECT_TRUE(core::readCustomDateIni(writeFile(dir, QByteArray())).isEmpty());
}

TEST(CustomDateIni, TenThousandSectionsLoadWellUnderASecond)
{
    // Windows of many report copies: each section is read key by key, so a lookup that
    // walked the sections made this file take several seconds.
    const int count = 10000;
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "[Rapor " + QByteArray::number(i) + "]\r\nFormAd\xFD=Frm" + QByteArray::number(i) +
                 "\r\nBasTarih=3\r\nSonTarih=4\r\nBTXAy=1\r\nSTXAy=2\r\nBTXGun=3\r\n"
                 "STXGun=" +
                 QByteArray::number(i % 100) + "\r\n\r\n";
    QTemporaryDir dir;
    const QString path = writeFile(dir, bytes);

    // The clock starts once the file is built and written, so only the reading is measured.
    const double start = threadSeconds();
    const core::DateRangeRuleTable rules = core::readCustomDateIni(path);
    // Linear reading takes a few tens of milliseconds (the sanitizer build far more);
    // a search through the sections took over five seconds. The bound leaves room for a
    // processor shared with a whole test run.
    EXPECT_LT(threadSeconds() - start, 2.5 * kTimeBoundScale);
    ASSERT_EQ(rules.size(), count);
    EXPECT_EQ(rules.last().FORMADI, QStringLiteral("Frm9999"));
    EXPECT_EQ(rules.last().STARIHXGUN, 99);
    EXPECT_EQ(rules.first().BTARIHXAY, 1);
}

// A count beyond ten years (a hand-edited file) gives the window its default range; a count
// within them is kept and used.
TEST(CustomDateIni, CountsBeyondTenYearsGiveTheWindowsDefaultRange)
{
    // The limits themselves, 120 months and 3660 days, still count; 121 and 3661 turn the whole
    // range into the year 2011, even when the other end's rule is in order. In the "days within"
    // case 15 March 2001 lies 3652 days back, and the 8 days left of 3660 lead to 7 March.
    struct Case
    {
        const char* name;
        QByteArray keys;
        QDate start;
        QDate end;
    } cases[] = {
        {"months within", "BasTarih=3\r\nSonTarih=3\r\nBTXAy=120\r\nSTXAy=-120", QDate(2001, 3, 1),
         QDate(2001, 3, 31)},
        {"days within", "BasTarih=4\r\nSonTarih=4\r\nBTXGun=3660\r\nSTXGun=-3660",
         QDate(2001, 3, 7), QDate(2001, 3, 7)},
        {"start months beyond", "BasTarih=3\r\nSonTarih=0\r\nBTXAy=2147483647", QDate(2011, 1, 1),
         QDate(2011, 12, 31)},
        {"start months just beyond", "BasTarih=3\r\nSonTarih=0\r\nBTXAy=121", QDate(2011, 1, 1),
         QDate(2011, 12, 31)},
        {"end months beyond", "BasTarih=0\r\nSonTarih=3\r\nSTXAy=-2147483648", QDate(2011, 1, 1),
         QDate(2011, 12, 31)},
        {"start days beyond", "BasTarih=4\r\nSonTarih=0\r\nBTXGun=3661", QDate(2011, 1, 1),
         QDate(2011, 12, 31)},
        {"end days beyond", "BasTarih=0\r\nSonTarih=4\r\nSTXGun=-99999", QDate(2011, 1, 1),
         QDate(2011, 12, 31)},
        {"beyond but unused", "BasTarih=0\r\nSonTarih=1\r\nBTXAy=99999\r\nSTXGun=99999",
         QDate(2011, 3, 15), QDate(2011, 3, 31)},
    };
    QTemporaryDir dir;
    core::resetSession();
    core::session().WorkDate = QDate(2011, 3, 15);
    for (const Case& c : cases) {
        const QString path = writeFile(dir, "[R]\r\nFormAd\xfd=SatisRapFrm\r\n" + c.keys + "\r\n");
        core::TarihTmp() = core::readCustomDateIni(path);
        ASSERT_EQ(core::TarihTmp().size(), 1) << c.name;
        QDate start, end;
        // Mode 1 falls back to the whole year, which no accepted case expects, so a wrongly
        // refused rule shows up as 1 January to 31 December.
        core::GetDefaultDateRange(QStringLiteral("SatisRapFrm"), 1, start, end);
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }
    core::TarihTmp().clear();
    core::resetSession();
}
