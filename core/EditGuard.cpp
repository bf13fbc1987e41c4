/*
 * Decides from the user's two restriction flags whether a save or delete may go on. The record
 * functions return a refusal or nothing; the variants with a Told append it there and return a
 * bool. EditGuard adds its armed state and leaves the decision to saveRecordRefusal.
 */
#include "core/EditGuard.h"

#include "core/Session.h"

namespace core {

Restrictions Restrictions::ofSession()
{
    // Filled by position, and both fields have the same type, so the order must follow the struct.
    return Restrictions{session().DeleteRestricted, session().EditRestricted};
}

QString restrictionMessage()
{
    return QStringLiteral("YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ");
}

QString restrictionCaption()
{
    return QStringLiteral("Yetki");
}

std::optional<Refusal> saveRecordRefusal(bool storedRecord, const Restrictions& r)
{
    if (storedRecord && r.EditRestricted == 1)
        return Refusal{restrictionMessage(), restrictionCaption()};
    return std::nullopt;
}

std::optional<Refusal> deleteRecordRefusal(const Restrictions& r)
{
    if (r.DeleteRestricted == 1)
        return Refusal{restrictionMessage(), restrictionCaption()};
    return std::nullopt;
}

bool deleteAllowed(bool storedRecord, Told& told, const Restrictions& r)
{
    if (!storedRecord)
        return false;
    const std::optional<Refusal> refused = deleteRecordRefusal(r);
    if (refused)
        told.append(*refused);
    return !refused;
}

bool EditGuard::allowSave(bool hasKey, Told& told, const Restrictions& r) const
{
    const std::optional<Refusal> refused = saveRefusal(hasKey, r);
    if (refused)
        told.append(*refused);
    return !refused;
}

std::optional<Refusal> EditGuard::saveRefusal(bool hasKey, const Restrictions& r) const
{
    // While disarmed, a document with a key passes as a new one.
    return saveRecordRefusal(armed_ && hasKey, r);
}

} // namespace core
