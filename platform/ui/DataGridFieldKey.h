#pragma once
// The list grid's own maps (column identifiers, filter texts, footer formats, colours) hold a
// field under its name in upper case, so a window may name the field either way.
#include <QString>

namespace platform {

inline QString gridFieldKey(const QString& field)
{
    return field.toUpper();
}

} // namespace platform
