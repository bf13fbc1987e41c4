#pragma once
// A document saved without its date is refused in words the clerk reads, before the engine
// refuses the empty date in its own.
#include <QString>

namespace core {

QString noDateMessage(); // "TARİH OLMADAN KAYIT YAPILAMAZ"

} // namespace core
