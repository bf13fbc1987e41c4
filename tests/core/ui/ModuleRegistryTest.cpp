/*
 * Exercises the registry that ties a module key to a live window, using small QLineEdit windows
 * whose typed text shows whether a window was kept or made anew. Requests go in through openOrShow
 * or reopen with a factory, and the tests then read rows(), hiddenItems() and the factory's
 * counter to see which path was taken. Closing, accepting or deleting a window has to take its row
 * out again. Deletion may be deferred, so several tests flush the pending deletes before they look
 * at the registry. The fixture gives its tests a registry of their own, while the hide button test
 * works on the shared one behind formtmp().
 */
#include "core/ui/ModuleRegistry.h"
#include "support/ScriptedMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// deleteLater() waits for an event loop, and these tests start none. A null receiver delivers the
// pending deletes of every object in this thread, so the checks that follow see the windows really
// gone.
void processDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A module window stand-in: a caption and one edit that holds unsaved input.
struct WindowFactory
{
    // Stands first because the tests fill the struct by position, as in WindowFactory f{0,
    // caption}.
    int created = 0;
    QString caption;
    ModuleRegistry::Factory make()
    {
        // Captures this, so the WindowFactory must outlive any call of the returned factory. Every
        // call adds one to created, which lets a test tell a shown window (count stays 1) from a
        // newly made one (count becomes 2).
        return [this] {
            ++created;
            auto* w = new QLineEdit;
            w->setWindowTitle(caption);
            return w;
        };
    }
};

class ModuleRegistryTest : public ::testing::Test
{
protected:
    // This body runs before the registry member is destroyed, so windows that a test left open go
    // while the registry still exists. Deleting a null pointer does nothing, so a row without a
    // window needs no check here.
    ~ModuleRegistryTest() override
    {
        for (const ModuleRegistry::Row& row : registry.rows())
            delete row.window.data();
        processDeletes();
    }
    ModuleRegistry registry;
};

} // namespace

TEST_F(ModuleRegistryTest, SecondRequestShowsTheSameWindowWithItsInput)
{
    WindowFactory f{0, QStringLiteral("Satış Faturası")};
    QWidget* first = registry.openOrShow(QStringLiteral("SatFatFrm"), f.caption, f.make());
    ASSERT_NE(first, nullptr);
    static_cast<QLineEdit*>(first)->setText(QStringLiteral("yarım iş"));

    // The key differs from the first one in letter case alone and must still find the same row.
    // The factory is passed again but may not run, so created stays at 1 and the typed text
    // survives.
    QWidget* second = registry.openOrShow(QStringLiteral("satfatfrm"), f.caption, f.make());
    EXPECT_EQ(second, first);
    EXPECT_EQ(f.created, 1);
    EXPECT_EQ(static_cast<QLineEdit*>(second)->text(), QStringLiteral("yarım iş"));
    ASSERT_EQ(registry.count(), 1);
    // The row keeps the spelling of the first request, not that of the later lower-case one.
    EXPECT_EQ(registry.rows()[0].FORMADI, QStringLiteral("SatFatFrm"));
    EXPECT_EQ(registry.rows()[0].BASLIK, QStringLiteral("Satış Faturası"));
    EXPECT_TRUE(first->isVisible());
}

TEST_F(ModuleRegistryTest, HiddenWindowComesBackThroughItsCommand)
{
    WindowFactory f{0, QStringLiteral("Depo Giriş Fişi")};
    QWidget* w = registry.openOrShow(QStringLiteral("DepoGirisFrm"), f.caption, f.make());
    // Hiding is not closing: the row stays registered and the window is listed under its caption.
    registry.hideWindow(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(registry.isRegistered(QStringLiteral("DepoGirisFrm")));
    ASSERT_EQ(registry.hiddenItems().size(), 1);
    EXPECT_EQ(registry.hiddenItems()[0].caption, QStringLiteral("Depo Giriş Fişi"));

    // Asking for the key of a hidden window shows it again and takes it off the hidden list,
    // without a second factory run.
    EXPECT_EQ(registry.openOrShow(QStringLiteral("DepoGirisFrm"), f.caption, f.make()), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(registry.hiddenItems().isEmpty());
    EXPECT_EQ(f.created, 1);
}

TEST_F(ModuleRegistryTest, HideActionOfTheWindowListsItOnce)
{
    WindowFactory f{0, QStringLiteral("Stok Tanıtım Kartı")};
    QWidget* w = registry.openOrShow(QStringLiteral("StokTanitFrm"), f.caption, f.make());
    // The factory made a bare QLineEdit, so an action found under this name was added by
    // openOrShow.
    auto* hide = w->findChild<QAction*>(QStringLiteral("HideWindowAction"));
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->text(), QStringLiteral("Pencereyi Gizle"));
    hide->trigger();
    // The action has already hidden the window. Hiding it a second time must not add a second
    // entry, so the list still holds one.
    registry.hideWindow(w);
    EXPECT_EQ(registry.hiddenItems().size(), 1);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ModuleRegistryTest, RestoringFromTheListKeepsTheOthersHidden)
{
    WindowFactory a{0, QStringLiteral("Alış Faturası")};
    WindowFactory b{0, QStringLiteral("Alış İrsaliyesi")};
    QWidget* wa = registry.openOrShow(QStringLiteral("AlFatFrm"), a.caption, a.make());
    QWidget* wb = registry.openOrShow(QStringLiteral("AlIrsFrm"), b.caption, b.make());
    registry.hideWindow(wa);
    registry.hideWindow(wb);
    ASSERT_EQ(registry.hiddenItems().size(), 2);

    // restore() takes a position in hiddenItems(), which follows the order of hiding: wa is 0 and
    // wb is 1. Taking out 1 leaves wa at position 0, which the next restore uses.
    registry.restore(1);
    EXPECT_TRUE(wb->isVisible());
    EXPECT_FALSE(wa->isVisible());
    ASSERT_EQ(registry.hiddenItems().size(), 1);
    EXPECT_EQ(registry.hiddenItems()[0].key, QStringLiteral("AlFatFrm"));

    registry.restore(0);
    EXPECT_TRUE(wa->isVisible());
    EXPECT_TRUE(registry.hiddenItems().isEmpty());
    // The list is empty by now, so position 0 is out of range and must be ignored; both windows
    // stay registered.
    registry.restore(0); // nothing selected: nothing happens
    EXPECT_EQ(registry.count(), 2);
}

TEST_F(ModuleRegistryTest, ClosingUnregistersOnlyItsOwnKey)
{
    WindowFactory a{0, QStringLiteral("Borç Dekontu")};
    WindowFactory b{0, QStringLiteral("Alacak Dekontu")};
    QWidget* wa = registry.openOrShow(QStringLiteral("BorcDekontFrm"), a.caption, a.make());
    registry.openOrShow(QStringLiteral("AlacakDekontFrm"), b.caption, b.make());
    // Hidden before it is closed, so the test also covers the hidden list: closing has to drop the
    // entry there as well as the row.
    registry.hideWindow(wa);

    wa->close();
    processDeletes();
    EXPECT_FALSE(registry.isRegistered(QStringLiteral("BorcDekontFrm")));
    EXPECT_TRUE(registry.isRegistered(QStringLiteral("AlacakDekontFrm")));
    EXPECT_TRUE(registry.hiddenItems().isEmpty());

    // the next request creates a fresh window
    QWidget* fresh = registry.openOrShow(QStringLiteral("BorcDekontFrm"), a.caption, a.make());
    // Two runs of the factory and an empty edit show that the closed window was not brought back.
    EXPECT_EQ(a.created, 2);
    EXPECT_EQ(static_cast<QLineEdit*>(fresh)->text(), QString());
}

// A factory may decline by returning null. openOrShow passes the null on and adds no row, so a
// later request for the key is not blocked by an entry without a window.
TEST_F(ModuleRegistryTest, DeclinedWindowIsNotRegistered)
{
    EXPECT_EQ(registry.openOrShow(QStringLiteral("PosMakFrm"), QStringLiteral("Pos"),
                                  [] { return nullptr; }),
              nullptr);
    EXPECT_EQ(registry.count(), 0);
}

TEST_F(ModuleRegistryTest, ReopenAsksAndNoLeavesTheWindowAlone)
{
    ScriptedMessageBox box;
    WindowFactory f{0, QStringLiteral("Tahsilat Makbuzu")};
    QWidget* w = registry.openOrShow(QStringLiteral("TahMakFrm"), f.caption, f.make());
    static_cast<QLineEdit*>(w)->setText(QStringLiteral("girilen"));

    // Answering no makes reopen return null, and the old window keeps both its row and its text.
    box.answer(core::mrNo);
    EXPECT_EQ(registry.reopen(QStringLiteral("TahMakFrm"), f.caption,
                              QStringLiteral("Tahsilat Makbuzu"), f.make()),
              nullptr);
    ASSERT_EQ(box.calls().size(), 1);
    // The module name is put into the question in Turkish capitals, so the i of "Tahsilat" becomes
    // a dotted İ: "TAHSİLAT MAKBUZU". Lines are parted by a bare \r.
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("TAHSİLAT MAKBUZU MODÜLÜ AÇIK GÖRÜNÜYOR\rDEVAM ETMENİZ HALİNDE BU "
                             "MODÜLDE YARIM KALMIŞ İŞİNİZ VARSA\rBU İŞLEM İPTAL EDİLECEK. DEVAM "
                             "ETMEK İSTEDİĞİNİZE EMİN MİSİNİZ?"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(registry.window(QStringLiteral("TahMakFrm")), w);
    EXPECT_EQ(static_cast<QLineEdit*>(w)->text(), QStringLiteral("girilen"));

    // Replacing a hidden window must clear its entry in the hidden list too, not just its row.
    registry.hideWindow(w);
    box.answer(core::mrYes);
    QWidget* again = registry.reopen(QStringLiteral("TahMakFrm"), f.caption,
                                     QStringLiteral("Tahsilat Makbuzu"), f.make());
    // Flushed before the checks so that a late deletion of the old window would show up if it took
    // the new window's row with it: the count must be 1 and the key must lead to the new window.
    processDeletes();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(f.created, 2);
    EXPECT_EQ(registry.count(), 1);
    EXPECT_EQ(registry.window(QStringLiteral("TahMakFrm")), again);
    EXPECT_TRUE(registry.hiddenItems().isEmpty());
    EXPECT_EQ(static_cast<QLineEdit*>(again)->text(), QString());
}

// With no window open under the key there is no unfinished work to lose, so reopen goes straight
// to the factory.
TEST_F(ModuleRegistryTest, ReopenOfAClosedModuleAsksNothing)
{
    ScriptedMessageBox box;
    WindowFactory f{0, QStringLiteral("Taksitli Satış İşlemleri")};
    EXPECT_NE(registry.reopen(QStringLiteral("TakSatisFrm"), f.caption,
                              QStringLiteral("Taksitli Satış"), f.make()),
              nullptr);
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST(ModuleRegistryHideButton, HidesThroughTheProgramsRegistry)
{
    QWidget* w = formtmp().openOrShow(
        QStringLiteral("GiderHrkFrm"), QStringLiteral("Gider Hareket Kartı"), [] {
            auto* window = new QWidget;
            window->setWindowTitle(QStringLiteral("Gider Hareket Kartı"));
            // Takes the window but no registry, so the click has to reach the shared one from
            // formtmp(), which the checks below read.
            ModuleRegistry::makeHideButton(window);
            return window;
        });
    auto* button = w->findChild<QToolButton*>(QStringLiteral("HideWindowButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Pencereyi Gizle"));
    button->click();
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(formtmp().hiddenItems().size(), 1);
    EXPECT_EQ(formtmp().hiddenItems()[0].caption, QStringLiteral("Gider Hareket Kartı"));
    // The shared registry outlives this test, so the window is deleted here. A plain delete,
    // without close(), must also clear the row and the hidden entry.
    delete w;
    EXPECT_EQ(formtmp().count(), 0);
    EXPECT_TRUE(formtmp().hiddenItems().isEmpty());
}

// A dialog can end through accept() instead of a call to close(). The registry has to notice this
// ending too, or the key would stay taken by a finished dialog.
TEST_F(ModuleRegistryTest, AcceptedDialogLeavesTheRegistry)
{
    QWidget* w =
        registry.openOrShow(QStringLiteral("CariTanitFrm"), QStringLiteral("Cari Tanıtım Kartı"),
                            [] { return new QDialog; });
    static_cast<QDialog*>(w)->accept();
    processDeletes();
    EXPECT_FALSE(registry.isRegistered(QStringLiteral("CariTanitFrm")));
}
