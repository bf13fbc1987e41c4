/*
 * Chooses the engine's configuration folder through the process environment and reads settings
 * back from the engine. The choice must come before anything loads the engine; the readers go
 * through fbapi::master() and release each configuration object they obtain.
 */
#include "EngineSettings.h"

#include "FbApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace engine_settings {

QString programEngineFolder()
{
    // Without an application object Qt cannot name the folder, so the link to the running
    // executable is resolved.
    const QString programDir =
        QCoreApplication::instance()
            ? QCoreApplication::applicationDirPath()
            : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    return QDir(programDir).filePath(QStringLiteral("firebird"));
}

bool useEngineFolder(const QString& folder)
{
    if (folder.isEmpty() ||
        !QFileInfo(QDir(folder).filePath(QStringLiteral("firebird.conf"))).isFile())
        return false;
    // An absolute path stays valid after a change of working directory and in child processes.
    qputenv("FIREBIRD", QFile::encodeName(QDir(folder).absolutePath()));
    return true;
}

void prepareEngine()
{
    useEngineFolder(programEngineFolder());
}

QString engineRootFolder()
{
    const char* root = fbapi::master()->getConfigManager()->getRootDirectory();
    return root ? QDir::cleanPath(QFile::decodeName(root)) : QString();
}

QString engineSetting(const char* key)
{
    Firebird::IFirebirdConf* conf = fbapi::master()->getConfigManager()->getFirebirdConf();
    const unsigned index = conf->getKey(key);
    const char* value = index == ~0u ? nullptr : conf->asString(index);
    // Copied before conf is released, since the pointer need not outlive it.
    const QString text = value ? QString::fromUtf8(value) : QString();
    conf->release();
    return text;
}

std::optional<qint64> engineNumberSetting(const char* key)
{
    Firebird::IFirebirdConf* conf = fbapi::master()->getConfigManager()->getFirebirdConf();
    const unsigned index = conf->getKey(key);
    const std::optional<qint64> value =
        index == ~0u ? std::nullopt : std::optional<qint64>(conf->asInteger(index));
    conf->release();
    return value;
}

} // namespace engine_settings
