#pragma once
// Tab (and a window's first focus) reaching every control, buttons included, as on the clerks'
// desktops; the offscreen test platform reaches text controls only, where a window opening on
// a button would go unseen. Restored when it goes.
#include <QGuiApplication>
#include <QStyleHints>

class DesktopTabFocus
{
public:
    DesktopTabFocus() : previous_(QGuiApplication::styleHints()->tabFocusBehavior())
    {
        QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusAllControls);
    }
    ~DesktopTabFocus() { QGuiApplication::styleHints()->setTabFocusBehavior(previous_); }
    DesktopTabFocus(const DesktopTabFocus&) = delete;
    DesktopTabFocus& operator=(const DesktopTabFocus&) = delete;

private:
    Qt::TabFocusBehavior previous_;
};
