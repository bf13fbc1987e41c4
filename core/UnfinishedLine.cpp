#include "core/UnfinishedLine.h"

namespace core {

Refusal unfinishedLineRefusal(int row, const QString& lacking)
{
    return Refusal{QStringLiteral("%1. SATIRDA %2 SEÇİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ")
                       .arg(row + 1)
                       .arg(lacking),
                   QStringLiteral("DİKKAT")};
}

} // namespace core
