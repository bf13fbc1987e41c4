#include "core/UnfinishedLine.h"

namespace core {

Refusal unfinishedLineRefusal(int row, const QString& lacking)
{
    return Refusal{QStringLiteral("%1. SATIRDA %2 SEÇİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ")
                       .arg(row + 1)
                       .arg(lacking),
                   QStringLiteral("DİKKAT")};
}

Refusal noQuantityLineRefusal(int row)
{
    return Refusal{
        QStringLiteral("%1. SATIRDA MİKTAR GİRİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ")
            .arg(row + 1),
        QStringLiteral("DİKKAT")};
}

Refusal noAmountLineRefusal(int row)
{
    return Refusal{QStringLiteral("%1. SATIRDA TUTAR GİRİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ")
                       .arg(row + 1),
                   QStringLiteral("DİKKAT")};
}

} // namespace core
