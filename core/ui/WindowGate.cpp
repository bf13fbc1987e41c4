#include "core/ui/WindowGate.h"

#include "core/MainCommands.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "db/DbError.h"

#include <QWidget>

namespace core {

namespace {

// A window of a later version is said to be missing whatever the user's rights: telling him he
// may not use it would send him to the administrator for nothing.
bool sayIfMissing(const MainCommand& command)
{
    if (hasWindowOpener(command.windowClass))
        return false;
    ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
    return true;
}

QWidget* create(const MainCommand& command)
{
    const WindowOpener opener = windowOpener(command.windowClass);
    QWidget* w = nullptr;
    try {
        w = opener(command);
    } catch (const db::DbError& e) {
        // A window that cannot read its tables does not open; the program goes on.
        showError(e);
        return nullptr;
    }
    if (w && command.helpContext != 0 && !w->property(kHelpContextProperty).isValid())
        setHelpContext(w, command.helpContext);
    return w;
}

} // namespace

bool passGate(const QString& commandId, const std::optional<Refusal>& ownWords)
{
    const std::optional<Refusal> refused = commandRightRefusal(commandId);
    if (!refused)
        return true;
    showRefusal(ownWords ? *ownWords : *refused);
    return false;
}

QWidget* openThroughGate(const QString& right, const MainCommand& command,
                         const std::optional<Refusal>& ownWords)
{
    if (sayIfMissing(command) || !passGate(right, ownWords))
        return nullptr;
    return create(command);
}

QWidget* openModuleThroughGate(const QString& right, const MainCommand& command,
                               const std::optional<Refusal>& ownWords)
{
    // An open window is shown again even when its class has gone from the openers.
    if (!formtmp().isRegistered(command.id) && sayIfMissing(command))
        return nullptr;
    if (!passGate(right, ownWords))
        return nullptr;
    return formtmp().openOrShow(command.id, command.title, [&command] { return create(command); });
}

QWidget* reopenThroughGate(const QString& right, const MainCommand& command,
                           const QString& moduleName, const std::optional<Refusal>& ownWords,
                           const std::function<void(QWidget*)>& preset)
{
    if (sayIfMissing(command) || !passGate(right, ownWords))
        return nullptr;
    return formtmp().reopen(command.id, command.title, moduleName, [&]() -> QWidget* {
        QWidget* w = create(command);
        if (w && preset)
            preset(w);
        return w;
    });
}

} // namespace core
