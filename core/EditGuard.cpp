#include "core/EditGuard.h"

#include "core/MsgBox.h"
#include "core/Session.h"

using core::restrictionCaption;
using core::restrictionMessage;
using core::ShowMsgBox;

namespace {

bool refuse()
{
    ShowMsgBox(restrictionMessage(), restrictionCaption());
    return false;
}

} // namespace

namespace core {

Restrictions Restrictions::ofSession()
{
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

bool allowSaveRecord(bool storedRecord, const Restrictions& r)
{
    if (storedRecord && r.EditRestricted == 1)
        return refuse();
    return true;
}

bool allowDeleteRecord(bool storedRecord, const Restrictions& r)
{
    if (!storedRecord)
        return false;
    if (r.DeleteRestricted == 1)
        return refuse();
    return true;
}

bool EditGuard::allowSave(bool hasKey, const Restrictions& r) const
{
    if (armed_ && hasKey && r.EditRestricted == 1)
        return refuse();
    return true;
}

} // namespace core
