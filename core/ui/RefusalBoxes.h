#pragma once
// The checks a window makes before it takes a value or writes, each telling its refusal in a
// message box at once: the user's edit and delete restrictions (core/EditGuard) and an amount
// that does not fit the exact number type (core/AmountOverflow). Logic uses the refusals those
// return and hands them to its window.
#include "core/EditGuard.h"

#include <QString>

#include <functional>

namespace core {

// Saving a record: true for a new one; a stored one is refused, with the message, to an
// edit-restricted user.
bool allowSaveRecord(bool storedRecord, const Restrictions& r = Restrictions::ofSession());

// Saving the row of a grid that writes one click or one cell at a time, as the clerk left it.
// A clerk who may not change a stored row (allowSaveRecord), or who lacks the right of what
// `write` writes (core::MissingRightError), is told so and `showStored` puts the stored values
// back: no later try could write them. A write refused or failed otherwise
// (another clerk changed or deleted the row since the grid read it, a database error, a check
// of the row's own that `write` told and returned false for) is told in the program's one
// error box and writes nothing, and the grid keeps what the clerk clicked or typed: the clerk
// sees it and tries again or reads the rows again. True when the row was written.
bool saveGridRow(bool storedRow, const std::function<void()>& showStored,
                 const std::function<bool()>& write);

// Deleting a record: false without a stored record (no message: there is nothing to delete);
// a stored one is refused, with the message, to a delete-restricted user.
bool allowDeleteRecord(bool storedRecord, const Restrictions& r = Restrictions::ofSession());

// Saving the document the guard watches (EditGuard::saveRefusal), the refusal shown.
bool allowSave(const EditGuard& guard, bool hasKey,
               const Restrictions& r = Restrictions::ofSession());

// Runs change; an amount that does not fit undoes it and is refused, with the message
// (amountOverflowRefusal). True when the value was taken.
bool refuseAmountOverflow(const QString& fieldLabel, const std::function<void()>& change,
                          const std::function<void()>& undo);

} // namespace core
