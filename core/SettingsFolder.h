#pragma once
// Where the small settings files of the program folder (CFG/CP.INI, StkList.INI) live:
// the program folder itself, or the user's configuration folder when the program
// folder cannot be written, so readers and writers always agree.
#include <QString>

namespace core {

QString settingsFilesFolder(const QString& programFolder);

} // namespace core
