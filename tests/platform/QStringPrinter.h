#pragma once
// Lets GoogleTest show a QString (and so a QStringList) as its text in failure messages.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
