/*
 * Routes messages and repaint requests to replaceable process-wide handlers. The handlers and the
 * recorded texts are function-local statics, created on first use, so a call during static
 * initialisation also finds them ready.
 */
#include "updater/comparer/base/ComparerUi.h"

namespace comparer {

namespace {
QStringList& recorded()
{
    static QStringList texts;
    return texts;
}
std::function<void(const QString&)>& showHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}
std::function<void()>& keepHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void ShowText(const QString& text)
{
    // A text goes to one place only: with a handler installed, shownTexts() does not grow.
    if (showHandler())
        showHandler()(text);
    else
        recorded().append(text);
}

void KeepResponsive()
{
    if (keepHandler())
        keepHandler()();
}

void setShowTextHandler(std::function<void(const QString&)> handler)
{
    showHandler() = std::move(handler);
}

void setKeepResponsiveHandler(std::function<void()> handler)
{
    keepHandler() = std::move(handler);
}

QStringList shownTexts()
{
    return recorded();
}

void clearShownTexts()
{
    recorded().clear();
}

} // namespace comparer
