/*
 * Keeps one program-wide table from window class to opener function; registration fills it, and
 * lookups hand out copies.
 */
#include "core/ui/ModuleOpeners.h"

#include <QHash>

namespace {

QHash<QString, WindowOpener>& openers()
{
    // Built on first call, so registering during static initialisation works too.
    static QHash<QString, WindowOpener> table;
    return table;
}

} // namespace

void registerWindowOpener(const QString& windowClass, WindowOpener opener)
{
    // A second registration under the same class replaces the first.
    openers().insert(windowClass, std::move(opener));
}

void unregisterWindowOpener(const QString& windowClass)
{
    openers().remove(windowClass);
}

WindowOpener windowOpener(const QString& windowClass)
{
    return openers().value(windowClass);
}

bool hasWindowOpener(const QString& windowClass)
{
    // An empty function registered under the class counts as no opener.
    return static_cast<bool>(openers().value(windowClass));
}

QString moduleNotAvailableMessage()
{
    return QStringLiteral("BU MODÜL PROGRAMIN BU SÜRÜMÜNDE HENÜZ BULUNMUYOR.");
}

QString moduleNotAvailableCaption()
{
    return QStringLiteral("DİKKAT");
}
