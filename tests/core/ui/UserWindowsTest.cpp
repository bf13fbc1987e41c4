/*
 * Drives the user editor, the rights editor, the session list and the login window against a test
 * database, and checks both what they show and what they store. The fixture seeds rows, the tests
 * work the windows through clicks, typed text or direct calls, and a scripted message box supplies
 * answers and keeps the texts shown. Results are then read back through the seed's queries or
 * proved by a login. The current user is global session state: a login changes it, so a test that
 * goes on in an editor must set it back to ADMIN. Windows that free themselves on closing need
 * their posted deletion delivered by hand, as no event loop is running.
 */
#include "core/BoxTeller.h"
#include "core/DocumentSeries.h"
#include "core/LinkCfg.h"
#include "core/LoginService.h"
#include "core/MainCommands.h"
#include "core/RightsSeed.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/HakUn.h"
#include "core/ui/KulListUn.h"
#include "core/ui/KullaniciUn.h"
#include "core/ui/LogonUnit.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "core/ui/UserRightsOpeners.h"
#include "db/DbError.h"
#include "platform/ui/WindowKeys.h"
#include "support/ScriptedMessageBox.h"
#include "support/TypeText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

const QString kSaved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");

class UserWindows : public ::testing::Test
{
protected:
    // The link settings are read before a test opens a window or logs in. The user name is merely
    // set, without a login, which is enough for the editors to treat the user as ADMIN.
    void SetUp() override
    {
        core::ReadLinkCfg(core::boxTeller());
        core::session().UserName = QStringLiteral("ADMIN");
    }

    // Goes through the real login service, so it proves that a stored password works. On success
    // the global session belongs to the user who logged in. A start that fails counts as no login
    // too, so a false result alone does not prove a wrong password.
    bool logsIn(const QString& user, const QString& password)
    {
        ScriptedMessageBox quiet;
        core::LoginService login(core::session(), core::boxTeller());
        if (!login.start())
            return false;
        QString u = user;
        QString p = password;
        return login.logIn(inst.demo().companyRefNo, u, p) == core::LoginService::Result::LoggedIn;
    }

    // Compares the first column exactly and gives -1 for a name that is not there. Cells without
    // an item are passed over, since item() returns null for them.
    int rowOf(QTableWidget* grid, const QString& text)
    {
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, 0) && grid->item(row, 0)->text() == text)
                return row;
        }
        return -1;
    }

    // The order of these members matters: the seed is built from the installation, so it must come
    // after it, and it is destroyed before it.
    TestInstallation inst;
    RightsSeed seed{inst};
    ScriptedMessageBox box;
};

// Gives the first exact match, or null if the name is not listed, so a test can also use it to
// check that a user is present.
QListWidgetItem* itemOf(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST_F(UserWindows, UserEditorThatCannotConnectSaysSoAndDoesNotOpen)
{
    UserEditorOptions options;
    // The replaced connect step throws at once, so the failure does not depend on a server that is
    // really down.
    options.connect = [](db::Database&) { throw db::DbError(QStringLiteral("unreachable")); };
    EXPECT_EQ(TKullaniciFrm::open(options), nullptr);
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("KULLANICI VERİTABANINA BAĞLANILAMADI")});
    EXPECT_EQ(box.captions(), QStringList{QStringLiteral("DİKKAT")});

    RightsEditorOptions rights;
    rights.connect = options.connect;
    box.clear();
    EXPECT_EQ(THakFrm::open(rights), nullptr);
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("BAĞLANTI SAĞLANAMADI")});
}

TEST_F(UserWindows, AddingAUserThroughTheEditor)
{
    // A QPointer turns null when its window is deleted, which lets the end of the test see that
    // the window has freed itself.
    QPointer<TKullaniciFrm> w = TKullaniciFrm::open();
    ASSERT_TRUE(w);
    // Browsing: the placeholder (in upper case, as the edits show text) in both password
    // edits, which are disabled.
    EXPECT_EQ(w->Sifre->text(), QStringLiteral("HEBELEPLUP"));
    EXPECT_EQ(w->TekrarSifre->text(), QStringLiteral("HEBELEPLUP"));
    EXPECT_FALSE(w->Sifre->isEnabled());
    EXPECT_FALSE(w->KaydetBtn->isEnabled());
    EXPECT_TRUE(w->ZEMRES->isChecked());

    w->EkleBtn->click();
    EXPECT_EQ(w->state(), TKullaniciFrm::State::Insert);
    EXPECT_TRUE(w->Sifre->text().isEmpty());
    EXPECT_TRUE(w->Sifre->isEnabled());
    EXPECT_FALSE(w->KADI->isReadOnly());
    typeText(w->KADI, QStringLiteral("ayşe"));
    typeText(w->TADI, QStringLiteral("ayşe yılmaz"));
    typeText(w->Sifre, QStringLiteral("gizli"));
    // The last letter is a dotless ı. The edits turn text into Turkish upper case, so the first
    // box holds GİZLİ and this one GİZLI, and the two do not match.
    typeText(w->TekrarSifre, QStringLiteral("gizlı"));
    w->KaydetBtn->click();
    EXPECT_EQ(box.texts(),
              QStringList{QStringLiteral("GİRİLEN ŞİFRELER AYNI DEĞİL,TEKRAR DENEYİNİZ.")});
    // The one row is ADMIN, so the refused save has written nothing.
    EXPECT_EQ(seed.count("select count(*) from PRGUSER"), 1);

    box.clear();
    // Only the repeated password is typed again: after the refusal the editor still holds the
    // name, the full name and the first password.
    w->TekrarSifre->clear();
    typeText(w->TekrarSifre, QStringLiteral("gizli"));
    w->KaydetBtn->click();
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_EQ(box.captions(), QStringList{QStringLiteral("Tebrikler")});
    EXPECT_EQ(w->state(), TKullaniciFrm::State::Browse);
    // After the save the grid stands on the new user, and its row shows the upper-case form of
    // what was typed in lower case.
    EXPECT_EQ(w->Grid->item(w->Grid->currentRow(), 0)->text(), QStringLiteral("AYŞE"));
    EXPECT_EQ(w->Grid->item(w->Grid->currentRow(), 1)->text(), QStringLiteral("AYŞE YILMAZ"));
    EXPECT_TRUE(w->KADI->isReadOnly());

    seed.companyRight(QStringLiteral("AYŞE"), inst.demo().companyRefNo, TestInstallation::period());
    // The password was typed in lower case but is stored as the edit showed it, so the login needs
    // GİZLİ.
    EXPECT_TRUE(logsIn(QStringLiteral("AYŞE"), QStringLiteral("GİZLİ")));
    w->close();
    // Closing only posts the deletion. It has to be delivered here, or the pointer below would
    // still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w); // the window frees itself
}

// A name is typed into a box of the column's 15 characters, in both programs' editors: the
// rest of a longer name is not taken, and the saved name is what the box shows.
TEST_F(UserWindows, ANameLongerThanItsColumnIsCutWhereItIsTyped)
{
    for (const bool administration : {false, true}) {
        SCOPED_TRACE(administration ? "administration" : "main");
        std::unique_ptr<TKullaniciFrm> w(
            administration ? TKullaniciFrm::open(UserEditorOptions::administration())
                           : TKullaniciFrm::open());
        w->EkleBtn->click();
        // The two texts differ within their first 15 characters, PROGRAMDA YİRMİ and YÖNETİMDE
        // YİRMİ, so the second save does not meet the name stored by the first.
        typeText(w->KADI, administration ? QStringLiteral("yönetimde yirmi yedi karakte")
                                         : QStringLiteral("programda yirmi yedi karakte"));
        typeText(w->Sifre, QStringLiteral("gizli"));
        typeText(w->TekrarSifre, QStringLiteral("gizli"));
        const QString shown = w->KADI->text();
        EXPECT_EQ(shown.size(), 15);
        w->KaydetBtn->click();
        EXPECT_EQ(box.texts(), QStringList{kSaved});
        // Searching by the text in the box proves that the stored name is the cut one, not the
        // longer one that was typed.
        EXPECT_EQ(seed.count("select count(*) from PRGUSER where KADI = :K", {{"K", shown}}), 1);
        box.clear();
    }
}

TEST_F(UserWindows, EditingKeepsOrReplacesThePasswordByWhatWasTyped)
{
    seed.user(QStringLiteral("MEHMET"), QStringLiteral("ESKİ"));
    seed.run("update PRGUSER set TADI = 'Mehmet Bey' where KADI = 'MEHMET'");
    seed.companyRight(QStringLiteral("MEHMET"), inst.demo().companyRefNo,
                      TestInstallation::period());
    std::unique_ptr<TKullaniciFrm> w(TKullaniciFrm::open());
    w->Grid->setCurrentCell(rowOf(w->Grid, QStringLiteral("MEHMET")), 0);

    // Changing another field leaves the password alone.
    typeText(w->ACK, QStringLiteral(" not"));
    // Nobody pressed the edit button: typing into a field was enough to move the window from
    // browsing to editing.
    EXPECT_EQ(w->state(), TKullaniciFrm::State::Edit);
    EXPECT_TRUE(w->Sifre->isEnabled());
    EXPECT_FALSE(w->ZEMRES->isChecked()); // a null flag shows unchecked
    // The flag starts as null and shows unchecked, so one click checks it and the save must store
    // 1.
    w->ZEMRES->click();
    w->KaydetBtn->click();
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_EQ(seed.rows("select ACK, ZEMRES from PRGUSER where KADI = 'MEHMET'")[0]
                  .value("ZEMRES")
                  .toInt(),
              1);
    // The old password still logs in, so the placeholder that stood in the password edits was not
    // saved as a new one.
    EXPECT_TRUE(logsIn(QStringLiteral("MEHMET"), QStringLiteral("ESKİ")));
    core::session().UserName = QStringLiteral("ADMIN"); // back at the editor
    // The full name was not touched: it keeps the letters it was stored with.
    EXPECT_EQ(
        seed.rows("select TADI from PRGUSER where KADI = 'MEHMET'")[0].value("TADI").toString(),
        QStringLiteral("Mehmet Bey"));

    // The placeholder word typed as a password is a password.
    box.clear();
    w->Grid->setCurrentCell(rowOf(w->Grid, QStringLiteral("MEHMET")), 0);
    w->DuzeltClick();
    // The typed word is the same text as the placeholder already shown. The editor therefore
    // cannot tell an untouched password by comparing texts; it has to know that something was
    // typed.
    for (QLineEdit* e : {w->Sifre, w->TekrarSifre}) {
        e->clear();
        typeText(e, QStringLiteral("hebeleplup"));
    }
    w->KaydetBtn->click();
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    // Both logins are needed: the first shows that the old password is gone, the second that the
    // placeholder word has really replaced it.
    EXPECT_FALSE(logsIn(QStringLiteral("MEHMET"), QStringLiteral("ESKİ")));
    EXPECT_TRUE(logsIn(QStringLiteral("MEHMET"), QStringLiteral("HEBELEPLUP")));
}

TEST_F(UserWindows, OnlyTheAdministratorSetsItsPassword)
{
    // Only the name in the session changes, and no such user is stored, so the lock on ADMIN's
    // password depends on that name alone.
    core::session().UserName = QStringLiteral("MEHMET");
    std::unique_ptr<TKullaniciFrm> w(TKullaniciFrm::open());
    w->Grid->setCurrentCell(rowOf(w->Grid, QStringLiteral("ADMIN")), 0);
    w->DuzeltClick();
    EXPECT_EQ(w->state(), TKullaniciFrm::State::Edit);
    EXPECT_FALSE(w->Sifre->isEnabled());

    core::session().UserName = QStringLiteral("ADMIN");
    // The editing in progress is given up first, so that the next DuzeltClick enters the edit
    // state anew and looks at the changed session user.
    w->VazgecClick();
    w->DuzeltClick();
    EXPECT_TRUE(w->Sifre->isEnabled());
}

TEST_F(UserWindows, DeletingFromTheEditor)
{
    seed.user(QStringLiteral("AYŞE"));
    // This right is there to show that deleting a user also removes the user's rows in HAKLAR.
    seed.right(QStringLiteral("AYŞE"), 21);
    std::unique_ptr<TKullaniciFrm> w(TKullaniciFrm::open());

    w->Grid->setCurrentCell(rowOf(w->Grid, QStringLiteral("ADMIN")), 0);
    w->SilBtn->click();
    // The list holds the refusal alone, so for ADMIN the question whether to delete is not even
    // asked.
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("YÖNETİCİ KULLANICI SİLİNEMEZ")});

    box.clear();
    w->Grid->setCurrentCell(rowOf(w->Grid, QStringLiteral("AYŞE")), 0);
    box.answer(core::mrNo);
    w->SilBtn->click();
    EXPECT_EQ(seed.count("select count(*) from PRGUSER"), 2);
    box.answer(core::mrYes);
    w->SilBtn->click();
    // The box was cleared after the ADMIN refusal, so its first text is the question answered with
    // No. Leaving that one out gives the second question, answered with Yes, and the success
    // message.
    EXPECT_EQ(box.texts().mid(1),
              (QStringList{QStringLiteral("BU KULLANICI SİLİNECEK EMİN MİSİNİZ ?"),
                           QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI")}));
    EXPECT_EQ(seed.count("select count(*) from PRGUSER"), 1);
    EXPECT_EQ(seed.count("select count(*) from HAKLAR"), 0);
    EXPECT_EQ(w->Grid->rowCount(), 1);
}

TEST_F(UserWindows, TheAdministrationProgramsUserEditor)
{
    const int ayse = seed.user(QStringLiteral("AYŞE"));
    // A stored 0 is the telling value here: the administration's editor has no box for this flag,
    // so saving another field must leave it at 0 and not write a default.
    seed.run("update PRGUSER set ZEMRES = 0 where REFNO = :R", {{"R", ayse}});
    std::unique_ptr<TKullaniciFrm> w(TKullaniciFrm::open(UserEditorOptions::administration()));
    // The member is null in this variant, so code shared by both programs must test it before use.
    EXPECT_EQ(w->ZEMRES, nullptr);
    EXPECT_EQ(w->findChild<QCheckBox*>(), nullptr);
    EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("HideWindowButton")), nullptr);
    EXPECT_EQ(w->Sifre->text(), QStringLiteral("ATGMYXXMCX"));

    w->Grid->setCurrentCell(rowOf(w->Grid, QStringLiteral("AYŞE")), 0);
    typeText(w->TADI, QStringLiteral("x"));
    w->KaydetBtn->click();
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_EQ(seed.rows("select ZEMRES from PRGUSER where REFNO = :R", {{"R", ayse}})[0]
                  .value("ZEMRES")
                  .toInt(),
              0);

    // The main program's editor does have the button, which shows that the search above found
    // nothing because the button is absent and not because its name is wrong.
    std::unique_ptr<TKullaniciFrm> main(TKullaniciFrm::open());
    EXPECT_NE(main->findChild<QToolButton*>(QStringLiteral("HideWindowButton")), nullptr);
}

// The rights are granted and taken back by the keyboard as by double-clicks, with the key setup
// the window's menu command gives it: the user reached with the arrows in the list of all
// users, Enter grants; Space on the granted user takes the right back.
TEST_F(UserWindows, RightsEditorGrantsOnEnterAndRevokesOnSpace)
{
    seed.user(QStringLiteral("AYŞE"));
    QPointer<THakFrm> w = THakFrm::open();
    ASSERT_TRUE(w);
    setUpWindowKeys(w);
    w->show();
    // An object must be selected first, as a grant belongs to the current item of the tree. This
    // one carries the number 21.
    w->NesneTree->setCurrentItem(w->NesneTree->topLevelItem(1)->child(0));
    QListWidget* all = w->TumKullanicilar;
    all->setFocus(Qt::TabFocusReason);
    QTest::keyClick(all, Qt::Key_Home);
    // The count bounds the loop, so a missing name ends it at the last row and the check after it
    // reports the failure, where an open loop would go on forever.
    for (int i = 0; i < all->count() && all->currentItem()->text() != QStringLiteral("AYŞE"); ++i)
        QTest::keyClick(all, Qt::Key_Down);
    ASSERT_EQ(all->currentItem()->text(), QStringLiteral("AYŞE"));
    QTest::keyClick(all, Qt::Key_Return);
    ASSERT_EQ(w->IzinliKullanicilar->count(), 1);
    EXPECT_EQ(w->IzinliKullanicilar->item(0)->text(), QStringLiteral("AYŞE"));
    w->IzinliKullanicilar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->IzinliKullanicilar, Qt::Key_Home);
    QTest::keyClick(w->IzinliKullanicilar, Qt::Key_Space);
    EXPECT_EQ(w->IzinliKullanicilar->count(), 0);
    // Nothing closes this window, so the test deletes it itself while the database it works on
    // still exists.
    delete w.data();
}

TEST_F(UserWindows, RightsEditorGrantsAndRevokesAndCommitsOnTamam)
{
    seed.user(QStringLiteral("AYŞE"));
    QPointer<THakFrm> w = THakFrm::open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Pages->count(), 3);
    EXPECT_EQ(w->Pages->currentIndex(), 0);
    ASSERT_EQ(w->NesneTree->topLevelItemCount(), 5);
    QTreeWidgetItem* stock = w->NesneTree->topLevelItem(1)->child(0);
    EXPECT_EQ(stock->text(0), QStringLiteral("[21] - Stok Tanıtım Kartı"));
    w->NesneTree->setCurrentItem(stock);
    // The two users are ADMIN and the seeded AYŞE; the list of all users does not depend on who
    // already has the right.
    EXPECT_EQ(w->TumKullanicilar->count(), 2);

    QListWidgetItem* ayse = itemOf(w->TumKullanicilar, QStringLiteral("AYŞE"));
    ASSERT_NE(ayse, nullptr);
    // The signal is emitted directly, so the window need not be shown or clicked at a position.
    // Sending it twice checks that a second grant to the same user adds no second entry.
    emit w->TumKullanicilar->itemDoubleClicked(ayse);
    emit w->TumKullanicilar->itemDoubleClicked(ayse);
    EXPECT_EQ(w->IzinliKullanicilar->count(), 1);
    emit w->TumKullanicilar->itemDoubleClicked(itemOf(w->TumKullanicilar, QStringLiteral("ADMIN")));
    ASSERT_EQ(w->IzinliKullanicilar->count(), 2);
    emit w->IzinliKullanicilar->itemDoubleClicked(
        itemOf(w->IzinliKullanicilar, QStringLiteral("ADMIN")));
    EXPECT_EQ(w->IzinliKullanicilar->count(), 1);
    EXPECT_TRUE(box.calls().isEmpty()); // revoking asks nothing

    // Another object lists its own grants.
    w->NesneTree->setCurrentItem(w->NesneTree->topLevelItem(1));
    // The new current item is the parent of the object just granted. Its empty list shows that a
    // grant on a child does not count for its parent.
    EXPECT_EQ(w->IzinliKullanicilar->count(), 0);

    // Company and period rights.
    w->Pages->setCurrentIndex(1);
    ASSERT_EQ(w->FirmaDonem->rowCount(), 1);
    // A company right belongs to a company and period, so the row has to be current before the
    // grant.
    w->FirmaDonem->setCurrentCell(0, 0);
    emit w->FirmaTumKullanicilar->itemDoubleClicked(
        itemOf(w->FirmaTumKullanicilar, QStringLiteral("AYŞE")));
    EXPECT_EQ(w->FirmaIzinliKullanicilar->count(), 1);

    // The seed's query sees no row yet, because the editor's grants are still in its own open
    // transaction.
    EXPECT_EQ(seed.count("select count(*) from HAKLAR"), 0); // not committed yet
    w->TamamClick();
    EXPECT_EQ(seed.count("select count(*) from HAKLAR where PRGKUL = 'AYŞE' and NESNENO = 21"), 1);
    // A single row in all means that ADMIN's right, granted and then revoked before the commit,
    // leaves no trace.
    EXPECT_EQ(seed.count("select count(*) from HAKLAR"), 1);
    EXPECT_EQ(seed.count("select count(*) from FRMHAKLAR where PRGKUL = 'AYŞE'"), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}

TEST_F(UserWindows, ClosingTheRightsEditorWithoutTamamDropsItsChanges)
{
    seed.user(QStringLiteral("AYŞE"));
    THakFrm* w = THakFrm::open();
    w->NesneTree->setCurrentItem(w->NesneTree->topLevelItem(0));
    // The grant is made in the editor's transaction, so zero rows at the end mean that closing
    // dropped the work. The raw pointer is no longer valid once the posted deletion has been
    // delivered.
    w->grantModuleTo(QStringLiteral("AYŞE"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(seed.count("select count(*) from HAKLAR"), 0);
}

// "Tamam" commits the editor's work; a commit the database refuses is told as the save's error
// and nothing of the work stays.
TEST_F(UserWindows, TheRightsEditorTellsARefusedCommitAndKeepsNothing)
{
    seed.user(QStringLiteral("AYŞE"));
    seed.user(QStringLiteral("BOZUK"));
    // A commit that carries a right of BOZUK fails in the engine.
    seed.run("CREATE TRIGGER HAKLAR_REFUSED ON TRANSACTION COMMIT AS DECLARE X INTEGER; BEGIN "
             "IF (EXISTS(SELECT 1 FROM HAKLAR WHERE PRGKUL = 'BOZUK')) THEN X = 1 / 0; END");
    // AYŞE goes first and her commit succeeds, which shows that the trigger lets other work pass.
    // The second commit then fails through the row of BOZUK alone.
    for (const char* user : {"AYŞE", "BOZUK"}) {
        SCOPED_TRACE(user);
        box.clear();
        QPointer<THakFrm> w = THakFrm::open();
        ASSERT_TRUE(w);
        w->NesneTree->setCurrentItem(w->NesneTree->topLevelItem(1)->child(0));
        w->grantModuleTo(QString::fromUtf8(user));
        ASSERT_NE(itemOf(w->IzinliKullanicilar, QString::fromUtf8(user)), nullptr);
        w->TamamClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window goes away in both rounds, so a refused commit does not leave the editor open
        // for another try.
        EXPECT_FALSE(w);
        const bool refused = QByteArray(user) == "BOZUK";
        if (refused) {
            ASSERT_EQ(box.calls().size(), 1);
            EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
            // The text must be longer than its fixed beginning, so the error's own words follow
            // it. Their wording is not checked, as it comes from the database engine.
            EXPECT_GT(box.last().Msg.size(), QStringLiteral("KAYIT İŞLEMİNDE HATA :").size());
            EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
        } else {
            EXPECT_TRUE(box.calls().isEmpty());
        }
        EXPECT_EQ(seed.count("select count(*) from HAKLAR where PRGKUL = :U",
                             {{"U", QString::fromUtf8(user)}}),
                  refused ? 0 : 1);
    }
    // A commit trigger belongs to the whole database and would go on checking each later commit,
    // so it is removed here.
    seed.run("DROP TRIGGER HAKLAR_REFUSED");
}

TEST_F(UserWindows, RestrictionsPage)
{
    const int ayse = seed.user(QStringLiteral("AYŞE"));
    std::unique_ptr<THakFrm> w(THakFrm::open());
    // The window is shown because a widget can take the keyboard focus only when it is visible,
    // and the first row depends on that focus.
    w->show();
    w->Pages->setCurrentIndex(2);
    ASSERT_NE(w->Kisitlama, nullptr);
    EXPECT_EQ(w->Kisitlama->rowCount(), 0);
    w->Kisitlama->setFocus(); // entering the empty grid offers a row
    QCoreApplication::processEvents();
    ASSERT_EQ(w->Kisitlama->rowCount(), 1);

    // A click before the user is chosen waits for the user.
    w->Kisitlama->item(0, 2)->setCheckState(Qt::Checked);
    auto* user = qobject_cast<QComboBox*>(w->Kisitlama->cellWidget(0, 0));
    ASSERT_NE(user, nullptr);
    user->setCurrentIndex(user->findText(QStringLiteral("AYŞE")));
    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user, so the test sends it itself.
    emit user->activated(user->currentIndex());
    // Column 1 is checked and unchecked again, so SILME must end as 0. Column 2 was checked before
    // the user was known and must still arrive as DUZELTME 1.
    w->Kisitlama->item(0, 1)->setCheckState(Qt::Checked);
    w->Kisitlama->item(0, 1)->setCheckState(Qt::Unchecked);
    w->TamamClick();

    const auto rows =
        seed.rows("select SILME, DUZELTME from KISITLAMA where KULREFNO = :K", {{"K", ayse}});
    // Several clicks on one user must end in one row, changed in place and not added to with each
    // click.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("SILME").toInt(), 0);
    EXPECT_EQ(rows[0].value("DUZELTME").toInt(), 1);
}

TEST_F(UserWindows, TheAdministrationProgramsRightsEditorHasNoRestrictionsPage)
{
    std::unique_ptr<THakFrm> w(THakFrm::open(RightsEditorOptions::administration()));
    EXPECT_EQ(w->Pages->count(), 2);
    // Without the page the grid pointer is null, so code shared by both variants has to check it.
    EXPECT_EQ(w->Kisitlama, nullptr);
    EXPECT_EQ(w->Pages->currentIndex(), 0);
}

TEST_F(UserWindows, SessionListChoosesAUserAndEndsSessionsWithTheAdminPassword)
{
    const int ayse = seed.user(QStringLiteral("AYŞE"));
    seed.session(ayse, inst.demo().companyRefNo, inst.demo().periodRefNo, 5150);
    // The connection is declared before the window that uses its transaction, so it is destroyed
    // after the window.
    DirectDatabase sys(inst.demo().systemDatabase);
    std::unique_ptr<TKulListFrm> w(new TKulListFrm(sys.tr));
    // The unique_ptr owns the window. If choosing a user also deleted it on closing, it would be
    // freed twice, and the checks further down still use it after it has closed.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_EQ(w->Grid->rowCount(), 1);
    EXPECT_EQ(w->Grid->item(0, 0)->text(), QStringLiteral("AYŞE"));
    EXPECT_EQ(w->Grid->item(0, 1)->text(), QStringLiteral("ÖRNEK FİRMA"));

    QString chosen;
    w->onUserChosen = [&chosen](const QString& name) { chosen = name; };
    w->show();
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Return);
    EXPECT_EQ(chosen, QStringLiteral("AYŞE"));
    EXPECT_FALSE(w->isVisible());

    // Ctrl+E: a wrong password ends nothing; a cancelled question asks for none.
    QStringList asked;
    // The first call answers with a wrong password and later ones with the right one. The list
    // also counts the calls, so the test can see whether a password was asked for at all.
    w->askAdminPassword = [&asked]() -> std::optional<QString> {
        asked << QStringLiteral("asked");
        return asked.size() == 1 ? QStringLiteral("yanlış") : TestInstallation::adminPassword();
    };
    // The question comes before the password: answered with No, it ends the matter and the
    // password step is not reached.
    box.answer(core::mrNo);
    w->endSessionOfRow(0);
    EXPECT_TRUE(asked.isEmpty());
    box.answer(core::mrYes);
    w->endSessionOfRow(0);
    EXPECT_EQ(box.texts().last(), QStringLiteral("YÖNETİCİ ŞİFRESİ HATALI, OTURUM KAPATILMADI"));
    EXPECT_EQ(seed.count("select count(*) from PRGSTATUS"), 1);
    box.answer(core::mrYes);
    w->endSessionOfRow(0);
    // The last text is the question itself, so a session that was ended is not followed by a
    // message; the empty table and grid show the success.
    EXPECT_EQ(box.texts().at(box.texts().size() - 1),
              QStringLiteral("KULLANICININ BU OTURUMU KAPATILACAK, EMİNMİSİNİZ?"));
    EXPECT_EQ(seed.count("select count(*) from PRGSTATUS"), 0);
    EXPECT_EQ(w->Grid->rowCount(), 0);
}

TEST_F(UserWindows, TheLoginOpensTheSessionListAtF10)
{
    // Fills a static opener that the login window uses for its list. It outlives the test, so it
    // is set back to null at the end.
    registerUserRightsOpeners();
    ASSERT_TRUE(TLogonFrm::userListOpener());
    TLogonFrm logon;
    ASSERT_TRUE(logon.FormCreate());
    QAction* f10 = nullptr;
    // The action is found by its shortcut among those attached to the user name box.
    for (QAction* a : logon.EnterEdit1->actions()) {
        if (a->shortcut() == QKeySequence(Qt::Key_F10))
            f10 = a;
    }
    ASSERT_NE(f10, nullptr);
    EXPECT_TRUE(f10->isEnabled());
    const int ayse = seed.user(QStringLiteral("AYŞE"));
    seed.session(ayse, inst.demo().companyRefNo, inst.demo().periodRefNo, 77);

    bool listed = false;
    // Triggering F10 runs the list as a modal window and returns only when it is closed. The work
    // on it is therefore queued beforehand and runs inside the list's own event loop, where
    // chooseRow ends the list.
    QTimer::singleShot(0, [&listed] {
        auto* list = qobject_cast<TKulListFrm*>(QApplication::activeModalWidget());
        if (!list)
            return;
        listed = list->Grid->rowCount() == 1;
        list->chooseRow(0);
    });
    f10->trigger();
    EXPECT_TRUE(listed);
    // The name chosen in the list has travelled back through the opener into the login's user name
    // box.
    EXPECT_EQ(logon.EnterEdit1->text(), QStringLiteral("AYŞE"));
    TLogonFrm::userListOpener() = nullptr;
}

// Nobody has logged in while the list is open: its guesses at the administrator's password
// count with the login's own wrong passwords, reopening the list gives no fresh ones, and the
// third closes the list and the login.
TEST_F(UserWindows, TheSessionListsThirdWrongAdminPasswordClosesItAndTheLogin)
{
    registerUserRightsOpeners();
    TLogonFrm logon;
    ASSERT_TRUE(logon.FormCreate());
    logon.show();
    QAction* f10 = nullptr;
    for (QAction* a : logon.EnterEdit1->actions()) {
        if (a->shortcut() == QKeySequence(Qt::Key_F10))
            f10 = a;
    }
    ASSERT_NE(f10, nullptr);
    const int ayse = seed.user(QStringLiteral("AYŞE"));
    seed.session(ayse, inst.demo().companyRefNo, inst.demo().periodRefNo, 77);

    // Opens the list and tries to end the session with wrong passwords until the list goes.
    auto guessInTheList = [&](int guesses) {
        QTimer::singleShot(0, [&, guesses] {
            auto* list = qobject_cast<TKulListFrm*>(QApplication::activeModalWidget());
            if (!list)
                return;
            list->askAdminPassword = [] { return std::optional<QString>(QStringLiteral("x")); };
            // The loop stops as soon as the list closes itself, so a larger number of guesses is
            // only an upper limit.
            for (int i = 0; i < guesses && list->isVisible(); ++i) {
                box.answer(core::mrYes);
                list->endSessionOfRow(0);
            }
            // A list that is still open must be closed here, or the trigger below would not
            // return.
            if (list->isVisible())
                list->close();
        });
        f10->trigger();
    };

    logon.EnterEdit1->setText(QStringLiteral("AYŞE"));
    logon.EnterEdit2->setText(QStringLiteral("yanlış"));
    // This wrong login is the first failure and the single guess after it the second. The login
    // stays open until the reopened list gets the third, so only one of the five guesses allowed
    // there is used.
    logon.BitBtn1Click();
    guessInTheList(1);
    EXPECT_TRUE(logon.isVisible());
    guessInTheList(5);
    EXPECT_FALSE(logon.isVisible());

    const QString ask = QStringLiteral("KULLANICININ BU OTURUMU KAPATILACAK, EMİNMİSİNİZ?");
    // The texts are joined into one std::string, which the test library prints readably when they
    // differ. Two questions in the list prove that the third wrong password ended the guessing,
    // and the last guess brings the closing message in place of the usual one.
    EXPECT_EQ(box.texts().join(u'|').toStdString(),
              (QStringList{QStringLiteral("KULLANICI ADI veya ŞİFRESİ HATALI LÜTFEN TEKRAR "
                                          "DENEYİNİZ !"),
                           ask, QStringLiteral("YÖNETİCİ ŞİFRESİ HATALI, OTURUM KAPATILMADI"), ask,
                           QStringLiteral("PROGRAMI KULLANMAK İÇİN YETKİ GEREKLİDİR.\rLÜTFEN "
                                          "SİSTEM YÖNETİCİSİ İLE GÖRÜŞÜN !")})
                  .join(u'|')
                  .toStdString());
    // The session is still stored, so none of the wrong passwords ended it.
    EXPECT_EQ(seed.count("select count(*) from PRGSTATUS"), 1);
    TLogonFrm::userListOpener() = nullptr;
}

// Rights granted in the editor reach the menu of the user's next login; revoked ones leave it.
TEST_F(UserWindows, TheNextLoginsMenuFollowsTheRightsEditor)
{
    seed.user(QStringLiteral("AYŞE"), QStringLiteral("1"));
    seed.companyRight(QStringLiteral("AYŞE"), inst.demo().companyRefNo, TestInstallation::period());
    seed.right(QStringLiteral("AYŞE"), 22);

    // One complete visit to the rights editor: TamamClick commits the work and closes the window,
    // and the posted deletion then frees it, so the reference given to the work must not be kept.
    auto edit = [](const std::function<void(THakFrm&)>& work) {
        THakFrm* w = THakFrm::open();
        work(*w);
        w->TamamClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto selectNumber = [](THakFrm& w, int number) {
        // Walks the whole tree and reads the number from each item's text, so that [21] - Stok
        // Tanıtım Kartı is found by 21. If no item has the number, the current item stays as it
        // was.
        QTreeWidgetItemIterator it(w.NesneTree);
        for (; *it; ++it) {
            if (core::rightsNumberOfText((*it)->text(0)) == number)
                w.NesneTree->setCurrentItem(*it);
        }
    };
    // The main window of a fresh login of AYŞE: which of 2, 21 and 22 are enabled.
    auto menuOfNextLogin = [this] {
        // The login comes first, as the company's database and the main window are opened for the
        // user it puts into the session.
        EXPECT_TRUE(logsIn(QStringLiteral("AYŞE"), QStringLiteral("1")));
        core::Tdm data;
        data.ConnectCompanyDB();
        // Declared after data, so the window is destroyed before the databases it works with.
        TMainFrm m(MainFrmDatabases::of(data));
        QList<bool> enabled;
        // A menu item that does not exist counts as not enabled, so a true result needs both the
        // item and the right.
        for (int tag : {2, 21, 22})
            enabled << (m.menuItem(tag) && m.menuItem(tag)->isEnabled());
        box.clear();
        // gated by 23, never granted (a stand-in window: a missing one would say so instead)
        const QString ledger = core::findCommand(QStringLiteral("StkHrkFrm"))->windowClass;
        registerWindowOpener(ledger, [](const core::MainCommand&) { return new QWidget; });
        m.RunCommand(QStringLiteral("StkHrkFrm"));
        unregisterWindowOpener(ledger);
        EXPECT_EQ(box.texts(), QStringList{core::rightsMessage()});
        box.clear();
        core::EvrSeri().close();
        core::session().UserName = QStringLiteral("ADMIN"); // back at the rights editor
        return enabled;
    };

    // Only 22 was seeded, so of 2, 21 and 22 just the last is enabled.
    EXPECT_EQ(menuOfNextLogin(), (QList<bool>{false, false, true}));
    edit([&](THakFrm& w) {
        for (int number : {2, 21}) {
            selectNumber(w, number);
            w.grantModuleTo(QStringLiteral("AYŞE"));
        }
        // The list of granted users follows the selected object, so 22 must be current before a
        // row is revoked. AYŞE is the only user seeded with this right, which makes her row 0.
        selectNumber(w, 22);
        w.revokeModuleRow(0);
    });
    // The same three numbers come out reversed. The change shows up because the helper logs in
    // again and builds a new main window from the rights just committed.
    EXPECT_EQ(menuOfNextLogin(), (QList<bool>{true, true, false}));
}
