/*
 * Matches typed text against a stock's name and words the failure message, both trimming the text
 * first so outer blanks change neither.
 */
#include "stock/StockNameEntry.h"

#include "core/TurkishText.h"

namespace stock {

bool nameStartsWith(const QString& stockName, const QString& typed)
{
    const QString wanted = core::TrUpperCase(typed.trimmed());
    return !wanted.isEmpty() && core::TrUpperCase(stockName).startsWith(wanted);
}

QString stockNotFoundMessage(const QString& typed)
{
    return QStringLiteral("\"%1\" ADLI YA DA BARKODLU STOK BULUNAMADI").arg(typed.trimmed());
}

} // namespace stock
