#include "platform/ui/EnterMovesOn.h"

#include "platform/ui/EnterEdits.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

const char* const kInstalledProperty = "ravoEnterMovesOn";

bool takesTabFocus(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
           !w->focusProxy();
}

class EnterMovesOnFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !isEnterKey(static_cast<QKeyEvent*>(event)))
            return false;
        auto* box = qobject_cast<QWidget*>(watched);
        if (!box)
            return false;
        // The box takes the key first, as it would alone: a date box takes its date, a line
        // edit says editingFinished. Called directly, the key goes no further: not on to a
        // dialog's default button.
        static_cast<QObject*>(box)->event(event);
        event->accept();
        // A window that sent the cursor elsewhere in answer wins.
        if (box->hasFocus() || box->isAncestorOf(box->focusWidget()))
            focusNextBox(box);
        return true;
    }
};

} // namespace

void moveOnWithEnter(QWidget* box)
{
    if (!box || box->property(kInstalledProperty).toBool())
        return;
    box->setProperty(kInstalledProperty, true);
    box->installEventFilter(new EnterMovesOnFilter(box));
}

bool focusNextBox(QWidget* from)
{
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (from->isAncestorOf(w) || w->window() != window || !takesTabFocus(w))
            continue;
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}
