#pragma once
// Windows code page 1254 (Turkish), the byte form of every text the databases,
// the binary settings files, the INI files and the spreadsheet export hold.
#include <QByteArray>
#include <QString>

namespace cp1254 {

QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype length);
// Characters outside the code page become '?'.
QByteArray encode(const QString& text);
// One character, or '?' when the code page has no byte for it.
char encodeChar(QChar c);
// Whether the code page has a byte that stands for the character. The bytes it leaves undefined
// (0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E) decode to the control characters of their number,
// which the code page holds no more than any other character it lacks: a database of this code
// page drops them.
bool holds(QChar c);
QChar decodeByte(unsigned char b);

} // namespace cp1254
