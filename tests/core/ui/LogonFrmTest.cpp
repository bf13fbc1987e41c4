/*
 * Tests the login window against a prepared installation: what it shows at first, logging in by
 * button or by Enter, repeated refusals, a missing company, corrected connection settings and the
 * starting focus. Each test builds its own TLogonFrm and needs FormCreate to succeed before it
 * touches the fields. Outcomes are read from the dialog's result, the global session and the boxes
 * recorded by the scripted message box.
 */
#include "core/LinkCfg.h"
#include "core/Session.h"
#include "core/ui/Connection.h"
#include "core/ui/LogonUnit.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestInstallation.h"
#include "support/TypeText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

class LogonWindow : public ::testing::Test
{
protected:
    TestInstallation inst;
    ScriptedMessageBox box;
};

TEST_F(LogonWindow, ShowsTheCompaniesAndTheDefaultUserAndLogsIn)
{
    TLogonFrm frm;
    ASSERT_TRUE(frm.FormCreate());
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Güvenlik"));
    EXPECT_EQ(frm.Firma->currentText(), QStringLiteral("ÖRNEK FİRMA"));
    EXPECT_EQ(frm.EnterEdit1->text(), QStringLiteral("ADMIN"));
    EXPECT_EQ(frm.EnterEdit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frm.EnterEdit1->maxLength(), 15);

    typeText(frm.EnterEdit2, TestInstallation::adminPassword());
    QTest::mouseClick(frm.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    // After a login the field holds this fixed text and no longer the password that was typed.
    EXPECT_EQ(frm.EnterEdit2->text(), QStringLiteral("GİZLİ-ŞİFRE"));
    EXPECT_EQ(core::session().UserName, QStringLiteral("ADMIN"));
    // The service's connection to the system database must not stay open once the login is done.
    EXPECT_FALSE(frm.service().sysDb().isConnected());
}

// The password is the last field: one Enter there logs in, as "Tamam" would.
TEST_F(LogonWindow, OneEnterAfterThePasswordLogsIn)
{
    TLogonFrm frm;
    ASSERT_TRUE(frm.FormCreate());
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    frm.EnterEdit2->setFocus();
    typeText(frm.EnterEdit2, TestInstallation::adminPassword());
    QTest::keyClick(frm.EnterEdit2, Qt::Key_Return);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    EXPECT_EQ(core::session().UserName, QStringLiteral("ADMIN"));
}

TEST_F(LogonWindow, ThreeWrongPasswordsCloseItWithCancel)
{
    TLogonFrm frm;
    ASSERT_TRUE(frm.FormCreate());
    frm.show();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Checked before each click, so the second and third passes prove that one and two
        // refusals leave the window open; the third refusal closes it.
        EXPECT_TRUE(frm.isVisible());
        frm.EnterEdit2->setText(QStringLiteral("yanlış"));
        QTest::mouseClick(frm.BitBtn1, Qt::LeftButton);
    }
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.result(), QDialog::Rejected);
    // One box for each refusal, and none added for the closing.
    EXPECT_EQ(box.calls().size(), 3);
}

TEST_F(LogonWindow, WithoutACompanyTamamDoesNothing)
{
    TLogonFrm frm;
    ASSERT_TRUE(frm.FormCreate());
    // Index -1 leaves the combo box with nothing selected.
    frm.Firma->setCurrentIndex(-1);
    frm.EnterEdit1->setText(QStringLiteral("admin"));
    QTest::mouseClick(frm.BitBtn1, Qt::LeftButton);
    // The name stays exactly as typed, lower case included, so the click stopped before changing
    // the field.
    EXPECT_EQ(frm.EnterEdit1->text(), QStringLiteral("admin"));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(LogonWindow, CtrlBChangesThePeriodUsedByTheNextAttempt)
{
    core::ReadLinkCfg();
    core::LinkCfgRecord cfg = core::session().LinkCfg;
    // This period does not suit the installation, so the right password still ends in the settings
    // message below.
    cfg.Period = QStringLiteral("2099");
    ASSERT_TRUE(core::SaveLinkCfg(cfg));
    TLogonFrm frm;
    ASSERT_TRUE(frm.FormCreate());
    frm.show();
    frm.EnterEdit2->setText(TestInstallation::adminPassword());
    QTest::mouseClick(frm.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(box.texts(),
              QStringList{QStringLiteral("BAĞLANTI AYARLARINDAKİ DONEM BİLGİSİNDE SORUN VAR!")});

    // The settings dialog opens modally over the login; the user corrects the period.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TConnectionEditFrm*>(QApplication::activeModalWidget());
        // A failed assert here leaves only the lambda, not the test around it.
        ASSERT_NE(dlg, nullptr);
        dlg->Donem->setText(TestInstallation::period());
        dlg->OkBtn->click();
    });
    QAction* settings = nullptr;
    for (QAction* a : frm.actions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_B))
            settings = a;
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->text(), QStringLiteral("Bağlantı Özellikleri"));
    // The dialog runs its own event loop inside this call, and the timer queued above fires there
    // to correct the period and press OK. It has to be queued first, as nothing after this line
    // runs until the dialog closes.
    settings->trigger();
    // The new period is in the session while the login window is still open, so the next click can
    // use it without building the window again.
    EXPECT_EQ(core::session().LinkCfg.Period, TestInstallation::period());
    EXPECT_TRUE(frm.isVisible());

    frm.EnterEdit2->setText(TestInstallation::adminPassword());
    QTest::mouseClick(frm.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
}

TEST_F(LogonWindow, ThePasswordHasTheFocusWhenTheNameIsFilledIn)
{
    // With ADMIN as the stored default user the password field gets the focus; without a default
    // user the name field does.
    for (const QString& defaultUser : {QStringLiteral("ADMIN"), QString()}) {
        // The current settings are read first, so only DefaultUser differs in what is saved back.
        core::ReadLinkCfg();
        core::LinkCfgRecord cfg = core::session().LinkCfg;
        cfg.DefaultUser = defaultUser;
        ASSERT_TRUE(core::SaveLinkCfg(cfg));
        TLogonFrm frm;
        ASSERT_TRUE(frm.FormCreate());
        frm.show();
        QApplication::setActiveWindow(&frm);
        // Qt reports a focus widget only for an active window, so the check has to wait for the
        // activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        QWidget* expected = defaultUser.isEmpty() ? static_cast<QWidget*>(frm.EnterEdit1)
                                                  : static_cast<QWidget*>(frm.EnterEdit2);
        EXPECT_EQ(QApplication::focusWidget(), expected) << defaultUser.toStdString();
    }
}
