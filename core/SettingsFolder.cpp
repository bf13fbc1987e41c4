/*
 * Tests the program folder on each call and falls back to Qt's AppConfigLocation, created if
 * needed, when it is missing or not writable.
 */
#include "core/SettingsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace core {

QString settingsFilesFolder(const QString& programFolder)
{
    const QFileInfo info(programFolder);
    if (info.isDir() && info.isWritable())
        return programFolder;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return config;
}

} // namespace core
