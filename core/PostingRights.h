#pragma once
// The right of what a posting writes, asked by the posting itself for the session's user,
// whichever window calls it: the window's gate asks the right of the window a road starts
// from, a write needs the right of what it writes. The rights are those of the main window's
// commands (core/MainCommands), named by command id.
#include "core/Refusal.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace core {

// nullopt when the session's user has the right of each command; otherwise the rights message
// naming every missing one by its menu caption, under the rights caption. An import or a grid
// that writes several kinds of record asks them together, so the clerk learns at once all it
// lacks.
std::optional<Refusal> missingRightsRefusal(const QStringList& commandIds);
// Called at the top of a posting's unit of work: throws core::MissingRightError (a
// core::RefusalError of missingRightsRefusal) when the session's user lacks a right, before
// anything is written.
void requireRight(const QString& commandId);
void requireRights(const QStringList& commandIds);

} // namespace core
