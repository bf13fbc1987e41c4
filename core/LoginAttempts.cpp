#include "core/LoginAttempts.h"

namespace core {

core::Refusal LoginAttempts::fail(const QString& retryText, const QString& retryCaption)
{
    ++failed_;
    if (!usedUp())
        return {retryText, retryCaption};
    return {QStringLiteral("PROGRAMI KULLANMAK İÇİN YETKİ GEREKLİDİR.\r"
                           "LÜTFEN SİSTEM YÖNETİCİSİ İLE GÖRÜŞÜN !"),
            QStringLiteral("Dikkat")};
}

} // namespace core
