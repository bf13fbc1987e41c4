#pragma once
// The program's own folder (where CFG/ and FRF/ are): the folder of the executable, unless
// a test or the set-up tool names another one.
#include <QString>

namespace core {

QString programFolder();
// An empty path brings back the executable's folder.
void setProgramFolder(const QString& path);
// A file or folder under the program folder, e.g. programPath("CFG/LINK.CFG").
QString programPath(const QString& relative);

} // namespace core
