#include "platform/ui/FirstBoxFocus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool takesFocus(const QWidget* w, const QWidget* window)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) &&
           w->window() == window;
}

} // namespace

bool isTypedBox(const QWidget* w)
{
    if (!w)
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
        return view->editTriggers() != QAbstractItemView::NoEditTriggers;
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

void focusFirstBox(QWidget* window)
{
    if (!window)
        return;
    QWidget* current = window->focusWidget();
    // A box's inner line edit (a date box's, an editable list box's) stands for its box.
    while (current && current->focusProxy())
        current = current->focusProxy();
    if (current && current != window && isTypedBox(current))
        return;
    // A box first; a window with none (a list) opens in its first widget that is no button.
    for (const bool typed : {true, false}) {
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            if (w->focusProxy() || !takesFocus(w, window))
                continue;
            if (typed ? isTypedBox(w) : !qobject_cast<QAbstractButton*>(w)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
}
