/*
 * Supplies the refusal text for a document without a date.
 */
#include "core/DateRefusal.h"

namespace core {

QString noDateMessage()
{
    return QStringLiteral("TARİH OLMADAN KAYIT YAPILAMAZ");
}

} // namespace core
