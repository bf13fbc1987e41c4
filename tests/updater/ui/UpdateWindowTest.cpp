#include "updater/UpdaterFixture.h"

#include "support/ScriptedMessageBox.h"
#include "updater/ui/Update.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class UpdateWindowTest : public UpdaterFixture
{
};

TEST_F(UpdateWindowTest, StartIsDisabledAndClosingRefusedWhileRunning)
{
    ScriptedMessageBox box;
    TUpdateFrm frm(structures_);
    frm.show();
    frm.JvDirectoryEdit1->setText(root());
    frm.PaketKlasoru->setText(package());
    bool enabledDuringRun = true;
    bool closedDuringRun = true;
    structures_.during = [&] {
        enabledDuringRun = frm.ToolbarButton974->isEnabled();
        closedDuringRun = frm.close();
        // A second press while running starts nothing.
        frm.ToolbarButton974Click();
    };

    frm.ToolbarButton974->click();

    EXPECT_FALSE(enabledDuringRun);
    EXPECT_FALSE(closedDuringRun);
    EXPECT_EQ(structures_.updated.size(), 1);
    EXPECT_TRUE(frm.ToolbarButton974->isEnabled());
    EXPECT_TRUE(frm.Memo1->toPlainText().contains(QStringLiteral("Nesne Dosyası Düzenlendi")));
    EXPECT_FALSE(frm.Memo2->isVisible());
    EXPECT_EQ(box.captions(), QStringList{QStringLiteral("Tebrikler")});
    EXPECT_TRUE(frm.close());
}

TEST_F(UpdateWindowTest, ShowsTheCaptionAndSize)
{
    TUpdateFrm frm(structures_);
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("R.A.V.O. Güncelleme Uygulaması"));
    EXPECT_EQ(frm.size(), QSize(656, 588));
    EXPECT_EQ(frm.ToolbarButton974->text(), QStringLiteral("&Başlat"));
}

// The window opens with the cursor in the installation folder's box, not in the note above it:
// what is typed first is the folder, and Enter goes on to the package folder's box.
TEST_F(UpdateWindowTest, OpensInTheFolderBoxAndEnterGoesOnToThePackageFolder)
{
    TUpdateFrm frm(structures_);
    frm.show();
    frm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/ravo"));
    EXPECT_EQ(frm.JvDirectoryEdit1->text(), QStringLiteral("/ravo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), frm.PaketKlasoru);
}
