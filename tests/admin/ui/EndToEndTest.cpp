// A company and a period set up with the administration program's windows, then logged
// into with the main program's login and data module.
#include "admin/AdminFixture.h"
#include "admin/ui/DonemUn.h"
#include "admin/ui/FirmaTanitUn.h"
#include "core/LinkCfg.h"
#include "core/LoginService.h"
#include "core/dmUn.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

namespace {

class EndToEnd : public AdminFixture
{
};

TEST_F(EndToEnd, CompanyAndPeriodMadeInRavonAreOpenedByRavosLogin)
{
    int company = 0;
    {
        ravon::TFirmaTanitFrm companies(tr());
        companies.EkleClick();
        // The number is read straight after Ekle, while the new row is the current one; the
        // period, the login and the folder names below all depend on it.
        company = companies.rows()[companies.currentIndex()].REFNO;
        companies.Unvan->setText(QStringLiteral("YENİ TİCARET LTD."));
        companies.KaydetClick();
    }
    {
        // The period window is built after the company has been saved, so that the new company can
        // be selected in it.
        ravon::TDonemFrm periods(tr());
        ASSERT_TRUE(periods.selectCompany(company));
        EXPECT_EQ(periods.Donemler->count(), 0);
        periods.EkleClick();
        periods.Donem->setText(QStringLiteral("2012"));
        periods.KaydetClick();
        EXPECT_EQ(periods.Donemler->count(), 1);
    }
    // One message comes from saving the company and one from saving the period; an error box in
    // between would show up here.
    ASSERT_EQ(box.texts(), (QStringList{QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"),
                                        QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")}));
    // The administration side lets go of its data module before the login starts; nothing below
    // uses tr() again.
    dm.reset(); // Ravon closes
    box.clear();

    // The clerk's settings name the new period.
    core::LinkCfgRecord cfg = core::session().LinkCfg;
    // The period is set on a copy of the session's settings and saved, and it must come back as
    // CurrentPeriod once the data module is created.
    cfg.Period = QStringLiteral("2012");
    ASSERT_TRUE(core::SaveLinkCfg(cfg));

    core::LoginService login(core::session());
    ASSERT_TRUE(login.start());
    bool listed = false;
    // Number and name have to match in the same entry.
    for (const auto& c : login.companies())
        listed = listed || (c.RefNo == company && c.Name == QStringLiteral("YENİ TİCARET LTD."));
    EXPECT_TRUE(listed);
    QString user = QStringLiteral("ADMIN");
    QString password = TestInstallation::adminPassword();
    ASSERT_EQ(login.logIn(company, user, password), core::LoginService::Result::LoggedIn)
        << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(core::session().FirmRefNo, company);
    EXPECT_EQ(core::session().FirmFolder, QStringLiteral("QK%1").arg(company));

    core::Tdm data;
    ASSERT_TRUE(data.DataModuleCreate()) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(core::session().CurrentPeriod, QStringLiteral("2012"));
    // The server itself is asked which file the connection has open, so the check does not rely on
    // the path the program believes it used.
    const QString file =
        db::Query::scalar(data.KondTR, QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE"))
            .toString();
    // Canonical paths keep a symbolic link in the temporary folder's path from making the same
    // file look like two.
    EXPECT_EQ(QFileInfo(file).canonicalFilePath(),
              QFileInfo(QDir(dataDir()).filePath(QStringLiteral("DATA/QK%1/2012.GDB").arg(company)))
                  .canonicalFilePath());
    // Reading a table shows that the new period holds the program's schema and is not merely a
    // file that opens.
    EXPECT_NO_THROW(db::Query::rows(data.KondTR, QStringLiteral("select * from AYARLAR")));
    login.disconnect();
}

} // namespace
