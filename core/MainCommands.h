#pragma once
// The main window's commands as data: one table from which the menu, the toolbar, the
// navigation pane, the context menu and the sales-point launcher are built, and the one
// rule that says which of them the user's rights enable.
#include "core/Refusal.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace core {

enum class CommandKind {
    Module, // a module window, opened once per key (the module window registry)
    Modal,  // a window shown modally, freed on close
    Action, // work of the main window itself (about, exit, calculator, help, launcher)
};

struct MainCommand
{
    QString id;       // unique; the window key for module commands
    QStringList path; // captions of the menu items above this one; empty outside the menu
    QString caption;  // the menu (or context-menu) caption
    CommandKind kind = CommandKind::Module;
    QString windowClass; // the window the command opens, "TIrsFatFrm"
    QString title;       // registry title of a module window
    int gate = 0;        // rights number of the second-level item that gates it; 0 = no gate
    int helpContext = 0;
    QString docKind;  // the document kind handed to the window, when it takes one
    int variant = -1; // OrderType or PaymentMode for the windows that take one
    // The currency a receipt opened from an account's statement starts with; 0 for none.
    int presetCurrency = 0;
    QKeySequence shortcut;
};

// The rights list of a session: object numbers, -1 in an empty slot.
using RightsSlots = std::array<int, 99>;

// Enabled state of a main-menu item. Level 1 (top) items are enabled when their number is
// among the rights or is -5; level 2 items when their number is among the rights; deeper items
// are never changed. The user "ADMIN" has every item enabled.
bool menuItemEnabled(int level, int tag, const QString& userName, const RightsSlots& rights);

// The same for the running session's user and rights, by the item's number alone (one digit:
// a top-level item, two digits: its child); other windows test a menu right with it.
bool menuItemEnabledForSession(int tag);

// Whether the command may run: its gate item is enabled (or it has no gate).
bool commandAllowed(const MainCommand& command, const QString& userName, const RightsSlots& rights);

// The one rights test of the program: whether the session's user may use what the command with
// that id covers, from the main window or from any window that opens its window or writes what it
// writes. nullopt when so; otherwise the rights message under its caption. An id no command
// carries is refused: a right nobody can grant never opens.
std::optional<Refusal> commandRightRefusal(const QString& commandId);
// The same by the number of a main-menu item (menuItemEnabledForSession).
std::optional<Refusal> menuRightRefusal(int tag);

// Every command of the main window, in menu order, followed by those outside the menu.
const QList<MainCommand>& mainCommands();
// The command with that id; nullptr when there is none.
const MainCommand* findCommand(const QString& id);

// Top-level menu items with their rights numbers, in menu order.
struct TopMenu
{
    QString caption;
    int tag;
};
const QList<TopMenu>& topMenus();

// The rights message of a command whose gate item is disabled.
QString rightsMessage();
QString rightsCaption();

struct ToolbarEntry
{
    QString caption;
    QString commandId;
};
const QList<ToolbarEntry>& toolbarEntries();

// Context menu of the main window: the command's caption and shortcut are those of the entry.
const QStringList& contextCommandIds();

// Navigation pane: a node is a group when commandId is empty.
struct NavNode
{
    QString caption;
    QString commandId;
    QList<NavNode> children;
};
struct NavPage
{
    QString caption;
    int topTag; // the top-level menu item the page tests first; 0 = none
    QList<NavNode> nodes;
};
const QList<NavPage>& navigationPages();
constexpr int kFirstNavigationPage = 2; // "Satınalma ve Satış Yönetimi"

// Sales-point launcher: rows of (button caption, command id).
struct LauncherButton
{
    QString caption;
    QString commandId;
};
const QList<QList<LauncherButton>>& launcherRows();

} // namespace core
