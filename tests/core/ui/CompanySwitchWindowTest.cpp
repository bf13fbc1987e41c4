/*
 * Drives the main window's commands, above all the switch to another company and period, against a
 * temporary installation with two companies. SetUp logs in, connects the data module and builds
 * the main window; the tests then run commands by name and check the session, the window title,
 * the databases and the messages shown. Commands that open a modal window block until it closes,
 * so the clicks inside it are queued on a timer beforehand. The session, core::dm, the window
 * registry and the current folder are shared by the whole process, so TearDown has to undo what a
 * test leaves in them.
 */
#include "core/BoxTeller.h"
#include "core/DocumentSeries.h"
#include "core/LinkCfg.h"
#include "core/LoginService.h"
#include "core/RightsSeed.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/FDDegistirUn.h"
#include "core/ui/HakUn.h"
#include "core/ui/KullaniciUn.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "core/ui/NetUn.h"
#include "core/ui/UserRightsOpeners.h"
#include "db/DbError.h"
#include "support/ScriptedMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Compared as a whole text, so it must match the main window's message letter for letter.
const QString kNewMember = QStringLiteral("RAVOnet YENİ ÜYE SİPARİŞİ VAR, LÜTFEN KONTROL EDİNİZ");

// The main program logged in as AYŞE on the demo company, with the web shop set up (the
// current folder holds CFG/VCONFIG.CFG) and a second company ZEYTİN with its period 2012.
class CompanySwitchWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::ReadLinkCfg(core::boxTeller());
        QDir(cwd.path()).mkpath(QStringLiteral("CFG"));
        QFile marker(QDir(cwd.path()).filePath(QStringLiteral("CFG/VCONFIG.CFG")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        // The marker stays empty: its presence is what the set-up needs.
        marker.close();
        // Must be saved before the change below, or TearDown could not go back.
        previousCwd = QDir::currentPath();
        QDir::setCurrent(cwd.path());

        zeytin = seed.company(QStringLiteral("ZEYTİN A.Ş."));
        seed.period(zeytin, QStringLiteral("2012"));
        zeytinFile = seed.periodFile(zeytin, QStringLiteral("2012"));
        seed.user(QStringLiteral("AYŞE"), QStringLiteral("1"));
        // Rights are given per company and period, so both the demo company and ZEYTİN need their
        // own row for AYŞE.
        seed.companyRight(QStringLiteral("AYŞE"), inst.demo().companyRefNo,
                          TestInstallation::period());
        seed.companyRight(QStringLiteral("AYŞE"), zeytin, QStringLiteral("2012"));
        for (int number : {1, 16, 18, 19})
            seed.right(QStringLiteral("AYŞE"), number);
        {
            // The inner block ends the login service before the company database is connected.
            core::LoginService login(core::session(), core::boxTeller());
            ASSERT_TRUE(login.start());
            QString user = QStringLiteral("AYŞE");
            QString password = QStringLiteral("1");
            ASSERT_EQ(login.logIn(inst.demo().companyRefNo, user, password),
                      core::LoginService::Result::LoggedIn);
        }
        // The order counts: the login settles the session's company, then the data module connects
        // and is published in core::dm, and only then is the main window built on its databases.
        data.ConnectCompanyDB();
        core::dm = &data;
        registerUserRightsOpeners();
        frm = std::make_unique<TMainFrm>(MainFrmDatabases::of(data));
        // Drops whatever was shown during set-up, so the tests can compare the complete list of
        // messages.
        box.clear();
    }

    void TearDown() override
    {
        // Deleting a null pointer does nothing, so a row whose window is already gone needs no
        // check.
        for (const ModuleRegistry::Row& row : formtmp().rows())
            delete row.window.data();
        formtmp().clear();
        // The main window works on the databases of data, so it goes while they and core::dm are
        // still in place.
        frm.reset();
        core::EvrSeri().close();
        core::dm = nullptr;
        // The process must leave the temporary folder before cwd is destroyed; some platforms
        // refuse to remove a current folder.
        QDir::setCurrent(previousCwd);
    }

    // Runs the switch command and, inside the modal window, chooses the company and period
    // and presses "Tamam"; afterwards "Vazgeç" if the window is still there.
    bool runSwitch(const QString& company, const QString& period)
    {
        bool seen = false;
        // A zero timer does not fire here but in the event loop of the modal window that
        // RunCommand opens below. If another window or none is active then, seen stays false and
        // the caller's ASSERT_TRUE reports it.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<TFDDegistirFrm*>(QApplication::activeModalWidget());
            if (!w)
                return;
            seen = true;
            w->Firma->setCurrentIndex(w->Firma->findText(company));
            w->Donem->setText(period);
            w->TamamBtn->click();
            // A successful switch closes the window itself. After a refusal it stays open, and
            // without this click RunCommand would never return.
            if (w->isVisible())
                w->VazgecBtn->click();
        });
        // Returns only once the modal window has closed, so the lambda's references to the locals
        // are still valid when it runs.
        frm->RunCommand(QStringLiteral("TFDDegistirFrm"));
        return seen;
    }

    // Writes a web order line through a connection of its own, as the web shop does.
    void webOrder(const QString& file)
    {
        DirectDatabase shop(file);
        db::Query::run(shop.tr,
                       QStringLiteral("insert into SEPET (REFNO, CARIREFNO, STOKREFNO, "
                                      "MIKTAR, YENIMUS) values (gen_id(SEPET_REFGEN, 1), 1, "
                                      "1, 1, 1)"));
        // Other connections can't see the row until it is committed.
        shop.tr.commit();
    }

    bool waitForMessage(const QString& text)
    {
        // Waits at most 100 * 50 ms = 5 s and stops as soon as the text is there. qWait keeps the
        // event loop running, which a plain sleep would not, so the window can react to the order.
        for (int i = 0; i < 100 && !box.texts().contains(text); ++i)
            QTest::qWait(50);
        return box.texts().contains(text);
    }

    QTemporaryDir cwd;
    QString previousCwd;
    // The order of these members matters: seed is built from inst, and since members are destroyed
    // in reverse, the main window goes before data, and data before the installation.
    TestInstallation inst;
    RightsSeed seed{inst};
    ScriptedMessageBox box;
    core::Tdm data;
    std::unique_ptr<TMainFrm> frm;
    int zeytin = 0;
    QString zeytinFile;
};

} // namespace

TEST_F(CompanySwitchWindow, SwitchFollowsInTheMainWindowWithTheWebOrderEvents)
{
    ASSERT_TRUE(runSwitch(QStringLiteral("ZEYTİN A.Ş."), QStringLiteral("2012")));
    EXPECT_EQ(box.texts().value(0),
              QStringLiteral("FİRMA/DÖNEM DEĞİŞTİRME İŞLEMİ BAŞARI İLE TAMAMLANDI"));
    EXPECT_EQ(core::session().FirmRefNo, zeytin);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("R.A.V.O. Ravo <ZEYTİN A.Ş.>"));
    EXPECT_EQ(frm->findChild<QLabel*>(QStringLiteral("DonemValue"))->text(),
              QStringLiteral("2012"));

    // The order events now come from the new company's database, not the old one's.
    QTest::qWait(200); // the first delivery only reports the current counts
    // Removes the message about the finished switch, so that the final comparison sees only what
    // the orders cause.
    box.clear();
    // The old company's order comes first: if its events were still followed, a second message
    // would show up beside the expected one.
    webOrder(inst.demo().companyDatabase);
    webOrder(zeytinFile);
    EXPECT_TRUE(waitForMessage(kNewMember));
    // Gives a late second message time to arrive before the list is compared exactly.
    QTest::qWait(300);
    EXPECT_EQ(box.texts(), QStringList{kNewMember});
}

// The new company fails and the old one cannot be connected again: the user is told, the
// main window closes and the session row goes, instead of a main window without a database.
TEST_F(CompanySwitchWindow, WhenNeitherDatabaseCanBeReachedTheSessionEnds)
{
    seed.period(zeytin, QStringLiteral("2015")); // a period without its file
    seed.companyRight(QStringLiteral("AYŞE"), zeytin, QStringLiteral("2015"));
    // The query is built now, so it still names this session's number after the session has ended.
    const QString sessionRow = QStringLiteral("select count(*) from PRGSTATUS where SESSIONID = %1")
                                   .arg(core::session().SessionId);
    // Without this row to begin with, the count of 0 at the end would prove nothing.
    ASSERT_EQ(seed.count(sessionRow.toUtf8().constData()), 1);
    // With the file under another name, going back to the old company fails as well.
    ASSERT_TRUE(QFile::rename(inst.demo().companyDatabase,
                              inst.demo().companyDatabase + QStringLiteral(".gone")));
    // The window must be visible first, or the check that it closed would pass without any
    // closing.
    frm->show();

    ASSERT_TRUE(runSwitch(QStringLiteral("ZEYTİN A.Ş."), QStringLiteral("2015")));
    // The texts are indexed below, so a wrong number has to stop the test here.
    ASSERT_EQ(box.texts().size(), 2);
    EXPECT_EQ(box.texts()[0], QStringLiteral("FİRMA VEYA FİRMAYA AİT DÖNEM BULUNAMADI"));
    EXPECT_TRUE(box.texts()[1].contains(QStringLiteral("PROGRAM KAPATILACAK")));
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(seed.count(sessionRow.toUtf8().constData()), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(CompanySwitchWindow, OpenModuleWindowsMustBeClosedFirst)
{
    // A plain QWidget will do: what blocks the switch is an open window in the registry, not its
    // kind. TearDown deletes it.
    formtmp().openOrShow(QStringLiteral("CariTanitFrm"), QStringLiteral("Cari Tanıtım Kartı"),
                         [] { return new QWidget; });
    ASSERT_TRUE(runSwitch(QStringLiteral("ZEYTİN A.Ş."), QStringLiteral("2012")));
    EXPECT_EQ(box.texts(),
              QStringList{QStringLiteral("AÇIK MODÜLLER VAR, FİRMA/DÖNEM DEĞİŞTİRMEDEN ÖNCE "
                                         "LÜTFEN AÇIK MODÜLLERİ KAPATINIZ")});
    // The refusal must come before any change, so the session and the title still belong to the
    // demo company.
    EXPECT_EQ(core::session().FirmRefNo, inst.demo().companyRefNo);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("R.A.V.O. Ravo <ÖRNEK FİRMA>"));
}

// The switch with the keys alone: the window opens in "Firma", Enter goes on to "Dönem" and
// from it to "Tamam", and Return on "Tamam" presses it (only Space did). Pressed with a module
// window open, it refuses with its message.
TEST_F(CompanySwitchWindow, ReturnOnTheFocusedTamamPressesIt)
{
    formtmp().openOrShow(QStringLiteral("CariTanitFrm"), QStringLiteral("Cari Tanıtım Kartı"),
                         [] { return new QWidget; });
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TFDDegistirFrm*>(QApplication::activeModalWidget());
        if (!w)
            return;
        seen = true;
        // QApplication::focusWidget() is null unless one of the program's windows is active, so
        // the key presses need the window activated first.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), w->Firma);
        // The key goes to whichever widget has the focus, as from a real keyboard, so each step
        // relies on the focus move checked before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w->Donem);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w->TamamBtn);
        // The open module makes this press visible: the refusal message appears only if "Tamam"
        // was really pressed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (w->isVisible())
            w->VazgecBtn->click();
    });
    frm->RunCommand(QStringLiteral("TFDDegistirFrm"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(box.texts(),
              QStringList{QStringLiteral("AÇIK MODÜLLER VAR, FİRMA/DÖNEM DEĞİŞTİRMEDEN ÖNCE "
                                         "LÜTFEN AÇIK MODÜLLERİ KAPATINIZ")});
}

TEST_F(CompanySwitchWindow, TheWindowOffersTheFirstCompanyAndTheCurrentPeriod)
{
    // open() hands back the window without running it, and the pointer owns it from here.
    std::unique_ptr<TFDDegistirFrm> w(
        TFDDegistirFrm::open({&data.KondDB, &data.KondTR, &data.RavoSysTR, {}, {}, {}, {}}));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Firma->count(), 2);
    EXPECT_EQ(w->Firma->currentText(), QStringLiteral("ÖRNEK FİRMA"));
    EXPECT_EQ(w->Donem->text(), TestInstallation::period());
    EXPECT_EQ(w->Donem->maxLength(), 4);

    TFDDegistirFrm::Target broken;
    // A connection error must not escape from open(): it shows its message and returns null, so
    // callers have to check the result.
    broken.connect = [](db::Database&) { throw db::DbError(QStringLiteral("x")); };
    EXPECT_EQ(TFDDegistirFrm::open(broken), nullptr);
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("BAĞLANTI HATASI")});
}

TEST_F(CompanySwitchWindow, TheMainWindowOpensTheWindowsOfItsCommands)
{
    frm->RunCommand(QStringLiteral("NetFrm"));
    EXPECT_NE(qobject_cast<TNetFrm*>(formtmp().window(QStringLiteral("NetFrm"))), nullptr);
    frm->RunCommand(QStringLiteral("KullaniciFrm"));
    QWidget* users = formtmp().window(QStringLiteral("KullaniciFrm"));
    ASSERT_NE(qobject_cast<TKullaniciFrm*>(users), nullptr);
    // Marks the registry's version of the window; the modal version opened below comes without
    // this button.
    EXPECT_NE(users->findChild<QWidget*>(QStringLiteral("HideWindowButton")), nullptr);

    // Ctrl+K and "Güvenlik Ayarları" open theirs modally, outside the registry.
    QStringList seen;
    // Notes which window a command opened: "hideable" or "modal" for the user window, by its
    // button, and the title for the rights window. An unexpected window adds nothing, so the
    // comparison of seen fails.
    auto closeModal = [&seen] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* u = qobject_cast<TKullaniciFrm*>(w))
            seen << (u->findChild<QWidget*>(QStringLiteral("HideWindowButton")) ? "hideable"
                                                                                : "modal");
        else if (auto* h = qobject_cast<THakFrm*>(w))
            seen << h->windowTitle();
        // Closes even a window of an unexpected kind, because otherwise RunCommand would block for
        // good.
        if (w)
            w->close();
    };
    QTimer::singleShot(0, closeModal);
    frm->RunCommand(QStringLiteral("TKullaniciFrm"));
    // Each timer fires once, so it is queued again before the next blocking command.
    QTimer::singleShot(0, closeModal);
    frm->RunCommand(QStringLiteral("THakFrm"));
    EXPECT_EQ(seen, (QStringList{"modal", QStringLiteral("Kullanıcı Güvenlik Ayarları")}));
    // Still just "NetFrm" and "KullaniciFrm": the modal windows left no row behind.
    EXPECT_EQ(formtmp().count(), 2);
    EXPECT_TRUE(box.calls().isEmpty());
}
