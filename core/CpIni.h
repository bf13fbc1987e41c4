#pragma once
// CFG/CP.INI under the program folder: one 4-byte record, byte 0 the background flag
// (written, never read back), byte 1 unused, bytes 2-3 the stock-list width as a
// little-endian 16-bit signed integer.
#include <QString>

namespace core {

QString cpIniPath(const QString& programFolder);

// Sets session().StockListWidth from the file; a missing or short file leaves it unchanged.
void readCpIni(const QString& programFolder);

// The width the stock list opens at: 0 (keep the designed width) for no stored width, and
// never wider than the screen, whatever the file holds.
int stockListWidthOnScreen(int storedWidth, int screenWidth);

// Writes ShowBackground and StockListWidth of the session at the start of the file,
// creating it when needed. False when the file cannot be written.
bool writeCpIni(const QString& programFolder);

} // namespace core
