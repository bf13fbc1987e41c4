#pragma once
// Turkish case rules for the whole suite: the edit controls and in-memory
// tables use them here, the core's TrUpperCase hands over to them.
#include <QString>

namespace turkish {

// "i" -> "İ", "ı" -> "I", "ç ğ ö ş ü" -> "Ç Ğ Ö Ş Ü", "a".."z" -> "A".."Z";
// every other character stays, so the length is kept.
QChar upper(QChar c);
QString upper(const QString& text);

// Orders texts as a Turkish reader does, ignoring case: C < Ç < D, G < Ğ < H,
// I < İ < J, O < Ö < P, S < Ş < T, U < Ü < V. Returns <0, 0 or >0.
int compare(const QString& a, const QString& b);

} // namespace turkish
