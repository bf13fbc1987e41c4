#pragma once
// Lets GoogleTest show a QString (and so a QStringList) as its text in failure messages.
// Every test program has it: tests/support/CMakeLists.txt includes it ahead of each source.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
