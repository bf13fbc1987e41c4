/*
 * Builds the main window's menu, toolbar, context menu, shortcuts and navigation trees from the
 * command tables and leads them to RunCommand() by command id. That method first checks whether
 * the command has a window, then runs an action or opens the window through the rights gate.
 * buildMenu() has to run before the context menu and the navigation, because gateOpen() reads the
 * rights from the enabled state of the menu items in tagItems_. Closing asks about unsaved typing,
 * then about open modules, and then calls endSession(), which closed_ keeps from running again.
 */
#include "core/ui/MainUn.h"
#include "core/SettingsFolder.h"

#include "core/CpIni.h"
#include "core/DateRangeRules.h"
#include "core/DocumentSeries.h"
#include "core/MainCommands.h"
#include "core/MainFrmSetup.h"
#include "core/MsgBox.h"
#include "core/ProgramEnd.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/dmUn.h"
#include "core/ui/AboutUn.h"
#include "core/ui/CalculatorDialog.h"
#include "core/ui/Connection.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/SaNokAnaUn.h"
#include "core/ui/UnsavedTyping.h"
#include "core/ui/WindowGate.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "platform/ui/ListKeys.h"
#include "platform/ui/WindowKeys.h"
#include "platform/ui/WindowOwnership.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TMainFrm* MainFrm = nullptr;

namespace {

// Tree items keep their command id under this role. A group node has none, and the mouse and key
// code recognises groups by that.
constexpr int kCommandRole = Qt::UserRole;

// The client area: a plain background picture when the user wants one.
class Background : public QWidget
{
public:
    explicit Background(QWidget* parent) : QWidget(parent) {}
    // Read at each painting; false fills the area with the plain window colour.
    bool picture = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!picture) {
            p.fillRect(rect(), palette().window());
            return;
        }
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, QColor(0xdd, 0xe8, 0xf4));
        g.setColorAt(1, QColor(0x7f, 0xa7, 0xd0));
        p.fillRect(rect(), g);
        QFont f = font();
        f.setPointSize(48);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 150));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("R.A.V.O."));
    }
};

// Makes the key of a menu from the first count names of its path: A, B, C with count 2 gives
// "A>B".
QString joined(const QStringList& path, int count)
{
    return path.mid(0, count).join(QLatin1Char('>'));
}

// Rolls back unfinished work before detaching, as the transaction needs its attachment. Null
// pointers and closed connections are passed over.
void endConnection(db::Database* db, db::Transaction* tr)
{
    if (tr && tr->isActive())
        tr->rollback();
    if (db && db->isConnected())
        db->detach();
}

} // namespace

// Keeps pointers and references into dm, so dm has to outlive the window that uses them.
MainFrmDatabases MainFrmDatabases::of(core::Tdm& dm)
{
    MainFrmDatabases d;
    d.companyDb = &dm.KondDB;
    d.companyTr = &dm.KondTR;
    d.systemDb = &dm.RavoSysDB;
    d.systemTr = &dm.RavoSysTR;
    d.connectSystemDB = [&dm] { dm.ConnectSystemDB(); };
    d.disconnectAll = [&dm] { dm.DisconnectAll(); };
    return d;
}

// Returns only when the window is finished and deletes it, so a caller must not touch the pointer
// afterwards.
void showModal(QWidget* window)
{
    ownBy(window, ownerWindow());
    setUpWindowKeys(window);
    // A window that deletes itself on closing turns this pointer null, and the delete at the end
    // then does nothing.
    QPointer<QWidget> guard(window);
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
    } else {
        // A plain widget has no exec(), so a local event loop waits for its destruction. Without
        // delete-on-close, closing would only hide the window and the loop would never end.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        window->show();
        loop.exec();
    }
    delete guard.data();
}

TMainFrm::TMainFrm(MainFrmDatabases databases, QWidget* parent)
    : QMainWindow(parent), db_(std::move(databases))
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("R.A.V.O. Ravo"));
    resize(1180, 760);
    // Set before FormCreate(), so code called from there already finds the main window.
    MainFrm = this;
    setMainWindow(this);
    FormCreate();
    // Covers a program end that does not come through closeEvent(). It runs without a message box,
    // and does nothing if the session was already ended.
    core::addProgramEndStep(this, [this] { endSession(true); });
}

TMainFrm::~TMainFrm()
{
    // Another main window may have taken over the global pointer since; that one is left alone.
    if (MainFrm == this)
        MainFrm = nullptr;
}

// A database error in one of these steps is shown, and the window is still built to the end.
void TMainFrm::FormCreate()
{
    core::Session& s = core::session();
    buildStatusBar();
    TconHTMLHelp::instance().setHelpFile(core::programPath(QStringLiteral("ravo.chm")));
    buildMenu();
    buildToolBar();
    buildContextMenu();
    buildNavigation();

    try {
        core::loadCompanySettings(*db_.companyTr);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    core::TarihTmp() = core::readCustomDateIni(core::customDateIniPath(core::programFolder()));

    // Web-shop orders are announced only where the web shop is set up.
    if (QFile::exists(QStringLiteral("CFG/VCONFIG.CFG")) && db_.companyDb) {
        // The flag comes first because listenForWebOrders() returns at once without it. It also
        // stays set for CompanyChanged(), which registers for the events again.
        webOrders_ = true;
        connect(db_.companyDb, &db::Database::eventPosted, this,
                [this](const QString& name, int) { IBEvents1EventAlert(name); });
        listenForWebOrders();
    }

    setWindowTitle(QStringLiteral("R.A.V.O. Ravo <") + s.FirmName + QStringLiteral(">"));
    core::readCpIni(core::settingsFilesFolder(core::programFolder()));
    auto* background = new Background(this);
    background->setObjectName(QStringLiteral("Background"));
    background->picture = s.ShowBackground;
    background->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(background, &QWidget::customContextMenuRequested, this, [this, background](QPoint p) {
        // The menu was made by buildContextMenu() and is found by its object name. The click
        // position is relative to the background and has to be mapped to the screen.
        if (auto* menu = findChild<QMenu*>(QStringLiteral("PopupMenu1")))
            menu->popup(background->mapToGlobal(p));
    });
    setCentralWidget(background);

    try {
        // One try block covers the connection and both loads: if the connection fails, the sales
        // point and the series are skipped and a single error is shown.
        if (db_.connectSystemDB && db_.systemDb && !db_.systemDb->isConnected())
            db_.connectSystemDB();
        launcherDue_ = core::loadSalesPoint(*db_.companyTr, *db_.systemTr);
        // The series are loaded before the launcher, so documents opened from it get theirs.
        core::loadDefaultSeries(*db_.systemTr);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // The signal connected below reports only later changes, so the first fill is done by hand; it
    // also collapses the empty panel.
    refreshHiddenList();
    connect(&formtmp(), &ModuleRegistry::hiddenItemsChanged, this, &TMainFrm::refreshHiddenList);
}

void TMainFrm::buildStatusBar()
{
    const core::Session& s = core::session();
    auto add = [this](const QString& name, const QString& text, int stretch = 0) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(label, stretch);
    };
    add(QStringLiteral("DonemLabel"), QStringLiteral("Dönem"));
    // CompanyChanged() finds this label by its object name to show a new period.
    add(QStringLiteral("DonemValue"), s.CurrentPeriod);
    add(QStringLiteral("CapsLabel"), QStringLiteral(" CAPS "));
    add(QStringLiteral("NumLabel"), QStringLiteral(" NUM "));
    add(QStringLiteral("TarihLabel"), QStringLiteral("Tarih"));
    add(QStringLiteral("TarihValue"), s.WorkDate.toString(QStringLiteral("dd.MM.yyyy")));
    add(QStringLiteral("UserValue"), s.UserName, 1);
}

void TMainFrm::buildMenu()
{
    const core::Session& s = core::session();
    // Menus by their path, "A" for a top menu and "A>B" for one below it, so commands with the
    // same path share one menu.
    QHash<QString, QMenu*> menus;
    for (const core::TopMenu& top : core::topMenus()) {
        const bool enabled = core::menuItemEnabled(1, top.tag, s.UserName, s.RightsList);
        // A top entry with tag -5 is a command on the menu bar itself, not a menu. Its caption
        // picks the id: "RAVO Hakkında" gives About, anything else Exit. The rights result above
        // is not applied to it.
        if (top.tag == -5) {
            const QString id = top.caption == QStringLiteral("RAVO Hakkında")
                                   ? QStringLiteral("About")
                                   : QStringLiteral("Exit");
            QAction* a = menuBar()->addAction(top.caption);
            a->setProperty("Tag", top.tag);
            connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
            commandItems_.insert(id, a);
            continue;
        }
        QMenu* menu = menuBar()->addMenu(top.caption);
        menu->menuAction()->setProperty("Tag", top.tag);
        menu->menuAction()->setEnabled(enabled);
        // Rights are looked up here later: gateOpen() and navigationDoubleClick() ask whether the
        // item with a given number is enabled.
        tagItems_.insert(top.tag, menu->menuAction());
        menus.insert(top.caption, menu);
    }

    for (const core::MainCommand& c : core::mainCommands()) {
        // A command without a menu path, or under an unknown top menu, gets no menu item, but
        // RunCommand() can still run it by its id.
        if (c.path.isEmpty() || !menus.contains(c.path[0]))
            continue;
        QMenu* parentMenu = menus.value(c.path[0]);
        // Walks down the path and creates what is not there yet. For A, B, C, depth 2 finds or
        // makes "A>B" and depth 3 makes "A>B>C" inside it; the command goes into the last one. A
        // path of one name skips the loop and lands directly in the top menu.
        for (int depth = 2; depth <= c.path.size(); ++depth) {
            const QString key = joined(c.path, depth);
            if (!menus.contains(key)) {
                QMenu* sub = parentMenu->addMenu(c.path[depth - 1]);
                if (depth == 2) { // a second-level item: its rights number is the gate
                    // The number comes from the first command that names this sub-menu. Commands
                    // sharing a sub-menu should share the gate, since a number without an item in
                    // tagItems_ counts as closed.
                    sub->menuAction()->setProperty("Tag", c.gate);
                    sub->menuAction()->setEnabled(
                        core::menuItemEnabled(2, c.gate, s.UserName, s.RightsList));
                    tagItems_.insert(c.gate, sub->menuAction());
                }
                menus.insert(key, sub);
            }
            parentMenu = menus.value(key);
        }
        QAction* a = parentMenu->addAction(c.caption);
        const QString id = c.id;
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        commandItems_.insert(c.id, a);
        // A command directly in a top menu is itself the second-level item, so it carries the
        // rights number.
        if (c.path.size() == 1) {
            a->setProperty("Tag", c.gate);
            a->setEnabled(core::menuItemEnabled(2, c.gate, s.UserName, s.RightsList));
            tagItems_.insert(c.gate, a);
        }
    }
    // The items other windows read by name.
    const QList<QPair<int, QString>> named{
        {41, QStringLiteral("Tahsilat1")},        {43, QStringLiteral("Dekont1")},
        {34, QStringLiteral("Satlemleri1")},      {35, QStringLiteral("TaksitliSatlemleri1")},
        {32, QStringLiteral("CariHareketKart1")}, {23, QStringLiteral("StokHareketKart1")}};
    for (const auto& [tag, name] : named) {
        // A number that no menu item has gives null here and is passed over.
        if (QAction* a = tagItems_.value(tag))
            a->setObjectName(name);
    }
}

// Gate 0 is open to everyone; a number with no menu item counts as closed. Only that one item is
// looked at, so a locked top menu is not noticed here and the navigation tests its page's top
// right separately.
bool TMainFrm::gateOpen(const core::MainCommand& command) const
{
    if (command.gate == 0)
        return true;
    const QAction* gate = tagItems_.value(command.gate);
    return gate && gate->isEnabled();
}

void TMainFrm::buildToolBar()
{
    auto* bar = addToolBar(QStringLiteral("Araçlar"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A command id not listed here gets the enum's value 0, which is still a standard icon.
    const QHash<QString, QStyle::StandardPixmap> icons{
        {QStringLiteral("HSatFrm"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("GDvzKurGirFrm"), QStyle::SP_BrowserReload},
        {QStringLiteral("Calculator"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Help"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("About"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("KullaniciFrm"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("THakFrm"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("TConnectionEditFrm"), QStyle::SP_DriveNetIcon},
    };
    for (const core::ToolbarEntry& entry : core::toolbarEntries()) {
        const core::MainCommand* c = core::findCommand(entry.commandId);
        QAction* a =
            bar->addAction(style()->standardIcon(icons.value(entry.commandId)), entry.caption);
        Q_UNUSED(c) // the button stays clickable: the command itself says why it does not open
        const QString id = entry.commandId;
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        toolbarItems_ << a;
    }
}

QAction* TMainFrm::toolbarAction(const QString& caption) const
{
    // The caption has to match exactly; without a match the result is nullptr.
    for (QAction* a : toolbarItems_) {
        if (a->text() == caption)
            return a;
    }
    return nullptr;
}

void TMainFrm::buildContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    for (const QString& id : core::contextCommandIds()) {
        const core::MainCommand* c = core::findCommand(id);
        // The command is used without a test, so every id in contextCommandIds() has to exist in
        // the command table.
        QAction* a = menu->addAction(c->caption);
        a->setShortcut(c->shortcut);
        // If the action's key also applied to the whole window, Qt would find it ambiguous with
        // the QShortcut below and trigger neither.
        a->setShortcutContext(Qt::WidgetShortcut); // the window's shortcut below runs it
        a->setEnabled(gateOpen(*c));
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        contextItems_.insert(id, a);
        // The key works even when the item is greyed, so it can say why nothing opens.
        auto* shortcut = new QShortcut(c->shortcut, this);
        shortcut->setObjectName(QStringLiteral("Shortcut_") + id);
        connect(shortcut, &QShortcut::activated, this, [this, id] { RunCommand(id); });
    }
}

void TMainFrm::buildNavigation()
{
    const core::Session& s = core::session();
    auto* dock = new QDockWidget(QStringLiteral("Gezinti"), this);
    dock->setObjectName(QStringLiteral("NavigationDock"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* holder = new QWidget(dock);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);
    navigation_ = new QToolBox(holder);
    navigation_->setObjectName(QStringLiteral("NavPane"));

    const QList<core::NavPage>& pages = core::navigationPages();
    for (int p = 0; p < pages.size(); ++p) {
        const core::NavPage& page = pages[p];
        // Top tag 0 means the page depends on no top menu. On a locked page every command is
        // greyed, even one whose own gate is open.
        const bool pageOpen =
            page.topTag == 0 || core::menuItemEnabled(1, page.topTag, s.UserName, s.RightsList);
        auto* tree = new QTreeWidget(navigation_);
        tree->setObjectName(QStringLiteral("NavTree%1").arg(p));
        tree->setHeaderHidden(true);
        tree->setExpandsOnDoubleClick(true);
        // Calls itself for the children of a group, which is why it is a std::function captured by
        // reference. A null parent puts the item at the top level of the tree.
        std::function<void(QTreeWidgetItem*, const QList<core::NavNode>&)> add =
            [&](QTreeWidgetItem* parent, const QList<core::NavNode>& nodes) {
                for (const core::NavNode& node : nodes) {
                    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
                    item->setText(0, node.caption);
                    if (node.commandId.isEmpty()) {
                        item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
                        add(item, node.children);
                        continue;
                    }
                    item->setData(0, kCommandRole, node.commandId);
                    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
                    const core::MainCommand* c = core::findCommand(node.commandId);
                    if (!pageOpen || !c || !gateOpen(*c)) // greyed; a double-click says why
                        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
                }
            };
        add(nullptr, page.nodes);
        tree->expandAll();
        // A disabled item sends no double-click signal, so greyed commands could not explain
        // themselves. The filter sits on the viewport because mouse events arrive there, while
        // keys arrive at the tree itself.
        tree->viewport()->installEventFilter(this);
        tree->installEventFilter(this); // Enter opens the command as a double-click does
        navigation_->addItem(tree, page.caption);
    }
    navigation_->setCurrentIndex(core::kFirstNavigationPage);
    layout->addWidget(navigation_, 1);
    // Creates JvXPBar1, so it has to run before the panel is added to the layout.
    buildHiddenPanel();
    layout->addWidget(JvXPBar1);
    dock->setWidget(holder);
    dock->setMinimumWidth(270);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
}

// Gives nullptr before the navigation is built and for a page number outside the range.
QTreeWidget* TMainFrm::navigationTree(int page) const
{
    return navigation_ ? qobject_cast<QTreeWidget*>(navigation_->widget(page)) : nullptr;
}

QTreeWidgetItem* TMainFrm::navigationItem(int page, const QString& caption) const
{
    QTreeWidget* tree = navigationTree(page);
    if (!tree)
        return nullptr;
    // Searches all levels for the exact caption; when several items carry it, the first one found
    // is returned.
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void TMainFrm::navigationDoubleClick(int page, QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString id = item->data(0, kCommandRole).toString();
    if (id.isEmpty())
        return; // a group node
    // value() returns a copy, which the const reference keeps alive to the end of the method; a
    // page outside the list gives a default page.
    const core::NavPage& nav = core::navigationPages().value(page);
    const core::MainCommand* c = core::findCommand(id);
    // Tested before the page's right, in the same order as in RunCommand(); otherwise the rights
    // message would come first for a window that does not exist.
    if (c && windowMissing(*c)) {
        core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    if (nav.topTag != 0) {
        // The page's top menu is checked here because RunCommand() looks only at the command's own
        // gate.
        const QAction* top = tagItems_.value(nav.topTag);
        if (!top || !top->isEnabled()) {
            core::ShowMsgBox(core::rightsMessage(), core::rightsCaption());
            return;
        }
    }
    RunCommand(id);
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && navigation_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier, which is masked out and so
        // accepted. Ctrl+Enter or Shift+Enter leaves a bit set and goes on to the tree.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            for (int p = 0; p < navigation_->count(); ++p) {
                QTreeWidget* tree = navigationTree(p);
                QTreeWidgetItem* item = tree && watched == tree ? tree->currentItem() : nullptr;
                // A group node keeps its own Enter (open or close the group).
                if (item && !item->data(0, kCommandRole).toString().isEmpty()) {
                    navigationDoubleClick(p, item);
                    return true;
                }
            }
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && navigation_) {
        for (int p = 0; p < navigation_->count(); ++p) {
            QTreeWidget* tree = navigationTree(p);
            if (tree && watched == tree->viewport()) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // The position is relative to the viewport, as itemAt() expects. Empty space gives
                // null, and like a group node it is left to the tree, which opens or closes groups
                // itself.
                QTreeWidgetItem* item = tree->itemAt(mouse->position().toPoint());
                if (item && !item->data(0, kCommandRole).toString().isEmpty()) {
                    navigationDoubleClick(p, item);
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainFrm::buildHiddenPanel()
{
    JvXPBar1 = new QWidget(this);
    JvXPBar1->setObjectName(QStringLiteral("JvXPBar1"));
    auto* layout = new QVBoxLayout(JvXPBar1);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QToolButton(JvXPBar1);
    header->setObjectName(QStringLiteral("JvXPBar1Header"));
    header->setText(QStringLiteral("Pencere Yönetim Paneli"));
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setCheckable(true);
    header->setAutoRaise(true);
    JvListView1 = new QListWidget(JvXPBar1);
    JvListView1->setObjectName(QStringLiteral("JvListView1"));
    JvListView1->setMaximumHeight(150);
    connect(header, &QToolButton::toggled, this, [this, header](bool expanded) {
        JvListView1->setVisible(expanded);
        header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    });
    // The row number in the list is used directly as the index into the hidden windows, so
    // refreshHiddenList() has to add them in the order of hiddenItems().
    connect(JvListView1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { formtmp().restore(JvListView1->row(item)); });
    // The main window gets no window key setup of its own (it holds no boxes): its list of
    // hidden windows brings one back on Enter or Space as on a double-click.
    openRowsOnEnter(JvListView1);
    layout->addWidget(header);
    layout->addWidget(JvListView1);
}

void TMainFrm::refreshHiddenList()
{
    if (!JvListView1)
        return;
    JvListView1->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_TitleBarNormalButton);
    for (const ModuleRegistry::HiddenItem& item : formtmp().hiddenItems())
        JvListView1->addItem(new QListWidgetItem(icon, item.caption));
    // Collapsed while nothing is hidden.
    auto* header = JvXPBar1->findChild<QToolButton*>(QStringLiteral("JvXPBar1Header"));
    // setChecked() sends toggled only when the state changes. On the first fill with nothing
    // hidden the header is already unchecked, so the list and the arrow are set explicitly below.
    header->setChecked(JvListView1->count() > 0);
    JvListView1->setVisible(JvListView1->count() > 0);
    header->setArrowType(JvListView1->count() > 0 ? Qt::DownArrow : Qt::RightArrow);
}

void TMainFrm::RunCommand(const QString& commandId)
{
    const core::MainCommand* c = core::findCommand(commandId);
    // A window of a later version is said to be missing whatever the user's rights: telling
    // him he may not use it would send him to the administrator for nothing.
    if (!c || windowMissing(*c)) {
        core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    if (c->kind == core::CommandKind::Action) {
        // Actions pass the rights gate here; windows pass it in runWindow() as they are opened.
        if (core::passGate(c->id))
            runAction(*c);
        return;
    }
    runWindow(*c);
}

// An action needs no window and is never missing. A module counts as present when it is
// registered; one that is not, like any other kind, needs an opener for its window class.
bool TMainFrm::windowMissing(const core::MainCommand& command) const
{
    if (command.kind == core::CommandKind::Action)
        return false;
    if (command.kind == core::CommandKind::Module && formtmp().isRegistered(command.id))
        return false;
    return !hasWindowOpener(command.windowClass);
}

void TMainFrm::runWindow(const core::MainCommand& command)
{
    if (command.kind == core::CommandKind::Module) {
        core::openModuleThroughGate(command.id, command);
        return;
    }
    // Cleared before opening, so the test after the window closes sees only a change made this
    // time.
    if (command.id == QStringLiteral("TConnectionEditFrm"))
        ConnectionChanged = false;
    // Null means that no window was opened, and then nothing is shown.
    if (QWidget* w = core::openThroughGate(command.id, command)) {
        // A modal window of the menu asks before its typing goes, as the module windows do.
        core::askBeforeLeavingTyping(w);
        showModal(w);
    }
    // showModal() has deleted the window by now, so only the command and the flag are used from
    // here on.
    if (command.id == QStringLiteral("TConnectionEditFrm") && ConnectionChanged) {
        core::ShowMsgBox(QStringLiteral("BAĞLANTI AYARLARINIZIN GEÇERLİ OLABİLMESİ İÇİN\r      "
                                        "PROGRAMI YENİDEN BAŞLATMANIZ GEREKLİ    "),
                         QStringLiteral("Dikkat"));
        // Goes through closeEvent(), so unsaved typing and open modules are still asked about and
        // the user can stay in the program.
        close();
    }
}

void TMainFrm::runAction(const core::MainCommand& command)
{
    if (command.id == QStringLiteral("About"))
        showModal(new TAboutFrm(this));
    else if (command.id == QStringLiteral("Exit"))
        close();
    else if (command.id == QStringLiteral("Calculator"))
        showModal(new CalculatorDialog(this));
    else if (command.id == QStringLiteral("Help"))
        TconHTMLHelp::instance().helpJump(QStringLiteral("Ravo"));
    else if (command.id == QStringLiteral("Launcher"))
        ShowSalesPointLauncher();
}

void TMainFrm::ShowSalesPointLauncher()
{
    // The launcher runs commands through RunCommand(), so the same checks apply as from the menu.
    // The second callback returns what close() returns: false when closing was refused.
    auto* launcher = new TSaNokAnaFrm([this](const QString& id) { RunCommand(id); },
                                      [this] { return close(); }, this);
    // Modal to the main window only, so the module windows it opens can be worked in.
    launcher->setWindowModality(Qt::WindowModal);
    showModal(launcher);
}

void TMainFrm::listenForWebOrders()
{
    // Returns silently without a web shop or a connected company database, so it can be called
    // after each change of company.
    if (!webOrders_ || !db_.companyDb || !db_.companyDb->isConnected())
        return;
    try {
        // IBEvents1EventAlert() compares with these same names; an event added here needs its text
        // there, or it is ignored.
        db_.companyDb->listenForEvents(
            {QStringLiteral("CARI_SIPARIS"), QStringLiteral("X_SIPARIS")});
    } catch (const db::DbError& e) {
        core::showError(e);
    }
}

// To be called once the session holds the new company and its database is connected, since
// listenForWebOrders() does nothing on a closed one.
void TMainFrm::CompanyChanged()
{
    const core::Session& s = core::session();
    if (auto* period = findChild<QLabel*>(QStringLiteral("DonemValue")))
        period->setText(s.CurrentPeriod);
    setWindowTitle(QStringLiteral("R.A.V.O. Ravo <") + s.FirmName + QStringLiteral(">"));
    // The company database was attached anew: its event registration went with the old one.
    listenForWebOrders();
}

void TMainFrm::IBEvents1EventAlert(const QString& eventName)
{
    QString text;
    if (eventName == QStringLiteral("X_SIPARIS"))
        text = QStringLiteral("RAVOnet YENİ ÜYE SİPARİŞİ VAR, LÜTFEN KONTROL EDİNİZ");
    else if (eventName == QStringLiteral("CARI_SIPARIS"))
        text = QStringLiteral("RAVOnet BAYİ SİPARİŞİ VAR, LÜTFEN KONTROL EDİNİZ");
    else
        return;
    QApplication::beep();
    core::ShowMsgBox(text, QStringLiteral("DİKKAT"));
}

void TMainFrm::closeEvent(QCloseEvent* event)
{
    // The session has already been ended, so a further close event passes without questions.
    if (closed_) {
        event->accept();
        return;
    }
    // Each window holding typing asks first; the program's own question comes after.
    QList<QWidget*> typed;
    for (const ModuleRegistry::Row& row : formtmp().rows()) {
        // The registry holds guarded pointers, so a window already gone shows up as null and is
        // passed over.
        if (!row.window || !core::holdsUnsavedTyping(row.window))
            continue;
        // A hidden window comes back from the list, so the clerk sees what he is asked about.
        for (int i = 0; i < formtmp().hiddenItems().size(); ++i)
            if (formtmp().hiddenItems()[i].key == row.FORMADI)
                formtmp().restore(i);
        typed << row.window.data();
    }
    if (!core::mayEndWithTyping(typed)) {
        event->ignore();
        return;
    }
    // Asked in addition to the question about typing, whenever a module is still registered. Any
    // answer but Yes keeps the program running, with the session untouched.
    if (formtmp().count() > 0 &&
        core::ShowMsgBox(QStringLiteral("AÇIK MODÜLLER GÖRÜNÜYOR, YİNEDE KAPATMAK İSTİYORMUSUNUZ"),
                         QStringLiteral("DİKKAT"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes) {
        event->ignore();
        return;
    }
    endSession(false);
    event->accept();
    // Ends the event loop even if some other window is still open.
    QCoreApplication::quit();
}

void TMainFrm::endSession(bool quietly)
{
    if (closed_)
        return;
    core::EvrSeri().close();
    try {
        // The system database may have been disconnected in the meantime; ending the session row
        // needs it again.
        if (db_.systemDb && !db_.systemDb->isConnected() && db_.connectSystemDB)
            db_.connectSystemDB();
        if (db_.systemTr)
            core::endSessionRow(*db_.systemTr);
    } catch (const db::DbError& e) {
        // After a lost connection the row is tried once more on a new one, and success there needs
        // no message. The retry stands left of the quiet test, so it is made in a quiet end as
        // well; only the box is left out.
        if (!(e.isConnectionLost() && endSessionOnNewConnection()) && !quietly)
            // The program closes all the same; the session row is left for the
            // administrator.
            core::ShowMsgBox(QStringLiteral("OTURUM KAYDI SİLİNEMEDİ, SİSTEM VERİTABANINA "
                                            "ULAŞILAMIYOR :\r") +
                                 e.message(),
                             QStringLiteral("DİKKAT"));
    }
    // Open module windows go without their own close steps, while the databases are there.
    QList<QPointer<QWidget>> modules;
    // Copied out before the registry is cleared, as guarded pointers: if discarding one window
    // also destroys another, that entry turns null instead of dangling.
    for (const ModuleRegistry::Row& row : formtmp().rows())
        modules << row.window;
    formtmp().clear();
    for (const QPointer<QWidget>& w : modules)
        core::discardWindow(w.data());
    // Without a common disconnect function the two connections are ended one by one, rolling back
    // what is still active.
    if (db_.disconnectAll) {
        db_.disconnectAll();
    } else {
        endConnection(db_.systemDb, db_.systemTr);
        endConnection(db_.companyDb, db_.companyTr);
    }
    // From here on closeEvent() accepts without asking and endSession() returns at once.
    closed_ = true;
}

// Drops the old transaction, attaches the system database again and repeats the ending of the
// session row. False means the retry failed too, and the caller then reports the first error.
bool TMainFrm::endSessionOnNewConnection()
{
    if (!db_.systemDb || !db_.systemTr)
        return false;
    try {
        try {
            // Has its own try block because a rollback on a lost connection may fail, and that
            // must not stop the reattaching.
            db_.systemTr->rollback();
        } catch (const db::DbError&) {
            // Went with the lost attachment.
        }
        db_.systemDb->reattach();
        core::endSessionRow(*db_.systemTr);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}
