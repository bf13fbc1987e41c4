/*
 * Checks a list of command ids against the user's rights and gathers what is missing into one
 * refusal, which requireRights throws as an error.
 */
#include "core/PostingRights.h"

#include "core/MainCommands.h"

namespace core {

std::optional<Refusal> missingRightsRefusal(const QStringList& commandIds)
{
    QStringList missing;
    for (const QString& id : commandIds) {
        if (!commandRightRefusal(id))
            continue;
        // An id that findCommand does not know is named by the id itself.
        const MainCommand* command = findCommand(id);
        const QString name = command ? command->caption : id;
        // Commands sharing a caption are named once.
        if (!missing.contains(name))
            missing << name;
    }
    if (missing.isEmpty())
        return std::nullopt;
    return Refusal{rightsMessage() + QStringLiteral("\rYETKİNİZ OLMAYAN : ") +
                       missing.join(QStringLiteral(", ")),
                   rightsCaption()};
}

void requireRight(const QString& commandId)
{
    requireRights({commandId});
}

void requireRights(const QStringList& commandIds)
{
    if (std::optional<Refusal> refused = missingRightsRefusal(commandIds))
        throw MissingRightError(std::move(*refused));
}

} // namespace core
