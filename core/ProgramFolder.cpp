/*
 * Resolves paths against the override when one is set, else against the executable's folder.
 */
#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString& overridden()
{
    static QString path;
    return path;
}

} // namespace

namespace core {

QString programFolder()
{
    if (!overridden().isEmpty())
        return overridden();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& path)
{
    overridden() = path;
}

QString programPath(const QString& relative)
{
    // filePath returns an absolute path unchanged, without the program folder.
    return QDir(programFolder()).filePath(relative);
}

} // namespace core
