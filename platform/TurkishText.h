#pragma once
// Turkish case rules for the edit controls and the in-memory tables. The
// application core keeps its own text helpers; this layer may not use them.
#include <QString>

namespace turkish {

// "i" -> "İ", "ı" -> "I", other Latin letters to their capitals; length is kept.
QChar upper(QChar c);
QString upper(const QString& text);

// Orders texts as a Turkish reader does, ignoring case: C < Ç < D, G < Ğ < H,
// I < İ < J, O < Ö < P, S < Ş < T, U < Ü < V. Returns <0, 0 or >0.
int compare(const QString& a, const QString& b);

} // namespace turkish
