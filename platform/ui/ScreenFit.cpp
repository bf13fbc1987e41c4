#include "platform/ui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

class ScreenFitFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                fitIntoScreen(w);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void fitIntoScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    // The frame (title bar and borders) counts: it is what must stay on the screen.
    const QRect frame = window->frameGeometry();
    const int frameW = std::max(0, frame.width() - window->width());
    const int frameH = std::max(0, frame.height() - window->height());
    const int width = std::min(window->width(), area.width() - frameW);
    const int height = std::min(window->height(), area.height() - frameH);
    if (width != window->width() || height != window->height())
        window->resize(std::max(width, window->minimumWidth()),
                       std::max(height, window->minimumHeight()));
    const QRect now = window->frameGeometry();
    const int x =
        std::clamp(now.x(), area.left(), std::max(area.left(), area.right() - now.width() + 1));
    const int y =
        std::clamp(now.y(), area.top(), std::max(area.top(), area.bottom() - now.height() + 1));
    if (x != now.x() || y != now.y())
        window->move(x, y);
}

QObject* fitWindowsIntoScreen(QObject* application)
{
    auto* filter = new ScreenFitFilter(application);
    application->installEventFilter(filter);
    return filter;
}
