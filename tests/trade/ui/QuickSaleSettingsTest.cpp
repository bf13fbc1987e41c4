// Quick-sale presets: the company's three AYARLAR columns, taken by the session at once; a
// point of sale's one SANOKAYAR row, taken by the next login of a clerk at that point.
#include "trade/QuickSaleSettings.h"

#include "core/MainFrmSetup.h"
#include "core/Session.h"
#include "core/StoredState.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TypeText.h"
#include "trade/ui/HzSatisParamUn.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Checks how quick-sale presets travel between the stored rows, the global session and the
// settings window. The tests save through `settings` on the company database, then compare the
// session and the rows with what was given, calling login() where values should arrive only by
// loading. Points and their clerks are seeded in the system database, while the presets themselves
// lie in the company database. The session is shared by the whole process, so it is reset before
// and after each test. The last two tests go through the window, with its messages collected by a
// scripted box.
class QuickSaleSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset has to come before the assignments, or it would drop the user and firm set
        // here.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().FirmRefNo = 1;
        core::session().UserRefNo = 7;
        // Points 5 and 6 belong to firm 1 and point 8 to firm 2. MERKEZ is inserted before ANKARA,
        // so a list sorted by name differs from one sorted by key.
        for (const auto& [refNo, firm, name] :
             {std::tuple{5, 1, "MERKEZ"}, std::tuple{6, 1, "ANKARA"}, std::tuple{8, 2, "BAŞKA"}})
            db::Query::run(sys.tr(),
                           "insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) values (:R, :F, :N)",
                           {{"R", refNo}, {"F", firm}, {"N", QString::fromUtf8(name)}});
    }
    void TearDown() override { core::resetSession(); }

    // What a login does with the settings: the company's, then the point's override.
    void login()
    {
        // The order matters: the point's presets replace values the first call put into
        // CompanySettings, so the reverse order would end with the company's.
        core::loadCompanySettings(db.tr());
        core::loadSalesPoint(db.tr(), sys.tr());
    }
    // Counts in the transaction `settings` writes through, so rows not yet committed are counted
    // too.
    int count(const QString& sql) { return db::Query::scalar(db.tr(), sql).toInt(); }

    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    // Built from db's transaction, so it must stay declared after db: members are initialised in
    // the order of declaration.
    trade::QuickSaleSettings settings{db.tr()};
};

TEST_F(QuickSaleSettingsTest, CompanyPresetsWriteOnlyTheirColumnsAndTheSessionTakesThemAtOnce)
{
    // DEFDEPO 4 and RENKVAR 1 are the columns a save must leave alone; HSCARIREFNO 2 is there to
    // be replaced by 11.
    db::Query::run(db.tr(),
                   "update or insert into AYARLAR (REFNO, DEFDEPO, RENKVAR, HSCARIREFNO) values "
                   "(1, 4, 1, 2)");
    settings.saveCompany({11, 3, QStringLiteral("HZLI")});
    EXPECT_EQ(core::session().CompanySettings.HSCARIREFNO, 11);
    EXPECT_EQ(core::session().CompanySettings.HSDEPOREFNO, 3);
    EXPECT_EQ(core::session().CompanySettings.HSFATSERI, QStringLiteral("HZLI"));

    const auto row = db::Query::rows(db.tr(), "select * from AYARLAR").value(0);
    EXPECT_EQ(row.value("DEFDEPO").toInt(), 4);
    EXPECT_EQ(row.value("RENKVAR").toInt(), 1);
    EXPECT_EQ(row.value("HSCARIREFNO").toInt(), 11);
    EXPECT_EQ(row.value("HSDEPOREFNO").toInt(), 3);
    EXPECT_EQ(settings.company().HSFATSERI, QStringLiteral("HZLI"));

    // Also a clerk at a point of sale takes the company's values at once.
    core::session().SalesPointRefNo = 5;
    // The series keeps four characters: ABCDEF arrives in the session as ABCD.
    settings.saveCompany({12, 0, QStringLiteral("ABCDEF")});
    EXPECT_EQ(core::session().CompanySettings.HSCARIREFNO, 12);
    EXPECT_EQ(core::session().CompanySettings.HSFATSERI, QStringLiteral("ABCD"));
    // Still one row after two saves, so the second changed the row and added none.
    EXPECT_EQ(count("select count(*) from AYARLAR"), 1);
}

TEST_F(QuickSaleSettingsTest, CompanyWithoutASettingsRowGetsOne)
{
    settings.saveCompany({1, 2, QStringLiteral("Q")});
    EXPECT_EQ(count("select count(*) from AYARLAR"), 1);
    // Loads the session from the row again. This test links user 7 to no point, so the company's
    // series is what remains.
    login();
    EXPECT_EQ(core::session().CompanySettings.HSFATSERI, QStringLiteral("Q"));
}

TEST_F(QuickSaleSettingsTest, PointPresetsAreOneRowTakenByTheNextLoginAtThatPoint)
{
    // Links the session's user 7 to point 5; login() finds the clerk's point through this row.
    db::Query::run(sys.tr(),
                   "insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) values (1, 5, 7)");
    settings.saveCompany({1, 1, QStringLiteral("GN")});
    // A point without a stored row gives an empty result, so callers must test it before using ->.
    EXPECT_FALSE(settings.salesPoint(5));

    settings.saveSalesPoint(5, {9, 3, QStringLiteral("HS")});
    EXPECT_EQ(core::session().CompanySettings.HSFATSERI, QStringLiteral("GN")); // not before login
    // A second save for point 5 replaces its row: warehouse 3 becomes 4 and HS becomes HS2. The
    // row for point 6 shows that login picks by point.
    settings.saveSalesPoint(5, {9, 4, QStringLiteral("HS2")});
    settings.saveSalesPoint(6, {2, 2, QStringLiteral("AN")});
    EXPECT_EQ(count("select count(*) from SANOKAYAR where SANOKREFNO = 5"), 1);
    EXPECT_EQ(settings.salesPoint(5)->DEPOREFNO, 4);

    login();
    EXPECT_EQ(core::session().SalesPointRefNo, 5);
    EXPECT_EQ(core::session().CompanySettings.HSCARIREFNO, 9);
    EXPECT_EQ(core::session().CompanySettings.HSDEPOREFNO, 4);
    EXPECT_EQ(core::session().CompanySettings.HSFATSERI, QStringLiteral("HS2"));

    // A clerk at no point of sale keeps the company's presets.
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    core::session().FirmRefNo = 1;
    // User 99 has no SANOKUSER row, so GN survives the login although points 5 and 6 have presets.
    core::session().UserRefNo = 99;
    login();
    EXPECT_EQ(core::session().CompanySettings.HSFATSERI, QStringLiteral("GN"));
}

TEST_F(QuickSaleSettingsTest, SavingWithoutAPointWritesNothing)
{
    // Key 0 means no point. The exception must come before any write, which the count confirms.
    EXPECT_THROW(settings.saveSalesPoint(0, {1, 1, QStringLiteral("X")}), std::invalid_argument);
    EXPECT_EQ(count("select count(*) from SANOKAYAR"), 0);
}

TEST_F(QuickSaleSettingsTest, PointsAreThoseOfTheCompanyByName)
{
    const auto points = trade::QuickSaleSettings::salesPoints(sys.tr(), 1);
    // ASSERT, because the list is indexed below. ANKARA (6) sorts before MERKEZ (5), and point 8
    // of firm 2 is left out.
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].SANOKADI, QStringLiteral("ANKARA"));
    EXPECT_EQ(points[1].REFNO, 5);
}

TEST_F(QuickSaleSettingsTest, WindowSavesEachPageAndRefusesThePointPageWithoutPoints)
{
    ScriptedMessageBox box;
    const QString saved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");
    // The key comes from the CARI generator; RDB$DATABASE is Firebird's one-row table, used to
    // select a single expression.
    const int customer =
        db::Query::scalar(db.tr(), "select gen_id(CARI_REFGEN, 1) from RDB$DATABASE").toInt();
    db::Query::run(db.tr(), "insert into CARI (REFNO, UNVANI) values (:R, 'PERAKENDE')",
                   {{"R", customer}});
    {
        THzSatisParamFrm w(db.tr(), sys.tr());
        EXPECT_EQ(w.seriesEdit(0)->maxLength(), 4);
        // The Turkish capital of i is the dotted İ, so "hiz" must become HİZ and not HIZ.
        typeText(w.seriesEdit(0), QStringLiteral("hiz")); // in capitals, as every series box
        EXPECT_EQ(w.seriesEdit(0)->text(), QStringLiteral("HİZ"));
        w.setCustomer(0, customer);
        w.setSeries(0, QStringLiteral("HZ"));
        ASSERT_TRUE(w.saveCompany());
        EXPECT_EQ(core::session().CompanySettings.HSCARIREFNO, customer);
        EXPECT_EQ(core::session().CompanySettings.HSFATSERI, QStringLiteral("HZ"));

        w.showPointPage();
        EXPECT_EQ(w.tabs()->currentIndex(), 1);
        w.choosePoint(6);
        w.setCustomer(1, customer);
        w.setSeries(1, QStringLiteral("AN"));
        ASSERT_TRUE(w.savePoint());
        // Going to point 5 and back shows that the fields follow the chosen point: empty for 5, AN
        // again for 6.
        w.choosePoint(5);
        EXPECT_TRUE(w.seriesEdit(1)->text().isEmpty());
        w.choosePoint(6);
        EXPECT_EQ(w.seriesEdit(1)->text(), QStringLiteral("AN"));
        w.setSeries(1, QStringLiteral("AN2"));
        ASSERT_TRUE(w.savePoint());
        // One message for the company page and one for each of the two saves of point 6.
        EXPECT_EQ(box.texts(), (QStringList{saved, saved, saved}));
    }
    // Looking at point 5 stored nothing, and the second save of point 6 reused its row.
    EXPECT_EQ(count("select count(*) from SANOKAYAR"), 1);
    EXPECT_EQ(settings.salesPoint(6)->HSFATSERI, QStringLiteral("AN2"));

    // A company without points of sale: the second page cannot be used.
    core::session().FirmRefNo = 3;
    // The seeded points belong to firms 1 and 2, so a window opened for firm 3 has none to offer.
    THzSatisParamFrm w(db.tr(), sys.tr());
    box.clear();
    w.tabs()->setCurrentIndex(1);
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("TANIMLI SATIŞ NOKTASI YOK")});
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
}

// Two clerks on the company's presets (a second attachment of the company database for B): A's
// window shows them; B saves another series. A types a series and clicks "Kaydet": refused in
// the box, the stored series is B's, the session keeps its own, and A's typing stays.
TEST_F(QuickSaleSettingsTest, PresetsAnotherClerkChangedMeanwhileAreNotWrittenOver)
{
    ScriptedMessageBox box;
    settings.saveCompany({0, 0, QStringLiteral("HZ")});
    // Commits HZ so that the second attachment can read and change it, while this transaction
    // stays usable.
    db.tr().commitRetaining();
    THzSatisParamFrm w(db.tr(), sys.tr());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    {
        db::Database otherDb;
        otherDb.attach(db.params());
        db::Transaction b(otherDb);
        // Filled by the read and handed back with the save, so the save can tell whether the row
        // changed in between.
        core::StoredState theirs;
        trade::QuickSalePresets p = trade::QuickSaleSettings(b).company(&theirs);
        p.HSFATSERI = QStringLiteral("BB");
        trade::QuickSaleSettings(b).saveCompany(p, &theirs);
        b.commit();
    }
    // B's save runs in the same process and has put BB into the shared session; A's value is put
    // back as if A had a process of its own.
    core::session().CompanySettings.HSFATSERI = QStringLiteral("HZ");
    const auto stored = [&] {
        // A new transaction sees what is committed now, whatever the window's own transaction
        // still sees or holds.
        db::Transaction fresh(db.db());
        const QString text =
            db::Query::scalar(fresh, "select first 1 HSFATSERI from AYARLAR order by REFNO")
                .toString();
        fresh.commit();
        return text;
    };
    ASSERT_EQ(stored(), QStringLiteral("BB"));

    w.seriesEdit(0)->setFocus();
    // Selects the old text first, so AA replaces HZ and is not added to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("AA"));
    // Searched within the first page only, so the button found is the company page's.
    auto* save = w.tabs()->widget(0)->findChild<QPushButton*>(QStringLiteral("SaveButton"));
    ASSERT_NE(save, nullptr);
    box.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(box.texts(),
              QStringList{core::changedMeanwhileMessage(QStringLiteral("HIZLI SATIŞ AYARLARI"))});
    EXPECT_EQ(stored(), QStringLiteral("BB"));
    EXPECT_EQ(core::session().CompanySettings.HSFATSERI, QStringLiteral("HZ"));
    EXPECT_EQ(w.seriesEdit(0)->text(), QStringLiteral("AA"));
}

} // namespace
