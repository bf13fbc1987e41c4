#include "platform/ui/DialogReturn.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

const char* const kInstalledProperty = "ravoGivesKeyboardBack";
// How long after the dialog went the window manager's choice is still the dialog's doing.
constexpr int kWatchedMs = 1000;

// Whether `window` is one of the windows that own `opener` (the main window among them).
bool ownsOpener(const QWidget* window, QWidget* opener)
{
    for (QWidget* w = opener->parentWidget() ? opener->parentWidget()->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == window)
            return true;
    return false;
}

// Watches where the keyboard goes once a dialog went: to a window that owns the opener (the
// main window the window manager fell back to) it goes on to the opener; to the opener or to
// another window (one the dialog opened) it stays. Decided at the first window that is active.
class KeyboardWatch : public QObject
{
public:
    explicit KeyboardWatch(QWidget* opener) : QObject(opener), opener_(opener)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { decide(); });
        QTimer::singleShot(0, this, [this] { decide(); });
        QTimer::singleShot(kWatchedMs, this, [this] { deleteLater(); });
    }

private:
    void decide()
    {
        if (done_)
            return;
        QWidget* active = QApplication::activeWindow();
        if (!active)
            return; // on its way: the next change tells
        done_ = true;
        deleteLater();
        if (!opener_ || !opener_->isVisible() || opener_->isMinimized() || active == opener_)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal && modal != opener_) || !ownsOpener(active, opener_))
            return;
        opener_->activateWindow();
    }

    QPointer<QWidget> opener_;
    bool done_ = false;
};

class KeyboardBack : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide && dialog && dialog->isWindow() &&
            dialog->windowModality() != Qt::NonModal && dialog->parentWidget())
            new KeyboardWatch(dialog->parentWidget()->window());
        return false;
    }
};

} // namespace

void giveKeyboardBackAfterDialog(QWidget* dialog)
{
    if (!dialog || !dialog->isWindow() || dialog->property(kInstalledProperty).toBool())
        return;
    dialog->setProperty(kInstalledProperty, true);
    dialog->installEventFilter(new KeyboardBack(dialog));
}
