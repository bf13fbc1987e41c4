#pragma once
// The one door to a window of a main-menu command and to what it writes. Whatever opens such a
// window, or writes what its command covers, passes here first with the id of the command whose
// right it needs: the main window's commands, a picker's Insert, a list's open and delete, a
// report's double-click, the statement's new-document items. The window is made by the opener
// its folder registered (core/ui/ModuleOpeners), which nothing but this door calls.
// `Layout.EveryOpenerPassesTheGate` fails on a window of a command made, or a registered hook
// run, anywhere that does not pass it.
#include "core/Refusal.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace core {
struct MainCommand;

// Whether the session's user may use the command (core::commandRightRefusal); when not, the
// refusal is told (ownWords, where the opener has words of its own, else the rights message
// under "GÜVENLİK UYARISI") and false returned.
bool passGate(const QString& commandId, const std::optional<Refusal>& ownWords = std::nullopt);

// The window of command.windowClass made by its registered opener, not shown yet, after the
// right of the command `right`: a class without an opener is said to be missing (whatever the
// rights), a missing right is refused, a window that cannot read its tables tells the error;
// each returns nullptr. The command's help context goes to the window.
QWidget* openThroughGate(const QString& right, const MainCommand& command,
                         const std::optional<Refusal>& ownWords = std::nullopt);

// A module window of the registry (its key and title are the command's) shown after the gate
// as openThroughGate: the open one is shown again, else it is made and registered.
QWidget* openModuleThroughGate(const QString& right, const MainCommand& command,
                               const std::optional<Refusal>& ownWords = std::nullopt);

// A module window opened anew with preset data (the account, the document) after the gate: an
// open one is replaced only when the user agrees (moduleName names it in the question). preset
// is handed the new window before it is shown.
QWidget* reopenThroughGate(const QString& right, const MainCommand& command,
                           const QString& moduleName,
                           const std::optional<Refusal>& ownWords = std::nullopt,
                           const std::function<void(QWidget*)>& preset = {});

} // namespace core
