/*
 * Closes a window on a plain Escape that neither its controls nor the window itself used, through
 * an event filter the window owns.
 */
#include "platform/ui/EscapeCloses.h"

#include <QDialog>
#include <QKeyEvent>

namespace {

class EscapeCloses : public QObject
{
public:
    explicit EscapeCloses(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(name());
    }
    static QString name() { return QStringLiteral("EscapeCloses"); }

protected:
    // A key press reaches the window's filter after its controls passed it on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        // The window's own handling of the key comes first.
        key->accept();
        // Calling event() directly bypasses event filters, so this one is not entered again. The
        // key is accepted beforehand because an unhandled key shows only by being ignored.
        static_cast<QObject*>(window_)->event(key);
        if (!key->isAccepted()) {
            key->accept();
            window_->close();
        }
        return true;
    }

private:
    QWidget* window_;
};

} // namespace

void closeOnEscape(QWidget* window)
{
    // Dialogs already answer Escape themselves. The filter's object name marks a window that has
    // one, so a repeated call adds no second.
    if (!window || qobject_cast<QDialog*>(window) ||
        window->findChild<QObject*>(EscapeCloses::name(), Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new EscapeCloses(window));
}
