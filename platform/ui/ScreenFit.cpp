#include "platform/ui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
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

QMargins assumedFrame()
{
    // A title bar of the usual window managers and thin borders.
    return {4, 36, 4, 4};
}

void fitIntoScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        fitIntoArea(window, screen->availableGeometry());
}

void fitIntoArea(QWidget* window, const QRect& area)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    // The frame (title bar and borders) counts: it is what must stay on the screen. Before the
    // window manager framed the window its frame is not known yet: a usual one is reserved (the
    // manager puts the frame where the window was placed, the window under its title bar).
    const QRect frame = window->frameGeometry();
    int frameW = std::max(0, frame.width() - window->width());
    int frameH = std::max(0, frame.height() - window->height());
    const bool decorated =
        !(window->windowFlags() & Qt::FramelessWindowHint) && window->windowType() != Qt::Popup &&
        window->windowType() != Qt::ToolTip && window->windowType() != Qt::SplashScreen;
    if (decorated && frameW == 0 && frameH == 0) {
        const QMargins m = assumedFrame();
        frameW = m.left() + m.right();
        frameH = m.top() + m.bottom();
    }
    const int width = std::min(window->width(), area.width() - frameW);
    const int height = std::min(window->height(), area.height() - frameH);
    if (width != window->width() || height != window->height())
        window->resize(std::max(width, window->minimumWidth()),
                       std::max(height, window->minimumHeight()));
    const QRect now(window->frameGeometry().topLeft(),
                    QSize(window->width() + frameW, window->height() + frameH));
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
