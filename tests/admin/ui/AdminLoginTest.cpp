/*
 * Tests how ADMIN gets in. Most tests call AdminLogin::check on the fixture's transaction and look
 * at its Result, at the scripted message boxes and at ADMIN's row in PRGUSER; the last ones drive
 * the TLogonFrm window instead. Changes to PRGUSER made as set-up go through a DirectDatabase and
 * are committed before check runs. check writes the upper-cased password back into the text it is
 * given, so each attempt starts from a newly made string.
 */
#include "admin/AdminLogin.h"
#include "admin/AdminFixture.h"
#include "admin/ui/LogonUn.h"
#include "core/AdminFirstPassword.h"
#include "core/PasswordHash.h"
#include "support/StoredPasswordCases.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// Shown while another try is left; the attempt that uses up the last one shows kEnd instead.
const QString kWrong =
    QStringLiteral("KULLANICI ADI veya ŞİFRESİ HATALI LÜTFEN TEKRAR DENEYİNİZ !");
// The \r belongs to the compared text, so the program's message must break its line at the same
// place.
const QString kEnd = QStringLiteral(
    "PROGRAMI KULLANMAK İÇİN YETKİ GEREKLİDİR.\rLÜTFEN SİSTEM YÖNETİCİSİ İLE GÖRÜŞÜN !");
// Shown before the row is made, so it also appears when making the row then fails.
const QString kMissing = QStringLiteral("ADMIN KULLANICISI BULUNAMADI, OLUŞTURULACAK");
const QString kCreated = QStringLiteral("ADMIN KULLANICISI OLUŞTURULDU.");

using Result = ravon::AdminLogin::Result;

// GoogleTest builds a new fixture for each test, so the count of failed attempts in login starts
// at zero every time.
class AdminLoginTest : public AdminFixture
{
protected:
    // The delete is committed here, before a test calls check, so that the login finds no ADMIN
    // row.
    void dropAdminRow()
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr, QStringLiteral("delete from PRGUSER where KADI = 'ADMIN'"));
        sys.tr.commit();
    }
    // Returns a list, not one row, so that a test can tell a missing or a doubled ADMIN row from
    // the single one it expects.
    QList<QVariantMap> adminRows()
    {
        return committed(QStringLiteral("select REFNO, KADI, TADI, PS, ZEMRES from PRGUSER "
                                        "where KADI = 'ADMIN'"));
    }
    // Holds the count of failed attempts, so the wrong passwords of one test must all go to this
    // same object.
    ravon::AdminLogin login;
};

// Upper-casing follows Turkish rules: "gizli" must become "GİZLİ" with dotted capitals. QString's
// plain toUpper would give "GIZLI", and the stored password would not match.
TEST_F(AdminLoginTest, LowerCaseTypingMatchesTheUpperCaseStoredPassword)
{
    QString typed = QStringLiteral("gizli-şifre");
    EXPECT_EQ(login.check(tr(), typed), Result::LoggedIn);
    EXPECT_EQ(typed, QStringLiteral("GİZLİ-ŞİFRE"));
    EXPECT_EQ(core::session().UserName, QStringLiteral("ADMIN"));
    EXPECT_TRUE(box.calls().isEmpty());
}

// Attempts 1 and 2 return Retry with kWrong; attempt 3 returns EndProgram with kEnd.
TEST_F(AdminLoginTest, ThirdWrongPasswordEndsTheProgram)
{
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QString typed = QStringLiteral("yanlış");
        EXPECT_EQ(login.check(tr(), typed), Result::Retry) << attempt;
        EXPECT_EQ(box.last().Msg, kWrong);
        EXPECT_EQ(box.last().Caption, QStringLiteral("Hata"));
    }
    QString typed = QStringLiteral("yanlış");
    EXPECT_EQ(login.check(tr(), typed), Result::EndProgram);
    EXPECT_EQ(box.last().Msg, kEnd);
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    // A refused login must leave no user name in the session, or later code would take ADMIN as
    // logged in.
    EXPECT_TRUE(core::session().UserName.isEmpty());
}

// One call makes the row from the first-password setting and then checks what was typed against
// it, so the right password needs no second attempt.
TEST_F(AdminLoginTest, MissingAdminRowIsMadeWithTheInstallationsFirstPasswordAndLogsInAtOnce)
{
    dropAdminRow();
    // Written in lower case; the hash stored in the row later verifies against "K", so the case
    // typed at set-up does not matter.
    ASSERT_TRUE(core::writeAdminFirstPassword(programDir(), QStringLiteral("k")));

    QString typed = QStringLiteral("k");
    EXPECT_EQ(login.check(tr(), typed), Result::LoggedIn);
    EXPECT_EQ(box.texts(), (QStringList{kMissing, kCreated}));
    EXPECT_EQ(box.captions(), (QStringList{QStringLiteral("DİKKAT"), QStringLiteral("DİKKAT")}));

    const auto rows = adminRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("TADI").toString(), QStringLiteral("Yönetici Kullanıcı"));
    EXPECT_TRUE(rows[0].value("ZEMRES").isNull());
    const QString stored = rows[0].value("PS").toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_EQ(PasswordHash::verify(stored, QStringLiteral("K")), PasswordHash::Match::Yes);
    // The setting file holds the hash only, readable by its owner alone.
    QFile setting(core::adminFirstPasswordPath(programDir()));
    ASSERT_TRUE(setting.open(QIODevice::ReadOnly));
    // Looks for the plain password as a whole value up to the line end. A bare K could also occur
    // in a key name or inside the hash.
    EXPECT_FALSE(setting.readAll().contains("=K\r"));
    EXPECT_EQ(setting.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// The new row gets the password from the setting and not the one typed, so "x" is refused. The row
// stays, and kWrong follows the two messages about making it.
TEST_F(AdminLoginTest, MissingAdminRowWithAnotherPasswordTypedIsMadeButRefused)
{
    dropAdminRow();
    ASSERT_TRUE(core::writeAdminFirstPassword(programDir(), QStringLiteral("k")));
    QString typed = QStringLiteral("x");
    EXPECT_EQ(login.check(tr(), typed), Result::Retry);
    EXPECT_EQ(box.texts(), (QStringList{kMissing, kCreated, kWrong}));
    EXPECT_EQ(adminRows().size(), 1);
}

// With no first password there is nothing to give the new row. The program ends at the first
// attempt instead of offering a retry, and kCreated is not shown.
TEST_F(AdminLoginTest, MissingAdminRowWithoutAFirstPasswordSettingEndsTheProgram)
{
    dropAdminRow();
    QString typed = QStringLiteral("k");
    EXPECT_EQ(login.check(tr(), typed), Result::EndProgram);
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_EQ(box.calls()[0].Msg, kMissing);
    // Only the beginning is compared, because the text after it depends on the error.
    EXPECT_TRUE(box.calls()[1].Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_EQ(box.calls()[1].Caption, QStringLiteral("Dikkat"));
    EXPECT_TRUE(adminRows().isEmpty());
}

// The old form holds the upper-cased password itself: "eski" becomes "ESKİ" and matches. The same
// login then replaces it in the row with a hash.
TEST_F(AdminLoginTest, PlainStoredPasswordIsAcceptedOnceAndRehashed)
{
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr,
                       QStringLiteral("update PRGUSER set PS = 'ESKİ' where KADI = 'ADMIN'"));
        sys.tr.commit();
    }
    QString typed = QStringLiteral("eski");
    EXPECT_EQ(login.check(tr(), typed), Result::LoggedIn);
    EXPECT_TRUE(PasswordHash::isHash(adminRows().value(0).value("PS").toString()));
}

// The same table as the main program's login: NULL and empty never let ADMIN in, and
// nothing is stored for them.
TEST_F(AdminLoginTest, StoredPasswordFormsAgainstWhatIsTyped)
{
    for (const StoredPasswordCase& c : storedPasswordCases()) {
        SCOPED_TRACE(c.name);
        {
            DirectDatabase sys(installation->demo().systemDatabase);
            db::Query::run(sys.tr,
                           QStringLiteral("update PRGUSER set PS = :P where KADI = 'ADMIN'"),
                           {{QStringLiteral("P"), storedPasswordValue(c.stored)}});
            sys.tr.commit();
        }
        // Read back after the update, as the value a refused login must leave unchanged.
        const QVariant before = adminRows().value(0).value("PS");
        ASSERT_EQ(before.isNull(), c.stored == StoredForm::Null);

        // The session outlives one round of the loop; a name left by an accepted case would spoil
        // the check of a refused one.
        core::session().UserName.clear();
        // A new object for each case, since refused cases add up and the third would return
        // EndProgram instead of Retry.
        ravon::AdminLogin fresh;
        QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(fresh.check(tr(), typed), c.accepted ? Result::LoggedIn : Result::Retry);
        EXPECT_EQ(core::session().UserName.toStdString(), c.accepted ? "ADMIN" : "");

        const QVariant after = adminRows().value(0).value("PS");
        if (c.accepted && c.stored == StoredForm::Plain) {
            EXPECT_EQ(PasswordHash::verify(after.toString(), kPlainPassword),
                      PasswordHash::Match::Yes);
        } else {
            // NULL is compared on its own, because toString gives the same empty text for NULL and
            // for an empty password.
            EXPECT_EQ(after.isNull(), before.isNull());
            EXPECT_EQ(after.toString().toStdString(), before.toString().toStdString());
        }
    }
}

// A lost connection is not a wrong password: it gives Failed and does not use up one of the
// attempts.
TEST_F(AdminLoginTest, WithoutAConnectionTheErrorIsShownAndTheWindowStays)
{
    dm->Disconnect();
    QString typed = QStringLiteral("gizli-şifre");
    EXPECT_EQ(login.check(tr(), typed), Result::Failed);
    EXPECT_EQ(box.calls().size(), 1);
    EXPECT_EQ(login.failedAttempts(), 0);
}

TEST_F(AdminLoginTest, WindowShowsAdminAndPutsTheUpperCasedPasswordBack)
{
    ravon::TLogonFrm window;
    window.setTransaction(&tr());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Güvenlik"));
    EXPECT_EQ(window.EnterEdit1->text(), QStringLiteral("ADMIN"));
    EXPECT_FALSE(window.EnterEdit1->isEnabled());
    EXPECT_EQ(window.EnterEdit2->echoMode(), QLineEdit::Password);

    window.EnterEdit2->setText(QStringLiteral("yanlış"));
    window.BitBtn1Click();
    EXPECT_EQ(window.EnterEdit2->text(), QStringLiteral("YANLIŞ"));
    // 0 is also the result a QDialog starts with, so this shows only that the wrong password did
    // not accept the window.
    EXPECT_EQ(window.result(), 0);

    window.EnterEdit2->setText(QStringLiteral("gizli-şifre"));
    window.BitBtn1Click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// One Enter after the password logs in, as "Tamam" would.
TEST_F(AdminLoginTest, OneEnterAfterThePasswordLogsIn)
{
    ravon::TLogonFrm window;
    window.setTransaction(&tr());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.EnterEdit2->setFocus();
    window.EnterEdit2->setText(QStringLiteral("gizli-şifre"));
    QTest::keyClick(window.EnterEdit2, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// The callback is replaced by a counter, so no real settings window opens. The action is triggered
// directly, which needs no active window, and its shortcut is compared separately.
TEST_F(AdminLoginTest, CtrlBOpensTheConnectionSettings)
{
    ravon::TLogonFrm window;
    int opened = 0;
    window.editConnection = [&] { ++opened; };
    QAction* settings = window.findChild<QAction*>(QStringLiteral("BaglantiOzellikleri"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    settings->trigger();
    EXPECT_EQ(opened, 1);
}

} // namespace
