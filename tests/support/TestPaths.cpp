/*
 * Finds the built program folder through RAVO_PROGRAM_DIR, or the compiled-in default when that is
 * unset or empty.
 */
#include "TestPaths.h"

#include <QDir>

QString builtProgramDir()
{
    const QString fromEnv = qEnvironmentVariable("RAVO_PROGRAM_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(RAVO_DEFAULT_PROGRAM_DIR) : fromEnv;
}

QString builtTemplate(const QString& fileName)
{
    return QDir(builtProgramDir()).filePath(QStringLiteral("CFG/") + fileName);
}
