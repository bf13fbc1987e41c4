// The administration program's connection settings, data module and message box.
#include "admin/ui/AdminLinkCfg.h"
#include "admin/ui/MainUn.h"
#include "admin/ui/dmUn.h"
#include "core/DbCredentials.h"
#include "core/LinkCfg.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/ui/MsgBoxDialog.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Compared as a whole, so the padding spaces and the \r between the two lines count.
const QString kNoConnection = QStringLiteral(
    "          BAĞLANTI SAĞLANAMADI !          \rLÜTFEN BAĞLANTI ŞEKLİNİZİ KONTROL EDİNİZ !");

// These tests work on the settings file and on core::session(), which the program code shares with
// them. Most begin with ReadLinkCfg() or set the session values they need. The box records each
// message and gives the answers queued with answer().
class AdminSettings : public ::testing::Test
{
protected:
    // Reads the file and not the session, so a test sees what was really written. A failed read
    // marks the test as failed but still returns a default record.
    core::LinkCfgRecord fileRecord()
    {
        core::LinkCfgRecord record;
        QString error;
        EXPECT_EQ(linkcfg::readFile(linkcfg::filePath(), record, error), linkcfg::ReadStatus::Ok)
            << error.toStdString();
        return record;
    }

    TestInstallation inst;
    ScriptedMessageBox box;
};

TEST_F(AdminSettings, MissingFileIsCreatedEmptyAndReadsAsTheFreshRecord)
{
    ASSERT_TRUE(QFile::remove(linkcfg::filePath()));
    // A marker: it tells a session left alone, which keeps /eski, from one that was reset.
    core::session().LinkCfg.DataFolder = QStringLiteral("/eski");
    ravon::ensureLinkCfgFile();
    EXPECT_TRUE(QFile::exists(linkcfg::filePath()));
    // The file is created with no default record in it, so the read that follows finds nothing to
    // take over.
    EXPECT_EQ(QFile(linkcfg::filePath()).size(), 0);
    ravon::ReadLinkCfg();
    // A file without a whole record leaves the values as they were.
    EXPECT_EQ(core::session().LinkCfg.DataFolder, QStringLiteral("/eski"));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(AdminSettings, UnopenableFileIsLeftAloneAndReadsAsTheFreshRecord)
{
    ASSERT_TRUE(QFile::remove(linkcfg::filePath()));
    // A folder under the file's name makes the path exist while every attempt to open it as a file
    // fails.
    ASSERT_TRUE(QDir().mkpath(linkcfg::filePath())); // there, but no file to open
    core::session().LinkCfg.DataFolder = QStringLiteral("/eski");
    ravon::ensureLinkCfgFile();
    ravon::ReadLinkCfg();
    // Unlike the empty file above, one that cannot be opened resets the session, so /eski is gone.
    EXPECT_TRUE(core::session().LinkCfg.isFresh());
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_TRUE(QFileInfo(linkcfg::filePath()).isDir());
}

TEST_F(AdminSettings, DialogHasNoUserOrPeriodAndWritesThemBackAsRead)
{
    // The dialog does not show the user and period, so they have to be in the session before it
    // opens for OK to write them back.
    ravon::ReadLinkCfg();
    ASSERT_EQ(core::session().LinkCfg.DefaultUser, QStringLiteral("ADMIN"));
    TConnectionEditFrm dialog(nullptr, ravon::connectionEditOptions());
    EXPECT_TRUE(dialog.Edit2->isHidden());
    EXPECT_TRUE(dialog.Donem->isHidden());
    bool captioned = false;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        captioned = captioned ||
                    label->text() == QStringLiteral("&R.A.V.O. Uygulamasının Bulunduğu Klasör");
    EXPECT_TRUE(captioned);

    // Server and protocol are filled in first so that the switch to local has something to clear.
    dialog.RemoteRbtn->click();
    dialog.ServerName->setText(QStringLiteral("SUNUCU"));
    dialog.Protocol->setCurrentIndex(0);
    dialog.LocalRbtn->click(); // "&Yerel" clears server and protocol
    dialog.Edit1->setText(QStringLiteral("/yedek"));
    dialog.OkBtn->click();

    const core::LinkCfgRecord saved = fileRecord();
    // The local choice is stored as 'Y' with protocol 255 and an empty server name, although
    // SUNUCU and protocol 0 were entered before it.
    EXPECT_EQ(saved.ConnType, 'Y');
    EXPECT_EQ(saved.Protocol, 255);
    EXPECT_TRUE(saved.ServerName.isEmpty());
    EXPECT_EQ(saved.BackupFolder, QStringLiteral("/yedek"));
    EXPECT_EQ(saved.DefaultUser, QStringLiteral("ADMIN"));
    EXPECT_EQ(saved.Period, TestInstallation::period());
}

TEST_F(AdminSettings, FailedWriteIsReportedAndTheDialogStays)
{
    ravon::ReadLinkCfg();
    TConnectionEditFrm dialog(nullptr, ravon::connectionEditOptions());
    ASSERT_TRUE(QFile::remove(linkcfg::filePath()));
    // The subfolder makes the path a folder that is not empty, which can neither be opened for
    // writing nor replaced by a file.
    ASSERT_TRUE(QDir().mkpath(linkcfg::filePath() + QStringLiteral("/dolu")));
    dialog.Edit1->setText(QStringLiteral("/başka"));
    dialog.OkBtn->click();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("Hata :")));
    // accept() would have set the result to 1, so 0 shows that OK did not go through.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(QFileInfo(linkcfg::filePath()).isDir());
}

TEST_F(AdminSettings, DataModuleConnectsAndCommitsWhatIsLeftWhenItCloses)
{
    ravon::ReadLinkCfg();
    // An old date, so the check below proves that DataModuleCreate() sets the work date to today.
    core::session().WorkDate = QDate(2000, 1, 1);
    {
        ravon::Tdm data;
        ASSERT_TRUE(data.DataModuleCreate());
        EXPECT_TRUE(data.RavonTR.isActive());
        EXPECT_EQ(core::session().WorkDate, QDate::currentDate());
        // Deliberately left uncommitted: the data module has to commit it when the block ends and
        // data is destroyed.
        db::Query::run(
            data.RavonTR,
            QStringLiteral("insert into SIRKET (REFNO, UNVAN) values (99, 'KAPANIŞTA')"));
    }
    // A separate connection sees the row only if that commit took place.
    DirectDatabase sys(inst.demo().systemDatabase);
    EXPECT_EQ(db::Query::scalar(sys.tr, QStringLiteral("select UNVAN from SIRKET where REFNO = 99"))
                  .toString(),
              QStringLiteral("KAPANIŞTA"));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(AdminSettings, FailedConnectionOffersTheSettingsAndTriesOnceMore)
{
    // Kept outside the block because the second half restores these settings.
    core::LinkCfgRecord good;
    {
        ravon::ReadLinkCfg();
        good = core::session().LinkCfg;
        core::LinkCfgRecord bad = good;
        bad.DataFolder = inst.root() + QStringLiteral("/YOK");
        ASSERT_TRUE(core::SaveLinkCfg(bad));
    }
    // No: start-up goes on without a connection.
    {
        ravon::Tdm data;
        bool splashGone = false;
        // Runs after the connection has failed but before the question appears, so a splash screen
        // can be taken away without covering the box.
        data.beforeRecovery = [&] {
            splashGone = true;
            EXPECT_TRUE(box.calls().isEmpty());
        };
        box.answer(core::mrNo);
        EXPECT_FALSE(data.DataModuleCreate());
        EXPECT_TRUE(splashGone);
        // One message only: after No there is neither a second attempt nor an error report.
        EXPECT_EQ(box.texts(), QStringList{kNoConnection});
        EXPECT_FALSE(data.RavonDB.isConnected());
    }
    // Yes: the dialog fixes the settings, which are read again from the file.
    box.clear();
    ravon::Tdm data;
    int dialogs = 0;
    // Takes the place of the settings dialog and counts how often it is opened.
    data.editConnection = [&] {
        ++dialogs;
        core::SaveLinkCfg(good);
        // Empties the session, so the right DataFolder can only come from reading the file again.
        // Without this the last check would prove nothing about the reload.
        core::session().LinkCfg = core::LinkCfgRecord();
    };
    box.answer(core::mrYes);
    EXPECT_TRUE(data.DataModuleCreate());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(data.RavonDB.isConnected());
    EXPECT_EQ(core::session().LinkCfg.DataFolder, good.DataFolder);
}

TEST_F(AdminSettings, ADatabasePasswordOthersCanReadIsRefusedWithoutTheSettingsOffer)
{
    ravon::ReadLinkCfg();
    ASSERT_TRUE(core::writeDbCredentials(inst.programDir(), {QStringLiteral("SYSDBA"), QString()}));
    const QString path = core::dbCredentialsPath(inst.programDir());
    // Replaces the file's whole set of permissions; the read right for others is what must lead to
    // the refusal.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ravon::Tdm data;
    EXPECT_FALSE(data.DataModuleCreate());
    // No answer is queued, because the refusal is a plain message and not the question about
    // changing the settings.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("chmod 600 ") + path));
    EXPECT_FALSE(data.RavonDB.isConnected());
}

TEST_F(AdminSettings, SecondFailureIsReportedAndStartUpGoesOn)
{
    ravon::ReadLinkCfg();
    core::session().LinkCfg.ConnType = 'A';
    core::session().LinkCfg.Protocol = 7; // no such protocol: the name is just "\CFG\RAVOSYS.GDB"
    core::SaveLinkCfg(core::session().LinkCfg);
    ravon::Tdm data;
    // One answer is enough: only the first failure asks a question, and the second is just
    // reported.
    box.answer(core::mrYes);
    EXPECT_FALSE(data.DataModuleCreate());
    // The question comes first and the error second. The offer is not repeated, so wrong settings
    // cannot hold start-up in a loop.
    ASSERT_EQ(box.calls().size(), 2);
    // Told in the standard error box: "Hata :" and the engine's text under "Dikkat".
    EXPECT_EQ(box.calls()[1].Caption, QStringLiteral("Dikkat"));
    EXPECT_TRUE(box.calls()[1].Msg.startsWith(QStringLiteral("Hata :")))
        << box.calls()[1].Msg.toStdString();
    EXPECT_FALSE(data.RavonDB.isConnected());
}

TEST(AdminMessageBox, WithNoActiveWindowTheBoxBelongsToTheMainWindow)
{
    // Nothing is active (the window is not shown): the box opens in front of the program's
    // main window rather than somewhere on the desktop.
    ravon::TMainFrm main;
    QWidget* owner = nullptr;
    // Must be queued before the box opens, since showMsgBoxDialog() blocks. The timer fires inside
    // the box's own event loop, when the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // Read before the box is closed, as it may no longer exist afterwards.
        owner = box->parentWidget();
        // Ends the modal loop; without it showMsgBoxDialog() would wait for a user for ever.
        static_cast<QDialog*>(box)->reject();
    });
    showMsgBoxDialog(core::MsgBoxRequest{QStringLiteral("DENEME"), QStringLiteral("Dikkat")});
    EXPECT_EQ(owner, &main);
}

} // namespace
