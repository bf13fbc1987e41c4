#include "updater/UpdaterFixture.h"

#include "support/ScriptedMessageBox.h"
#include "updater/ui/Update.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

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
