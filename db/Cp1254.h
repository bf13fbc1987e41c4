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
QChar decodeByte(unsigned char b);

} // namespace cp1254
