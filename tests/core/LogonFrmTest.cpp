/*
 * Drives the logon dialog as a user would: each test builds the form, has FormCreate succeed
 * first, fills the fields and clicks BitBtn1. The outcome is read from the dialog result, the
 * session and the messages recorded by the fixture's scripted box.
 */
#include "core/LinkCfg.h"
#include "core/LogonUnit.h"
#include "core/Session.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestInstallation.h"
#include "support/TypeText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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
    EXPECT_EQ(frm.EnterEdit2->text(), QStringLiteral("GİZLİ-ŞİFRE"));
    EXPECT_EQ(session().UserName, QStringLiteral("ADMIN"));
    // A successful logon leaves the system database connection closed.
    EXPECT_FALSE(frm.service().sysDb().isConnected());
}

TEST_F(LogonWindow, ThreeWrongPasswordsCloseItWithCancel)
{
    TLogonFrm frm;
    ASSERT_TRUE(frm.FormCreate());
    // Without show() isVisible() would be false from the start and the loop could not tell an open
    // form from a closed one.
    frm.show();
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_TRUE(frm.isVisible());
        frm.EnterEdit2->setText(QStringLiteral("yanlış"));
        QTest::mouseClick(frm.BitBtn1, Qt::LeftButton);
    }
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.result(), QDialog::Rejected);
    // One message per failed attempt, the closing third one included.
    EXPECT_EQ(box.calls().size(), 3);
}

TEST_F(LogonWindow, WithoutACompanyTamamDoesNothing)
{
    TLogonFrm frm;
    ASSERT_TRUE(frm.FormCreate());
    frm.Firma->setCurrentIndex(-1);
    frm.EnterEdit1->setText(QStringLiteral("admin"));
    QTest::mouseClick(frm.BitBtn1, Qt::LeftButton);
    // The text stays as set and no message appears, so the click ended before either.
    EXPECT_EQ(frm.EnterEdit1->text(), QStringLiteral("admin"));
    EXPECT_TRUE(box.calls().isEmpty());
}
