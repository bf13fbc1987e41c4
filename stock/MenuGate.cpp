#include "stock/MenuGate.h"

#include "core/MsgBox.h"
#include "core/Session.h"

#include <algorithm>

bool menuItemEnabled(int tag)
{
    const Session& s = session();
    if (s.UserName == QLatin1String("ADMIN"))
        return true;
    return std::find(s.RightsList.begin(), s.RightsList.end(), tag) != s.RightsList.end();
}

bool checkMenuRight(int tag)
{
    if (menuItemEnabled(tag))
        return true;
    ShowMsgBox(QStringLiteral("BU MODÜLÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN SİSTEM YÖNETİCİNİZ İLE "
                              "GÖRÜŞÜNÜZ."),
               QStringLiteral("GÜVENLİK UYARISI"));
    return false;
}
