/*
 * Counts the wrong answers of a login and chooses between the retry message and the final one.
 */
#include "core/LoginAttempts.h"

#include "core/MsgBox.h"

namespace core {

bool LoginAttempts::fail(const QString& retryText, const QString& retryCaption)
{
    // Counted before the test, so the third failure finds usedUp() true.
    ++failed_;
    if (!usedUp()) {
        ShowMsgBox(retryText, retryCaption);
        return false;
    }
    ShowMsgBox(QStringLiteral("PROGRAMI KULLANMAK İÇİN YETKİ GEREKLİDİR.\r"
                              "LÜTFEN SİSTEM YÖNETİCİSİ İLE GÖRÜŞÜN !"),
               QStringLiteral("Dikkat"));
    return true;
}

} // namespace core
