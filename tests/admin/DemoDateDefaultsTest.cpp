// The date-range defaults of a demo installation: the cheque and note pickers and operation
// windows reach the end of the next year from whatever month the installation was made in.
#include "admin/DemoDateDefaults.h"
#include "core/DateRange.h"
#include "core/DateRangeRules.h"
#include "core/Session.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DemoDateDefaults : public ::testing::Test
{
protected:
    void SetUp() override { core::resetSession(); }
    void TearDown() override
    {
        core::TarihTmp().clear();
        core::resetSession();
    }
    QTemporaryDir folder;
};

TEST_F(DemoDateDefaults, ThePortfolioWindowsReachTheEndOfTheNextYearFromEveryDayOfTheYear)
{
    // Every day of a leap year and of a common one, installed and worked on the same day.
    for (const QDate first : {QDate(2027, 1, 1), QDate(2028, 1, 1)}) {
        for (QDate day = first; day.year() == first.year(); day = day.addDays(1)) {
            QFile::remove(core::customDateIniPath(folder.path()));
            QString error;
            ASSERT_TRUE(ravon::writeDemoDateDefaults(folder.path(), day, &error))
                << error.toStdString();
            core::TarihTmp() = core::readCustomDateIni(core::customDateIniPath(folder.path()));
            core::session().WorkDate = day;
            for (const QString& key : ravon::demoDateDefaultWindows()) {
                QDate from, to;
                core::GetDefaultDateRange(key, 0, from, to);
                EXPECT_EQ(from, QDate(day.year(), 1, 1)) << key.toStdString();
                ASSERT_EQ(to, QDate(day.year() + 1, 12, 31))
                    << key.toStdString() << " " << day.toString(Qt::ISODate).toStdString();
            }
        }
    }
    // The pickers and operation windows of both families.
    EXPECT_EQ(ravon::demoDateDefaultWindows().size(), 4);
    EXPECT_EQ(core::TarihTmp().size(), 4);
}

TEST_F(DemoDateDefaults, TheAdministratorsFileIsKept)
{
    const QString path = core::customDateIniPath(folder.path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Code page 1254, as the file is kept.
    file.write("[Kasa Raporlar\xfd]\r\nFormAd\xfd=KasaRapFrm\r\nBasTarih=0\r\nSonTarih=0\r\n");
    file.close();
    QString error;
    ASSERT_TRUE(ravon::writeDemoDateDefaults(folder.path(), QDate(2027, 5, 3), &error));
    const core::DateRangeRuleTable rules = core::readCustomDateIni(path);
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].FORMADI, QStringLiteral("KasaRapFrm"));
}

} // namespace
