/*
 * Checks the connection settings dialog from the values it shows to the record it saves. The
 * dialog fills its fields from the session's LinkCfg when it is built; OK checks them and writes
 * both the settings file and the session, while Cancel leaves both alone. The tests click and type
 * on the dialog's own widgets and then compare the file, read afresh, with the session. The
 * program folder is set to a temporary one for each test, and the session is reset before and
 * after.
 */
#include "core/LinkCfg.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/ui/Connection.h"
#include "support/ScriptedMessageBox.h"
#include "support/TypeText.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class ConnectionEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        QDir(dir.path()).mkdir(QStringLiteral("CFG"));
        core::setProgramFolder(dir.path());
        // A reference, so the assignments go straight into the session that the dialog reads.
        core::LinkCfgRecord& cfg = core::session().LinkCfg;
        // 'A' is the remote connection and 'Y' the local one, as the radio buttons show and save
        // them.
        cfg.ConnType = 'A';
        cfg.ServerName = QStringLiteral("SUNUCU");
        // 0 is the list's first entry, "TCP"; 255 is saved when no protocol is chosen.
        cfg.Protocol = 0;
        cfg.DataFolder = QStringLiteral("/srv/veri");
        cfg.DefaultUser = QStringLiteral("ADMIN");
        cfg.Period = QStringLiteral("2011");
    }
    void TearDown() override
    {
        core::setProgramFolder(QString());
        core::resetSession();
    }
    // Reads the file itself, so a test sees what was really written and not what the session
    // holds.
    core::LinkCfgRecord stored() const
    {
        core::LinkCfgRecord r;
        QString error;
        linkcfg::readFile(linkcfg::filePath(), r, error);
        return r;
    }

    QTemporaryDir dir;
    ScriptedMessageBox box;
};

TEST_F(ConnectionEdit, ShowsTheSettingsWithRemoteFieldsEnabledForARemoteConnection)
{
    TConnectionEditFrm dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Bağlantı bilgileri"));
    EXPECT_TRUE(dlg.RemoteRbtn->isChecked());
    EXPECT_TRUE(dlg.ServerName->isEnabled());
    EXPECT_EQ(dlg.ServerName->text(), QStringLiteral("SUNUCU"));
    EXPECT_EQ(dlg.Protocol->currentText(), QStringLiteral("TCP"));
    EXPECT_EQ(dlg.DatabaseName->text(), QStringLiteral("/srv/veri"));
    EXPECT_EQ(dlg.Donem->text(), QStringLiteral("2011"));

    // An open dialog does not follow the session, so the default settings need a second dialog to
    // show them.
    core::session().LinkCfg = core::LinkCfgRecord();
    TConnectionEditFrm fresh;
    EXPECT_TRUE(fresh.LocalRbtn->isChecked());
    EXPECT_FALSE(fresh.ServerName->isEnabled());
    EXPECT_FALSE(fresh.Protocol->isEnabled());
    // -1 means that no entry is selected, not even the first.
    EXPECT_EQ(fresh.Protocol->currentIndex(), -1);
}

TEST_F(ConnectionEdit, CheckingLocalClearsServerAndProtocolBeforeSaving)
{
    TConnectionEditFrm dlg;
    QTest::mouseClick(dlg.LocalRbtn, Qt::LeftButton);
    EXPECT_FALSE(dlg.ServerName->isEnabled());
    QTest::mouseClick(dlg.OkBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const core::LinkCfgRecord r = stored();
    EXPECT_EQ(r.ConnType, 'Y');
    EXPECT_TRUE(r.ServerName.isEmpty());
    // SetUp had set protocol 0 and a server name, so 255 and the empty name show that choosing
    // local cleared them.
    EXPECT_EQ(r.Protocol, 255);
    EXPECT_EQ(core::session().LinkCfg, r);
}

TEST_F(ConnectionEdit, TypedTextIsUpperCasedExceptFoldersAndCutToItsField)
{
    TConnectionEditFrm dlg;
    dlg.ServerName->clear();
    // 33 characters, of which the server field keeps 30, ending in "-U". Upper-casing follows
    // Turkish rules, so "i" becomes "İ" and not "I".
    typeText(dlg.ServerName, QStringLiteral("sunucu-ismi-otuz-karakterden-uzun"));
    dlg.DatabaseName->clear();
    // Folder names keep their case, since "/home/veri" and "/HOME/VERI" can be different folders.
    QTest::keyClicks(dlg.DatabaseName, QStringLiteral("/home/veri"));
    dlg.Edit2->clear();
    typeText(dlg.Edit2, QStringLiteral("şükrü"));
    dlg.Donem->clear();
    // The fifth digit is refused while typing, so the field already shows "2012" before OK is
    // pressed.
    QTest::keyClicks(dlg.Donem, QStringLiteral("20123"));
    EXPECT_EQ(dlg.Donem->text(), QStringLiteral("2012"));
    EXPECT_EQ(dlg.Edit2->text(), QStringLiteral("ŞÜKRÜ"));
    EXPECT_EQ(dlg.DatabaseName->text(), QStringLiteral("/home/veri"));
    QTest::mouseClick(dlg.OkBtn, Qt::LeftButton);

    const core::LinkCfgRecord r = stored();
    EXPECT_EQ(r.ServerName, QStringLiteral("SUNUCU-İSMİ-OTUZ-KARAKTERDEN-U"));
    EXPECT_EQ(r.DataFolder, QStringLiteral("/home/veri"));
    EXPECT_EQ(r.DefaultUser, QStringLiteral("ŞÜKRÜ"));
    EXPECT_EQ(r.Period, QStringLiteral("2012"));
}

TEST_F(ConnectionEdit, AnyChangeMarksTheSettingsChangedEvenWhenCancelled)
{
    TConnectionEditFrm dlg;
    // Set to true first, so that the false after show() proves that showing the dialog resets the
    // flag.
    ConnectionChanged = true;
    dlg.show();
    EXPECT_FALSE(ConnectionChanged);
    QTest::keyClicks(dlg.Edit1, QStringLiteral("y"));
    EXPECT_TRUE(ConnectionChanged);
    QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // The flag tells that something was edited, not that it was saved, so a caller can't take it
    // as proof of new settings.
    EXPECT_TRUE(ConnectionChanged);
    EXPECT_FALSE(QFile::exists(linkcfg::filePath()));
    EXPECT_EQ(core::session().LinkCfg.Period, QStringLiteral("2011"));
}

// A text the file's code page cannot hold would be stored with "?" for it and so name another
// folder: the window refuses it, says why and stays open; the file keeps the old settings.
TEST_F(ConnectionEdit, AFolderOutsideTheTurkishCodePageIsRefusedWithAMessage)
{
    const struct
    {
        const char* name;
        // A function instead of a widget pointer, because each case builds its own dialog after
        // this table exists.
        QLineEdit* (*edit)(TConnectionEditFrm&);
        QString text;
        QString caption;
    } cases[] = {
        {"data folder with an emoji", [](TConnectionEditFrm& d) { return d.DatabaseName; },
         QStringLiteral("/emoji/\U0001F600"), QStringLiteral("VERİ KLASÖRÜ")},
        {"data folder in Greek", [](TConnectionEditFrm& d) { return d.DatabaseName; },
         QStringLiteral("/veri/αβγ"), QStringLiteral("VERİ KLASÖRÜ")},
        {"backup folder with a CJK name", [](TConnectionEditFrm& d) { return d.Edit1; },
         QStringLiteral("/yedek/中文"), QStringLiteral("YEDEK KLASÖRÜ")},
        {"server with an emoji", [](TConnectionEditFrm& d) { return d.ServerName; },
         QStringLiteral("SUNUCU\U0001F600"), QStringLiteral("SUNUCU ADI")},
    };
    QString error;
    // Puts a valid file in place first, so each refusal can be checked against contents that must
    // stay as they are.
    ASSERT_TRUE(linkcfg::writeFile(linkcfg::filePath(), core::session().LinkCfg, error));
    const core::LinkCfgRecord before = stored();
    for (const auto& c : cases) {
        box.clear();
        TConnectionEditFrm dlg;
        // setText() puts the whole text in at once, and the message is expected to repeat it
        // unchanged.
        c.edit(dlg)->setText(c.text);
        QTest::mouseClick(dlg.OkBtn, Qt::LeftButton);
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.name;
        // The next checks index the first message, so a missing one has to end the test here.
        ASSERT_EQ(box.calls().size(), 1) << c.name;
        // A refusal, told under its own caption: no error happened.
        EXPECT_EQ(box.calls()[0].Caption, QStringLiteral("DİKKAT")) << c.name;
        EXPECT_EQ(box.texts()[0], c.caption +
                                      QStringLiteral(" TÜRKÇE KOD SAYFASINDA (1254) OLMAYAN "
                                                     "KARAKTERLER İÇERİYOR : ") +
                                      c.text)
            << c.name;
        EXPECT_EQ(stored(), before) << c.name;
        EXPECT_EQ(core::session().LinkCfg, before) << c.name;
    }

    // Turkish letters and "?" itself are the code page's own.
    TConnectionEditFrm dlg;
    // The "?" is typed on purpose: a check that merely looked for "?" in the converted text would
    // wrongly refuse this folder.
    dlg.DatabaseName->setText(QStringLiteral("/veri/ŞİĞÜÖÇıi?"));
    box.clear();
    QTest::mouseClick(dlg.OkBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(stored().DataFolder, QStringLiteral("/veri/ŞİĞÜÖÇıi?"));
}
