/*
 * Drives the administration program's main window through its menu actions: the captions and
 * status bar, an item that has no window, the life of a modal window, and closing the program
 * while windows hold typing. Tests put their own openers in place by class name with
 * registerAdminWindow, trigger the item, and register an empty opener at the end, because the
 * registrations outlive the test. The session's user and work date must be set before TMainFrm is
 * built, since its status bar shows them. Answers are queued in the scripted box before the step
 * that asks.
 */
#include "admin/ui/MainUn.h"
#include "admin/ui/RavonStart.h"
#include "core/Session.h"
#include "core/ui/ModuleOpeners.h"
#include "support/ScriptedMessageBox.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class AdminMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN");
        core::session().WorkDate = QDate(2011, 5, 17);
    }
    void TearDown() override { core::resetSession(); }
    ScriptedMessageBox box;
};

TEST_F(AdminMainWindow, MenusStatusBarAndColour)
{
    ravon::TMainFrm main;
    EXPECT_EQ(main.windowTitle(), QStringLiteral("R.A.V.O. Yönetim Programı"));
    QStringList menus;
    for (QAction* act : main.menuBar()->actions())
        menus << act->text();
    EXPECT_EQ(menus,
              (QStringList{QStringLiteral("Parametreler"), QStringLiteral("Dönemsel İşlemler"),
                           QStringLiteral("Yedekleme"), QStringLiteral("Çıkış")}));
    EXPECT_FALSE(main.action(QStringLiteral("Yedekleme"))->isEnabled());
    // Every item of the menu table must be reachable by its caption, because that is how the tests
    // trigger it.
    for (const ravon::AdminMenuItem& item : ravon::adminMenuItems())
        EXPECT_NE(main.action(item.caption), nullptr) << item.caption.toStdString();

    // findChildren returns the labels in the order they were added to their parent, so the
    // comparison checks order as well as text. The date comes from WorkDate and the last label
    // from UserName.
    QStringList panels;
    for (QLabel* label : main.statusBar()->findChildren<QLabel*>())
        panels << label->text();
    EXPECT_EQ(panels, (QStringList{QStringLiteral("Dönem"), QStringLiteral("RAVOSYS"),
                                   QStringLiteral(" CAPS "), QStringLiteral(" NUM "),
                                   QStringLiteral("Ctrl+T"), QStringLiteral("17.05.2011"),
                                   QStringLiteral("ADMIN")}));
    EXPECT_EQ(main.centralWidget()->palette().color(QPalette::Window), QColor(57, 107, 165));
}

TEST_F(AdminMainWindow, ItemWithoutItsWindowSaysTheModuleIsNotThere)
{
    ravon::TMainFrm main;
    // This test registers no opener for the item, and triggering it must give the message rather
    // than do nothing.
    main.action(QStringLiteral("Devir İşlemleri"))->trigger();
    EXPECT_EQ(box.texts(), QStringList{moduleNotAvailableMessage()});
}

TEST_F(AdminMainWindow, ModalItemsAreShownAndGoneWhenTheyClose)
{
    // A QPointer turns null when its object is destroyed, which is how the test sees that the
    // dialog was deleted and not just hidden.
    QPointer<QDialog> made;
    ravon::registerAdminWindow(QStringLiteral("TEvrSeriFrm"), [&made](QWidget* parent) {
        made = new QDialog(parent);
        // The timer is set before the dialog runs and fires inside its event loop; without it the
        // trigger below would wait for a user.
        QTimer::singleShot(0, made.data(), &QDialog::accept);
        return made.data();
    });
    ravon::TMainFrm main;
    main.action(QStringLiteral("Evrak Serileri Ayarları"))->trigger();
    EXPECT_TRUE(made.isNull());
    // The opener holds a reference to the local variable made, so it must be gone before the test
    // returns.
    ravon::registerAdminWindow(QStringLiteral("TEvrSeriFrm"), {});
}

// A window of the menu holding typing asks before the program ends, "Hayır" on Enter: "Hayır"
// keeps the program and the window; a window with nothing typed goes without a question.
TEST_F(AdminMainWindow, EndingAsksForAWindowHoldingTyping)
{
    QPointer<QWidget> typed, untouched;
    // Builds an opener that notes the window it made in the given pointer. It ignores the parent
    // it is passed, so the window stands on its own and closing the main window does not take it
    // along by ownership.
    const auto opener = [](QPointer<QWidget>* made) {
        return [made](QWidget*) -> QWidget* {
            *made = new QWidget;
            new QLineEdit(made->data());
            return made->data();
        };
    };
    ravon::registerAdminWindow(QStringLiteral("TKullaniciFrm"), opener(&typed));
    ravon::registerAdminWindow(QStringLiteral("THakFrm"), opener(&untouched));
    ravon::TMainFrm main;
    main.show();
    main.action(QStringLiteral("Kullanıcı Tanımlama"))->trigger();
    main.action(QStringLiteral("Güvenlik Ayarları"))->trigger();
    ASSERT_FALSE(typed.isNull());
    ASSERT_FALSE(untouched.isNull());
    // Key events mark a QLineEdit as modified, as setText would not.
    QTest::keyClicks(typed->findChild<QLineEdit*>(), QStringLiteral("AYSE"));
    const QString leaving = QStringLiteral("Yazılanlar kaydedilmedi. Pencereden çıkılsın mı ?");

    box.answer(core::mrNo);
    EXPECT_FALSE(main.close());
    // Two windows are open but one question is asked, for the one with typing.
    EXPECT_EQ(box.texts(), QStringList{leaving});
    EXPECT_TRUE(box.last().NoIsDefault);
    EXPECT_TRUE(main.isVisible());
    ASSERT_FALSE(typed.isNull());
    EXPECT_TRUE(typed->isVisible());
    EXPECT_TRUE(untouched->isVisible());

    box.clear();
    box.answer(core::mrYes);
    EXPECT_TRUE(main.close());
    EXPECT_EQ(box.texts(), QStringList{leaving});
    // The window may be destroyed or only hidden; either counts as closed.
    EXPECT_TRUE(typed.isNull() || !typed->isVisible());
    EXPECT_TRUE(untouched.isNull() || !untouched->isVisible());
    ravon::registerAdminWindow(QStringLiteral("TKullaniciFrm"), {});
    ravon::registerAdminWindow(QStringLiteral("THakFrm"), {});
}

} // namespace
