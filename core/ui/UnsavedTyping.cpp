#include "core/ui/UnsavedTyping.h"

#include "core/Question.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

const char* const kWatchName = "UnsavedTypingWatch";

// A key that writes: text, Delete, Backspace, a paste or a cut. Cursor keys, Tab, Enter, Esc,
// the function keys and the window's shortcuts write nothing of their own.
bool writes(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return true;
    default:
        break;
    }
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut))
        return true;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// The window a key is typed into: the open list of a list box (a popup window of its own, in a
// grid's cell too) types into the list box's window.
const QWidget* typedWindow(const QWidget* w)
{
    const QWidget* top = w->window();
    while (top->windowType() == Qt::Popup && top->parentWidget())
        top = top->parentWidget()->window();
    return top;
}

core::Question leavingQuestion()
{
    return {QStringLiteral("Yazılanlar kaydedilmedi. Pencereden çıkılsın mı ?"),
            QStringLiteral("Değişiklikler kaydedilmedi")};
}

class TypingWatch : public QObject
{
public:
    TypingWatch(QWidget* window, std::function<bool()> differs)
        : QObject(window), window_(window), differs_(std::move(differs))
    {
        setObjectName(QLatin1String(kWatchName));
        // The keys go to the window's boxes and cell editors, never to the window itself.
        qApp->installEventFilter(this);
        window->installEventFilter(this);
    }

    bool typed = false;
    bool typedBeforeKey = false; // as it was before the last key that writes

    // A box still being typed into holds typing whatever the window's stored state says: the
    // window reads a box as it is left, and its edit is not in the document yet.
    bool holdsTyping() const
    {
        return typed &&
               (!differs_ || (editing_ && window_->focusWidget() == editing_) || differs_());
    }

    // The road asks at most once at a time: a close the question's own answer brings about
    // asks nothing more.
    bool ask(const core::Question& question)
    {
        if (!holdsTyping() || asking_)
            return true;
        asking_ = true;
        const bool go = core::askNoByDefault(question);
        asking_ = false;
        return go;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            typedWindow(static_cast<QWidget*>(watched)) == window_ &&
            writes(static_cast<QKeyEvent*>(event))) {
            typedBeforeKey = typed;
            typed = true;
            editing_ = static_cast<QWidget*>(watched);
        }
        // Left for another box or button, the box's edit went to the window. Only the
        // window's own going inactive (a menu of the main window) leaves it being typed.
        if (event->type() == QEvent::FocusOut && watched == editing_.data() &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            editing_ = nullptr;
        if (event->type() == QEvent::Close && watched == window_ && !mayLeave()) {
            event->ignore();
            return true;
        }
        // A dialog's Esc rejects it without a close event: asked as it reaches the dialog,
        // once no box or cell editor took it for its own.
        if (event->type() == QEvent::KeyPress && watched == window_ &&
            qobject_cast<QDialog*>(window_) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && !mayLeave())
            return true;
        return false;
    }

private:
    // False when the window holds typing and the clerk answered "Hayır".
    bool mayLeave()
    {
        if (!window_->isVisible())
            return true;
        const bool leave = ask(leavingQuestion());
        if (leave)
            typed = false;
        return leave;
    }

    QWidget* window_;
    QPointer<QWidget> editing_; // the box the last key that writes went to
    std::function<bool()> differs_;
    bool asking_ = false;
};

TypingWatch* watchOf(const QWidget* window)
{
    // Only the watch carries its name among the window's own children.
    return window ? static_cast<TypingWatch*>(window->findChild<QObject*>(
                        QLatin1String(kWatchName), Qt::FindDirectChildrenOnly))
                  : nullptr;
}

} // namespace

namespace core {

void askBeforeLeavingTyping(QWidget* window, std::function<bool()> differs)
{
    if (window && !watchOf(window))
        new TypingWatch(window, std::move(differs));
}

void typingStored(QWidget* window)
{
    if (TypingWatch* watch = watchOf(window))
        watch->typed = false;
}

void typingRefused(QWidget* window)
{
    if (TypingWatch* watch = watchOf(window))
        watch->typed = watch->typedBeforeKey;
}

bool holdsUnsavedTyping(const QWidget* window)
{
    const TypingWatch* watch = watchOf(window);
    return watch && watch->holdsTyping();
}

bool mayClearTyping(QWidget* window)
{
    TypingWatch* watch = watchOf(window);
    return !watch ||
           watch->ask({QStringLiteral("Yazılanlar kaydedilmedi. Yeni kayda geçilsin mi ?"),
                       QStringLiteral("Değişiklikler kaydedilmedi")});
}

bool mayLoadOverTyping(QWidget* window)
{
    TypingWatch* watch = watchOf(window);
    return !watch ||
           watch->ask({QStringLiteral("Yazılanlar kaydedilmedi. Başka kayıt açılsın mı ?"),
                       QStringLiteral("Değişiklikler kaydedilmedi")});
}

bool mayLeaveTyping(QWidget* window)
{
    TypingWatch* watch = watchOf(window);
    return !watch || watch->ask(leavingQuestion());
}

bool mayEndWithTyping(const QList<QWidget*>& windows)
{
    for (QWidget* w : windows) {
        if (!holdsUnsavedTyping(w))
            continue;
        // The clerk sees the window he is asked about, a hidden one too.
        w->show();
        w->raise();
        w->activateWindow();
        if (!mayLeaveTyping(w))
            return false;
    }
    return true;
}

} // namespace core
