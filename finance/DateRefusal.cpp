/*
 * Supplies the text shown when a record is saved without a date.
 */
#include "finance/DateRefusal.h"

namespace finance {

QString noDateMessage()
{
    return QStringLiteral("TARİH OLMADAN KAYIT YAPILAMAZ");
}

} // namespace finance
