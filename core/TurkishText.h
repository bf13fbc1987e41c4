#pragma once
// Turkish text helpers shared by every window.
#include <QString>

namespace core {

// Turkish upper case: "i" becomes "İ", "ı" becomes "I", "ç ğ ö ş ü" become "Ç Ğ Ö Ş Ü" and
// "a" to "z" become "A" to "Z"; every other character stays.
QString TrUpperCase(const QString& text);

// Every "," becomes "." (a decimal comma typed by the user).
QString CommaToPoint(const QString& text);

} // namespace core
