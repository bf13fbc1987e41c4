/*
 * Turns refusals worked out elsewhere into a yes or no for the window. The checks pass through
 * allowed(), which shows the box as a side effect, so asking twice tells the user twice.
 */
#include "core/ui/RefusalBoxes.h"

#include "core/AmountOverflow.h"
#include "core/Refusal.h"
#include "core/StandardMessages.h"

namespace core {

namespace {

bool allowed(const std::optional<Refusal>& refusal)
{
    if (!refusal)
        return true;
    showRefusal(*refusal);
    return false;
}

} // namespace

bool allowSaveRecord(bool storedRecord, const Restrictions& r)
{
    return allowed(saveRecordRefusal(storedRecord, r));
}

bool saveGridRow(bool storedRow, const std::function<void()>& showStored,
                 const std::function<bool()>& write)
{
    if (!allowSaveRecord(storedRow)) {
        showStored();
        return false;
    }
    // Notes the missing right and rethrows, so runSave still handles the error. The stored values
    // come back only after runSave returns, and other failures leave the typed values alone.
    bool mayNot = false;
    const bool saved = runSave(
        [&] {
            try {
                return write();
            } catch (const MissingRightError&) {
                mayNot = true;
                throw;
            }
        },
        DoneMessage::Skip);
    if (mayNot)
        showStored();
    return saved;
}

bool allowDeleteRecord(bool storedRecord, const Restrictions& r)
{
    // Without a stored record the && stops early, so no box can appear.
    return storedRecord && allowed(deleteRecordRefusal(r));
}

bool allowSave(const EditGuard& guard, bool hasKey, const Restrictions& r)
{
    return allowed(guard.saveRefusal(hasKey, r));
}

bool refuseAmountOverflow(const QString& fieldLabel, const std::function<void()>& change,
                          const std::function<void()>& undo)
{
    return allowed(amountOverflowRefusal(fieldLabel, change, undo));
}

} // namespace core
