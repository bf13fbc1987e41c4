#pragma once
// The main window: the company, period and user in its title and status bar; the menu,
// toolbar, navigation pane and context menu built from the command table with the user's
// rights; the module windows it opens through the window openers and the registry; the
// hidden-window panel; the web-shop order notices; and the end of the session on close.
#include <QHash>
#include <QMainWindow>
#include <functional>

namespace db {
class Database;
}
class QListWidget;
class QToolBox;
class QTreeWidget;
class QTreeWidgetItem;
namespace core {
class Tdm;
}
namespace db {
class Transaction;
}
namespace core {
struct MainCommand;
}

// The two databases the main window works on.
struct MainFrmDatabases
{
    db::Database* companyDb = nullptr;
    db::Transaction* companyTr = nullptr;
    db::Database* systemDb = nullptr;
    db::Transaction* systemTr = nullptr;
    std::function<void()> connectSystemDB; // throws DbError
    std::function<void()> disconnectAll;   // the system database first, then the company's

    static MainFrmDatabases of(core::Tdm& dm);
};

class TMainFrm : public QMainWindow
{
    Q_OBJECT
public:
    // Runs the creation steps: company settings, date defaults, web-shop events, stock-list
    // width, the point of sale and the default series.
    explicit TMainFrm(MainFrmDatabases databases, QWidget* parent = nullptr);
    ~TMainFrm() override;

    // Runs a command of the table by its id: the rights test of its gate item, then its window.
    void RunCommand(const QString& commandId);

    // The user works at a point of sale of the company: the launcher is shown once the
    // window is up.
    bool launcherDue() const { return launcherDue_; }
    void ShowSalesPointLauncher();

    // The main-menu item of a top-level or second-level rights number (Tahsilat1 and the
    // like): other windows read its enabled state.
    QAction* menuItem(int tag) const { return tagItems_.value(tag); }
    QAction* commandAction(const QString& commandId) const
    {
        return commandItems_.value(commandId);
    }
    QAction* toolbarAction(const QString& caption) const;
    QAction* contextAction(const QString& commandId) const
    {
        return contextItems_.value(commandId);
    }
    QTreeWidget* navigationTree(int page) const;
    QTreeWidgetItem* navigationItem(int page, const QString& caption) const;
    // Double-click on a navigation-pane node.
    void navigationDoubleClick(int page, QTreeWidgetItem* item);

    QWidget* JvXPBar1 = nullptr;        // "Pencere Yönetim Paneli"
    QListWidget* JvListView1 = nullptr; // the hidden module windows

    // A web-shop order event.
    void IBEvents1EventAlert(const QString& eventName);

    // After the company/period switch: the period in the status bar, the company in the
    // title, and the web-shop order events of the newly connected company database.
    void CompanyChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The closing work after the question: the session row, the module windows, the
    // connections. Quietly: nothing is shown (the program is ending from outside).
    void endSession(bool quietly);
    // The session row through a new attachment when the old one is lost; false when the
    // system database cannot be reached.
    bool endSessionOnNewConnection();

    void FormCreate();
    void buildMenu();
    void buildToolBar();
    void buildContextMenu();
    void buildNavigation();
    void buildHiddenPanel();
    void buildStatusBar();
    void refreshHiddenList();
    bool gateOpen(const core::MainCommand& command) const;
    // A window command whose window is not in this version (no opener, none open).
    bool windowMissing(const core::MainCommand& command) const;
    void runAction(const core::MainCommand& command);
    void runWindow(const core::MainCommand& command);
    void listenForWebOrders();

    MainFrmDatabases db_;
    QHash<int, QAction*> tagItems_;
    QHash<QString, QAction*> commandItems_;
    QHash<QString, QAction*> contextItems_;
    QList<QAction*> toolbarItems_;
    QToolBox* navigation_ = nullptr;
    bool launcherDue_ = false;
    bool closed_ = false;
    bool webOrders_ = false; // the web shop is set up: its order events are listened for
};

// Shows a window modally and frees it when it closes.
void showModal(QWidget* window);

// The main window of the running program (null while there is none).
extern TMainFrm* MainFrm;
