/*
 * Tests the main window: which commands a user's rights open in the menu, toolbar and navigation
 * pane, how module windows open, hide and come back, and what closing asks and cleans up. Each
 * test calls create with a set of rights, which builds the window over two temporary databases.
 * Results are read from the scripted message box, the session, the formtmp registry and the
 * PRGSTATUS rows. Session, registry and window openers are global: TearDown resets the first two,
 * while a test that registers an opener has to unregister it itself.
 */
#include "core/CompanySettings.h"
#include "core/DocumentSeries.h"
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/ui/Connection.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include "core/MainCommandRights.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Objects given to deleteLater die only when their event is delivered. This delivers those events
// at once, and the null receiver means for every object of this thread.
void processDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class MainFrmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::setProgramFolder(folder.path());
        core::Session& s = core::session();
        s.UserName = QStringLiteral("AYŞE");
        s.UserRefNo = 7;
        s.FirmRefNo = 1;
        s.FirmName = QStringLiteral("DENEME TİCARET");
        s.CurrentPeriod = QStringLiteral("2011");
        s.SessionId = 4242;
        runSys(QStringLiteral("insert into PRGSTATUS (KREFNO, FREFNO, DREFNO, SESSIONID) "
                              "values (7, 1, 1, 4242)"));
        // Another user's session. Row 999 has to survive when the window closes and removes its
        // own row, 4242.
        runSys(QStringLiteral("insert into PRGSTATUS (KREFNO, FREFNO, DREFNO, SESSIONID) "
                              "values (8, 1, 1, 999)"));
        // sessionIds reads through a second connection, which sees these rows only once they are
        // committed.
        sys.tr().commit();
    }

    void TearDown() override
    {
        // The main window goes first, while the databases it points to still exist; the module
        // windows left in the registry are deleted after it.
        frm.reset();
        processDeletes();
        for (const ModuleRegistry::Row& row : formtmp().rows())
            delete row.window.data();
        // The registry outlives the fixture, so rows left here would turn up as open modules in
        // the next test.
        formtmp().clear();
        core::EvrSeri().close();
        core::setProgramFolder(QString());
        core::resetSession();
    }

    void runSys(const QString& sql) { db::Query::run(sys.tr(), sql); }
    void runCompany(const QString& sql) { db::Query::run(company.tr(), sql); }

    // Lends the window the fixture's databases and transactions by pointer. The fixture keeps
    // owning them, so they can still be examined after the window has closed.
    MainFrmDatabases databases()
    {
        MainFrmDatabases d;
        d.companyDb = &company.db();
        d.companyTr = &company.tr();
        d.systemDb = &sys.db();
        d.systemTr = &sys.tr();
        // Reconnecting takes both steps: attaching with the same parameters and starting a
        // transaction again. An exception from attach goes on to the caller.
        d.connectSystemDB = [this] {
            sys.db().attach(sys.params());
            sys.tr().start();
        };
        return d;
    }

    TMainFrm& create(const core::RightsSlots& rights)
    {
        // The rights go into the session before the window is built, so they are in place from its
        // constructor on. A test that needs another user name has to set it before calling create
        // as well.
        core::session().RightsList = rights;
        frm = std::make_unique<TMainFrm>(databases());
        return *frm;
    }

    // PRGSTATUS rows, read through a connection of the test's own.
    QList<int> sessionIds()
    {
        // A second connection sees only committed work, so a missing row proves that the delete
        // was committed. It also works after the window has detached the fixture's connection.
        db::Database check;
        check.attach(sys.params());
        db::Transaction tr(check);
        QList<int> ids;
        for (const QVariantMap& row : db::Query::rows(
                 tr, QStringLiteral("select SESSIONID from PRGSTATUS order by SESSIONID")))
            ids << row.value(QStringLiteral("SESSIONID")).toInt();
        return ids;
    }

    QTemporaryDir folder;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    TempDatabase company{QStringLiteral("SABLON.GDB")};
    ScriptedMessageBox box;
    // Declared last and so destroyed first, before the databases it holds pointers to, even if
    // TearDown had not reset it.
    std::unique_ptr<TMainFrm> frm;
};

bool navigationEnabled(QTreeWidgetItem* item)
{
    return item->flags() & Qt::ItemIsEnabled;
}

} // namespace

TEST_F(MainFrmTest, AUsersRightsShowEverywhereTheCommandsAppear)
{
    // This set leaves SatFatFrm open but menu items 2 and 36 shut, so the loops below meet both
    // outcomes. They compare the window with the core rules, and the lines at the end pin a few
    // results without those rules.
    const core::RightsSlots rights = rightsOf({3, 31, 34, 4, 41, 1, 15});
    TMainFrm& m = create(rights);
    const QString user = core::session().UserName;

    EXPECT_EQ(m.windowTitle(), QStringLiteral("R.A.V.O. Ravo <DENEME TİCARET>"));
    for (const core::TopMenu& top : core::topMenus()) {
        // The menu with tag -5 is not looked up here; About and Exit are checked by their ids
        // below.
        if (top.tag != -5) {
            ASSERT_NE(m.menuItem(top.tag), nullptr);
            EXPECT_EQ(m.menuItem(top.tag)->isEnabled(),
                      core::menuItemEnabled(1, top.tag, user, rights))
                << top.caption.toStdString();
        }
    }
    EXPECT_TRUE(m.commandAction(QStringLiteral("About"))->isEnabled());
    EXPECT_TRUE(m.commandAction(QStringLiteral("Exit"))->isEnabled());

    for (const core::MainCommand& c : core::mainCommands()) {
        const bool allowed = core::commandAllowed(c, user, rights);
        // A command's gate is also the tag of its menu item. Commands with gate 0 have no item to
        // look up and are left out.
        if (c.gate != 0) {
            ASSERT_NE(m.menuItem(c.gate), nullptr) << c.id.toStdString();
            EXPECT_EQ(m.menuItem(c.gate)->isEnabled(), allowed) << c.id.toStdString();
        }
        // A command may have no context action, so null is accepted here, unlike the menu item
        // above.
        if (QAction* a = m.contextAction(c.id)) {
            EXPECT_EQ(a->isEnabled(), allowed) << c.id.toStdString();
        }
    }
    // Toolbar buttons stay clickable: a command refused for want of a right says so itself.
    for (const core::ToolbarEntry& t : core::toolbarEntries()) {
        ASSERT_NE(m.toolbarAction(t.caption), nullptr) << t.caption.toStdString();
        EXPECT_TRUE(m.toolbarAction(t.caption)->isEnabled()) << t.caption.toStdString();
    }
    for (int p = 0; p < core::navigationPages().size(); ++p) {
        // An entry is open only if its page is open and its own command is allowed, so a right to
        // the command does not help on a shut page. A page with topTag 0 depends on no menu item
        // and counts as open.
        const core::NavPage& page = core::navigationPages()[p];
        const bool pageOpen =
            page.topTag == 0 || core::menuItemEnabled(1, page.topTag, user, rights);
        QTreeWidgetItemIterator it(m.navigationTree(p));
        for (; *it; ++it) {
            const QString id = (*it)->data(0, Qt::UserRole).toString();
            // Nodes without a command id have no rule to compare with and are passed over.
            if (!id.isEmpty()) {
                EXPECT_EQ(navigationEnabled(*it),
                          pageOpen && core::commandAllowed(*core::findCommand(id), user, rights))
                    << id.toStdString();
            }
        }
    }
    // a few spelled out
    EXPECT_TRUE(m.commandAction(QStringLiteral("SatFatFrm"))->isEnabled());
    EXPECT_FALSE(m.menuItem(2)->isEnabled());  // Stok Yönetimi
    EXPECT_FALSE(m.menuItem(36)->isEnabled()); // Satınalma ve Satış Raporları
    EXPECT_TRUE(m.toolbarAction(QStringLiteral("Döviz Kurları"))->isEnabled());
    EXPECT_EQ(m.menuItem(41)->objectName(), QStringLiteral("Tahsilat1"));
    EXPECT_TRUE(box.calls().isEmpty());
}

// A button of a command the user may not use is clicked and says why; a command whose window
// is not in this version says that instead, whatever the user's rights.
TEST_F(MainFrmTest, ToolbarButtonsWithoutTheRightSayWhyAndMissingWindowsSaySo)
{
    // With an opener registered for this class, the refusal below can only come from the missing
    // right.
    registerWindowOpener(QStringLiteral("TKullaniciFrm"),
                         [](const core::MainCommand&) { return new QWidget; });
    TMainFrm& m = create(rightsOf({3, 31, 34, 4, 41, 1, 15}));
    QAction* users = m.toolbarAction(QStringLiteral("Kullanıcı"));
    ASSERT_TRUE(users->isEnabled());
    users->trigger();
    EXPECT_EQ(box.texts(), QStringList{core::rightsMessage()});
    EXPECT_EQ(box.last().Caption, QStringLiteral("GÜVENLİK UYARISI"));

    box.clear();
    // Guards the case itself: with an opener present, the first command below would be refused for
    // the missing right instead.
    ASSERT_FALSE(hasWindowOpener(core::findCommand(QStringLiteral("StkParamFrm"))->windowClass));
    m.RunCommand(QStringLiteral("StkParamFrm")); // no right (11) and no window
    m.RunCommand(QStringLiteral("TahMakFrm"));   // the right (41) but no window
    EXPECT_EQ(box.texts(), QStringList(2, moduleNotAvailableMessage()));
    unregisterWindowOpener(QStringLiteral("TKullaniciFrm"));
}

TEST_F(MainFrmTest, StatusBarShowsPeriodDateAndUser)
{
    TMainFrm& m = create(rightsOf({}));
    EXPECT_EQ(m.findChild<QLabel*>(QStringLiteral("DonemLabel"))->text(), QStringLiteral("Dönem"));
    // The period and the user are the ones SetUp put into the session; they show even though no
    // right is granted.
    EXPECT_EQ(m.findChild<QLabel*>(QStringLiteral("DonemValue"))->text(), QStringLiteral("2011"));
    EXPECT_EQ(m.findChild<QLabel*>(QStringLiteral("UserValue"))->text(), QStringLiteral("AYŞE"));
    EXPECT_EQ(m.findChild<QLabel*>(QStringLiteral("CapsLabel"))->text(), QStringLiteral(" CAPS "));
}

TEST_F(MainFrmTest, NavigationPaneRefusesWithoutTheGroupRight)
{
    // The windows are there; only the rights are missing.
    QStringList registered;
    for (const core::MainCommand& c : core::mainCommands()) {
        // Classes that already have an opener are left alone and not noted, so the clean-up at the
        // end removes only what was added here. The same test keeps a class shared by several
        // commands from being registered twice.
        if (c.kind != core::CommandKind::Action && !hasWindowOpener(c.windowClass)) {
            registerWindowOpener(c.windowClass,
                                 [](const core::MainCommand&) { return new QWidget; });
            registered << c.windowClass;
        }
    }
    // Neither 2 nor 3 covers a command tried below, so each double-click on a command ends in the
    // rights message.
    TMainFrm& m = create(rightsOf({3, 2}));
    QTreeWidgetItem* analysis = m.navigationItem(2, QStringLiteral("Toplu Stok Satış Analizi"));
    ASSERT_NE(analysis, nullptr);
    // Calling the handler directly reaches the refusal whether or not the tree shows the entry as
    // enabled.
    m.navigationDoubleClick(2, analysis);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg, core::rightsMessage());
    EXPECT_EQ(box.last().Caption, QStringLiteral("GÜVENLİK UYARISI"));

    box.clear();
    for (const QString& caption :
         {QStringLiteral("Konsinye Çıkış Fişi"), QStringLiteral("Konsinye Giriş Fişi"),
          QStringLiteral("Konsinye Stok Raporu")})
        m.navigationDoubleClick(1, m.navigationItem(1, caption));
    // Three entries were tried, so three equal boxes show that each was refused on its own.
    EXPECT_EQ(box.texts(), QStringList(3, core::rightsMessage()));

    // a page whose top-level item is disabled refuses first
    box.clear();
    m.navigationDoubleClick(3, m.navigationItem(3, QStringLiteral("Borç Dekontu")));
    EXPECT_EQ(box.texts(), QStringList{core::rightsMessage()});
    // a group node does nothing
    box.clear();
    m.navigationDoubleClick(2, m.navigationItem(2, QStringLiteral("Satış İşlemleri")));
    EXPECT_TRUE(box.calls().isEmpty());
    for (const QString& windowClass : registered)
        unregisterWindowOpener(windowClass);
}

TEST_F(MainFrmTest, CtrlKWithoutTheUserRightShowsTheRightsMessage)
{
    registerWindowOpener(QStringLiteral("TKullaniciFrm"),
                         [](const core::MainCommand&) { return new QWidget; });
    TMainFrm& m = create(rightsOf({1}));
    auto* shortcut = m.findChild<QShortcut*>(QStringLiteral("Shortcut_TKullaniciFrm"));
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_K));
    // The signal is emitted by hand because the window is not shown, and a shortcut does not react
    // to keys without an active window.
    emit shortcut->activated();
    EXPECT_EQ(box.texts(), QStringList{core::rightsMessage()});
    unregisterWindowOpener(QStringLiteral("TKullaniciFrm"));
}

TEST_F(MainFrmTest, ModuleCommandsOpenOnceOrSayTheModuleIsMissing)
{
    int opened = 0;
    registerWindowOpener(QStringLiteral("TStkParamFrm"), [&opened](const core::MainCommand& c) {
        ++opened;
        auto* w = new QWidget;
        w->setWindowTitle(c.title);
        return w;
    });
    TMainFrm& m = create(rightsOf({1, 11, 12}));
    m.RunCommand(QStringLiteral("StkParamFrm"));
    // The second run has to find the registered window and leave the opener alone, which keeps
    // opened at 1.
    m.RunCommand(QStringLiteral("StkParamFrm"));
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(formtmp().isRegistered(QStringLiteral("StkParamFrm")));
    EXPECT_EQ(formtmp().rows()[0].BASLIK, QStringLiteral("Stok Parametreleri"));
    EXPECT_TRUE(box.calls().isEmpty());

    // hiding lists it in the panel, which opens; restoring empties and collapses it
    formtmp().hideWindow(formtmp().window(QStringLiteral("StkParamFrm")));
    ASSERT_EQ(m.JvListView1->count(), 1);
    EXPECT_EQ(m.JvListView1->item(0)->text(), QStringLiteral("Stok Parametreleri"));
    EXPECT_FALSE(m.JvListView1->isHidden());
    // Emits the list's own signal, so what is tested is the reaction to a double-click and no
    // mouse position is needed.
    emit m.JvListView1->itemDoubleClicked(m.JvListView1->item(0));
    EXPECT_TRUE(formtmp().window(QStringLiteral("StkParamFrm"))->isVisible());
    EXPECT_EQ(m.JvListView1->count(), 0);
    EXPECT_TRUE(m.JvListView1->isHidden());

    // This command has no opener, so it ends in the message, which is also the first box of the
    // test.
    m.RunCommand(QStringLiteral("CariParamFrm"));
    EXPECT_EQ(box.texts(), QStringList{moduleNotAvailableMessage()});
    unregisterWindowOpener(QStringLiteral("TStkParamFrm"));
}

// A hidden window is brought back from the main window's list by the keyboard: the list
// reached, Home on its first row, Enter (or Space), as a double-click does.
TEST_F(MainFrmTest, EnterOrSpaceOnAHiddenWindowsRowBringsItBack)
{
    registerWindowOpener(QStringLiteral("TStkParamFrm"), [](const core::MainCommand& c) {
        auto* w = new QWidget;
        w->setWindowTitle(c.title);
        return w;
    });
    TMainFrm& m = create(rightsOf({1, 11, 12}));
    m.show();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        // In the second pass the window is still registered and visible from the first, so this
        // only finds it again before it is hidden once more.
        m.RunCommand(QStringLiteral("StkParamFrm"));
        QWidget* w = formtmp().window(QStringLiteral("StkParamFrm"));
        ASSERT_NE(w, nullptr);
        formtmp().hideWindow(w);
        ASSERT_FALSE(w->isVisible());
        ASSERT_EQ(m.JvListView1->count(), 1);
        m.JvListView1->setFocus(Qt::TabFocusReason);
        // Home makes the first row the current one; without a current row the next key would have
        // nothing to act on.
        QTest::keyClick(m.JvListView1, Qt::Key_Home);
        QTest::keyClick(m.JvListView1, key);
        EXPECT_TRUE(w->isVisible()) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(m.JvListView1->count(), 0);
    }
    unregisterWindowOpener(QStringLiteral("TStkParamFrm"));
}

TEST_F(MainFrmTest, ClosingWithOpenModulesAsksAndNoKeepsEverything)
{
    registerWindowOpener(QStringLiteral("TDepoFrm"),
                         [](const core::MainCommand&) { return new QWidget; });
    TMainFrm& m = create(rightsOf({1, 13}));
    m.show();
    m.RunCommand(QStringLiteral("DepoFrm"));

    // The question is asked and answered inside close, so the answer has to be queued beforehand.
    box.answer(core::mrNo);
    // A refused close must leave everything as it was: the window, the module, the system
    // connection and both session rows.
    EXPECT_FALSE(m.close());
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral(
                               "AÇIK MODÜLLER GÖRÜNÜYOR, YİNEDE KAPATMAK İSTİYORMUSUNUZ")});
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_TRUE(m.isVisible());
    EXPECT_TRUE(formtmp().isRegistered(QStringLiteral("DepoFrm")));
    EXPECT_TRUE(sys.db().isConnected());
    EXPECT_EQ(sessionIds(), (QList<int>{999, 4242}));

    // QPointer becomes null when its window is destroyed, so the check after the close proves
    // deletion and not mere hiding.
    QPointer<QWidget> module = formtmp().window(QStringLiteral("DepoFrm"));
    box.answer(core::mrYes);
    EXPECT_TRUE(m.close());
    EXPECT_TRUE(module.isNull());
    EXPECT_EQ(sessionIds(), QList<int>{999}); // only this session's row
    EXPECT_EQ(formtmp().count(), 0);
    // Closing detaches both databases, although the objects still belong to the fixture.
    EXPECT_FALSE(sys.db().isConnected());
    EXPECT_FALSE(company.db().isConnected());
    unregisterWindowOpener(QStringLiteral("TDepoFrm"));
}

// A module window holding typing is asked about before the program's own question, each such
// window once, a hidden one brought back first; "Hayır" keeps the program, the window and its
// typing; a window with nothing typed asks nothing of its own.
TEST_F(MainFrmTest, ClosingAsksForEachWindowHoldingTypingBeforeItsOwnQuestion)
{
    for (const char* windowClass : {"TDepoFrm", "TStkParamFrm", "TCariParamFrm"})
        registerWindowOpener(QString::fromLatin1(windowClass),
                             [](const core::MainCommand&) -> QWidget* {
                                 auto* w = new QWidget;
                                 // Gives the window a field that can hold typing; the parent owns
                                 // it, so it goes when the window goes.
                                 new QLineEdit(w);
                                 return w;
                             });
    TMainFrm& m = create(rightsOf({1, 11, 12, 13}));
    m.show();
    const QString leaving = QStringLiteral("Yazılanlar kaydedilmedi. Pencereden çıkılsın mı ?");
    const QString own = QStringLiteral("AÇIK MODÜLLER GÖRÜNÜYOR, YİNEDE KAPATMAK İSTİYORMUSUNUZ");
    // Two windows typed into, one of them hidden; the third untouched.
    for (const char* id : {"DepoFrm", "StkParamFrm", "CariParamFrm"}) {
        m.RunCommand(QString::fromLatin1(id));
        QWidget* w = formtmp().window(QString::fromLatin1(id));
        ASSERT_NE(w, nullptr) << id;
        // QByteArray makes this a comparison of the text; two plain char pointers would be
        // compared by address.
        if (QByteArray(id) != "CariParamFrm")
            QTest::keyClicks(w->findChild<QLineEdit*>(), QStringLiteral("12"));
    }
    QPointer<QWidget> hidden = formtmp().window(QStringLiteral("StkParamFrm"));
    formtmp().hideWindow(hidden);

    // "Hayır" on the first: nothing more is asked, everything stays.
    box.answer(core::mrNo);
    EXPECT_FALSE(m.close());
    EXPECT_EQ(box.texts(), QStringList{leaving});
    // With No as the default button, a stray Enter keeps what was typed.
    EXPECT_TRUE(box.last().NoIsDefault);
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(formtmp().count(), 3);
    EXPECT_EQ(sessionIds(), (QList<int>{999, 4242}));

    // "Evet" on both typed windows, "Hayır" on the program's question: all stays, the hidden
    // window shown for its question; asked again, both windows ask again.
    box.clear();
    // Answers are used up in the order they are queued: one for each typed window, then one for
    // the program's own question.
    box.answer(core::mrYes);
    box.answer(core::mrYes);
    box.answer(core::mrNo);
    // The two Yes answers must not close their windows yet, because the last answer can still stop
    // the closing. The next round proves it: both ask again, so both are still there with their
    // typing.
    EXPECT_FALSE(m.close());
    EXPECT_EQ(box.texts(), (QStringList{leaving, leaving, own}));
    ASSERT_FALSE(hidden.isNull());
    EXPECT_TRUE(hidden->isVisible());
    // The hidden window was the only row in the list, and showing it for its question took that
    // row away.
    EXPECT_EQ(m.JvListView1->count(), 0);

    box.clear();
    box.answer(core::mrYes);
    box.answer(core::mrYes);
    box.answer(core::mrYes);
    EXPECT_TRUE(m.close());
    EXPECT_EQ(box.texts(), (QStringList{leaving, leaving, own}));
    EXPECT_EQ(formtmp().count(), 0);
    // Row 4242 goes only now, after all three questions were answered with Yes; the two refused
    // attempts left it in place.
    EXPECT_EQ(sessionIds(), QList<int>{999});
    for (const char* windowClass : {"TDepoFrm", "TStkParamFrm", "TCariParamFrm"})
        unregisterWindowOpener(QString::fromLatin1(windowClass));
}

// The navigation pane opens a command on Enter as on a double-click; Enter on a group opens
// nothing.
TEST_F(MainFrmTest, NavigationPaneOpensACommandOnEnter)
{
    int opened = 0;
    registerWindowOpener(QStringLiteral("TDekontFrm"), [&opened](const core::MainCommand&) {
        ++opened;
        return new QWidget;
    });
    core::session().UserName = QStringLiteral("ADMIN"); // every item open
    // No right is granted at all, so the items are open through the user name alone. The name has
    // to be set first because the window takes it from the session.
    TMainFrm& m = create(rightsOf({}));
    m.show();
    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* item = nullptr;
    auto* pane = m.findChild<QToolBox*>(QStringLiteral("NavPane"));
    ASSERT_NE(pane, nullptr);
    // The loop ends at the first page that has this caption, since item is then no longer null.
    // The tree and the current page therefore belong to the same page as the item.
    for (int p = 0; p < pane->count() && !item; ++p)
        if ((item = m.navigationItem(p, QStringLiteral("Borç Dekontu")))) {
            tree = m.navigationTree(p);
            // A tool box shows one page at a time, and the tree on a hidden page could not take
            // the focus the keys below need.
            pane->setCurrentIndex(p); // the clerk opens the page
        }
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->flags() & Qt::ItemIsEnabled);
    tree->setFocus(Qt::TabFocusReason);
    // The clerk walks down the tree to the item by keyboard.
    QTest::keyClick(tree, Qt::Key_Home);
    // The limit of 200 steps makes an item the keyboard cannot reach fail the assert below instead
    // of looping for ever.
    for (int i = 0; i < 200 && tree->currentItem() != item; ++i)
        QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->currentItem(), item);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    // The opener is registered under the window class, TDekontFrm, but the open window is found
    // under its command id, BorcDekontFrm.
    EXPECT_TRUE(formtmp().isRegistered(QStringLiteral("BorcDekontFrm")));
    EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join(u'\n').toStdString();
    unregisterWindowOpener(QStringLiteral("TDekontFrm"));
}

TEST_F(MainFrmTest, ClosingWithoutModulesAsksNothingAndEndsTheSession)
{
    TMainFrm& m = create(rightsOf({}));
    m.show();
    // With no module registered the question about open modules is left out, yet the session's row
    // is still removed and 999 is kept.
    EXPECT_TRUE(m.close());
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(sessionIds(), QList<int>{999});
}

TEST_F(MainFrmTest, UnreachableSystemDatabaseAtCloseIsToldOnceAndTheWindowCloses)
{
    TMainFrm& m = create(rightsOf({}));
    m.show();
    // Without a live connection the closing has to go through connectSystemDB, whose attach then
    // fails on the renamed file.
    sys.tr().rollback();
    sys.db().detach();
    // reconnecting fails: the file is gone
    QFile::rename(sys.path(), sys.path() + QStringLiteral(".gone"));
    // A session row that cannot be removed must not keep the user in the program: close still
    // succeeds, after one message.
    EXPECT_TRUE(m.close());
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("OTURUM KAYDI SİLİNEMEDİ")));
    QFile::rename(sys.path() + QStringLiteral(".gone"), sys.path());
    // With the file back in place the rows can be read again; 4242 is still there because its
    // delete never reached the database.
    EXPECT_EQ(sessionIds(), (QList<int>{999, 4242}));
}

TEST_F(MainFrmTest, PointOfSaleOfAnotherCompanyGivesNoLauncherAndTheGeneralSeries)
{
    // Point of sale 5 belongs to company 2 while the session runs for company 1, so user 7 being
    // assigned to it must count for nothing.
    runSys(
        QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) values (5, 2, 'ŞUBE')"));
    runSys(QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) values (1, 5, 7)"));
    // Two series for the same document type: GN names no point of sale and SB is tied to point 5.
    // As that point is ignored here, GN has to be the default.
    runSys(QStringLiteral("insert into EVRSERI (REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI) values "
                          "(1, 1, null, 'Satış Faturası', 'GN')"));
    runSys(QStringLiteral("insert into EVRSERI (REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI) values "
                          "(2, 1, 5, 'Satış Faturası', 'SB')"));
    // Writes row 1 whether or not the settings table already has one.
    runCompany(
        QStringLiteral("update or insert into AYARLAR (REFNO, HSCARIREFNO, HSFATSERI, HSDEPOREFNO) "
                       "values (1, 4, 'HZ', 2)"));
    // The rows above are not committed; the window can read them because it was given the
    // fixture's own transactions.
    TMainFrm& m = create(rightsOf({}));
    EXPECT_FALSE(m.launcherDue());
    EXPECT_EQ(core::session().SalesPointRefNo, 0);
    EXPECT_EQ(core::session().SalesPointsExist, 0);
    // No point of sale applies, so the company's own HZ stays in force.
    EXPECT_EQ(core::session().CompanySettings.HSFATSERI, QStringLiteral("HZ"));
    EXPECT_EQ(core::EvrSeri().defaultSeries(QStringLiteral("Satış Faturası")),
              QStringLiteral("GN"));
}

TEST_F(MainFrmTest, OwnPointOfSaleTakesItsSeriesAndPresets)
{
    // Here point 5 belongs to company 1, the company of the session, so user 7's assignment to it
    // takes effect.
    runSys(QStringLiteral(
        "insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) values (5, 1, 'MERKEZ ŞUBE')"));
    runSys(QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) values (1, 5, 7)"));
    runSys(QStringLiteral("insert into EVRSERI (REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI) values "
                          "(1, 1, null, 'Satış Faturası', 'GN')"));
    runSys(QStringLiteral("insert into EVRSERI (REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI) values "
                          "(2, 1, 5, 'Satış Faturası', 'SB')"));
    runCompany(
        QStringLiteral("update or insert into AYARLAR (REFNO, HSCARIREFNO, HSFATSERI, HSDEPOREFNO) "
                       "values (1, 4, 'HZ', 2)"));
    // The point's own presets replace the company's: HSCARIREFNO goes from 4 to 9, HSDEPOREFNO
    // from 2 to 3 and HSFATSERI from HZ to HS.
    runCompany(QStringLiteral("insert into SANOKAYAR (REFNO, SANOKREFNO, DEPOREFNO, HSCARIREFNO, "
                              "HSFATSERI) values (1, 5, 3, 9, 'HS')"));
    TMainFrm& m = create(rightsOf({}));
    EXPECT_TRUE(m.launcherDue());
    EXPECT_EQ(core::session().SalesPointRefNo, 5);
    EXPECT_EQ(core::session().SalesPointName, QStringLiteral("MERKEZ ŞUBE"));
    EXPECT_EQ(core::session().SalesPointsExist, 1);
    EXPECT_EQ(core::session().CompanySettings.HSCARIREFNO, 9);
    EXPECT_EQ(core::session().CompanySettings.HSDEPOREFNO, 3);
    EXPECT_EQ(core::session().CompanySettings.HSFATSERI, QStringLiteral("HS"));
    // This default comes from EVRSERI and not from the presets: the row tied to point 5 gives SB,
    // ahead of the general GN, and HS plays no part.
    EXPECT_EQ(core::EvrSeri().defaultSeries(QStringLiteral("Satış Faturası")),
              QStringLiteral("SB"));
}

TEST_F(MainFrmTest, WebShopOrderNotices)
{
    TMainFrm& m = create(rightsOf({}));
    // The handler is called directly, so no database event has to be raised.
    m.IBEvents1EventAlert(QStringLiteral("X_SIPARIS"));
    m.IBEvents1EventAlert(QStringLiteral("CARI_SIPARIS"));
    // An event name with no notice of its own must pass in silence, which is why only two boxes
    // are expected.
    m.IBEvents1EventAlert(QStringLiteral("TAK"));
    EXPECT_EQ(box.texts(),
              (QStringList{QStringLiteral("RAVOnet YENİ ÜYE SİPARİŞİ VAR, LÜTFEN KONTROL EDİNİZ"),
                           QStringLiteral("RAVOnet BAYİ SİPARİŞİ VAR, LÜTFEN KONTROL EDİNİZ")}));
    EXPECT_EQ(box.captions(), (QStringList{QStringLiteral("DİKKAT"), QStringLiteral("DİKKAT")}));
}

TEST_F(MainFrmTest, ChangedConnectionSettingsAskForARestartAndClose)
{
    // the settings dialog stands in as one that changes a field and is cancelled
    registerWindowOpener(QStringLiteral("TConnectionEditFrm"), [](const core::MainCommand&) {
        auto* dialog = new QDialog;
        // The timer belongs to the dialog and fires once an event loop runs, so the change and the
        // reject happen while the command is waiting for the dialog.
        QTimer::singleShot(0, dialog, [dialog] {
            // This flag is global and decides alone: the dialog is then rejected, and the restart
            // message is still expected.
            ConnectionChanged = true;
            dialog->reject();
        });
        return dialog;
    });
    TMainFrm& m = create(rightsOf({1, 17}));
    m.show();
    m.RunCommand(QStringLiteral("TConnectionEditFrm"));
    EXPECT_EQ(box.texts(),
              QStringList{QStringLiteral("BAĞLANTI AYARLARINIZIN GEÇERLİ OLABİLMESİ İÇİN\r      "
                                         "PROGRAMI YENİDEN BAŞLATMANIZ GEREKLİ    ")});
    EXPECT_FALSE(m.isVisible());
    // The window closes in the ordinary way, so the session's row is removed here too.
    EXPECT_EQ(sessionIds(), QList<int>{999});
    unregisterWindowOpener(QStringLiteral("TConnectionEditFrm"));
}

TEST_F(MainFrmTest, UnchangedConnectionSettingsKeepTheWindow)
{
    registerWindowOpener(QStringLiteral("TConnectionEditFrm"), [](const core::MainCommand&) {
        auto* dialog = new QDialog;
        // Rejects the dialog without touching ConnectionChanged, so the command has to return with
        // no message and the window still open.
        QTimer::singleShot(0, dialog, &QDialog::reject);
        return dialog;
    });
    TMainFrm& m = create(rightsOf({1, 17}));
    m.show();
    m.RunCommand(QStringLiteral("TConnectionEditFrm"));
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_TRUE(m.isVisible());
    unregisterWindowOpener(QStringLiteral("TConnectionEditFrm"));
}

TEST_F(MainFrmTest, AboutWindowNeedsNoRight)
{
    TMainFrm& m = create(rightsOf({}));
    QString caption;
    // Queued before the command because the modal window holds RunCommand until it is closed. The
    // lambda reads the title and closes it, which lets the call return.
    QTimer::singleShot(0, [&caption] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            caption = w->windowTitle();
            w->close();
        }
    });
    m.RunCommand(QStringLiteral("About"));
    // The caption would still be empty if no modal window had been up when the timer fired.
    EXPECT_EQ(caption, QStringLiteral("R.A.V.O. Uygulama Bilgisi"));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(MainFrmTest, AWindowThatCannotReadItsTablesDoesNotOpen)
{
    // The return type has to be written out: the body only throws, so the deduced type would be
    // void and would not fit an opener.
    registerWindowOpener(QStringLiteral("TCariTanitFrm"), [](const core::MainCommand&) -> QWidget* {
        throw db::DbError(QStringLiteral("Table unknown"));
    });
    TMainFrm& m = create(rightsOf({3, 31}));
    // The exception has to be caught inside RunCommand: its text follows the prefix in a single
    // box, and the command id never enters the registry.
    m.RunCommand(QStringLiteral("CariTanitFrm"));
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("Hata :Table unknown")});
    EXPECT_FALSE(formtmp().isRegistered(QStringLiteral("CariTanitFrm")));
    unregisterWindowOpener(QStringLiteral("TCariTanitFrm"));
}
