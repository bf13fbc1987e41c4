#pragma once
// CFG/CP.INI under the program folder: one 4-byte record, byte 0 the background flag
// (written, never read back), byte 1 unused, bytes 2-3 the stock-list width as a
// little-endian 16-bit signed integer.
#include <QString>

QString cpIniPath(const QString& programFolder);

// Sets session().StockListWidth from the file; a missing or short file leaves it unchanged.
void readCpIni(const QString& programFolder);

// Writes ShowBackground and StockListWidth of the session at the start of the file,
// creating it when needed. False when the file cannot be written.
bool writeCpIni(const QString& programFolder);
