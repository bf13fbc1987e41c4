#include "platform/ui/EnterMovesOn.h"

#include "platform/ui/EnterButtons.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/FirstBoxFocus.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace {

const char* const kInstalledProperty = "ravoEnterMovesOn";
const char* const kKeepsEnterProperty = "ravoEnterIsCommand";

bool takesTabFocus(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
           !w->focusProxy();
}

// A cell's editor or list box: the grid's keys move through them.
bool insideGrid(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

// The inner line edit of a number, date or list box: the box itself takes the keys.
bool innerEdit(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return qobject_cast<const QLineEdit*>(w) && parent &&
           (qobject_cast<const QAbstractSpinBox*>(parent) ||
            qobject_cast<const QComboBox*>(parent));
}

bool movesOnOfItsOwn(const QWidget* w)
{
    return qobject_cast<const EnterLineEdit*>(w) || qobject_cast<const EnterComboBox*>(w) ||
           qobject_cast<const EnterCheckBox*>(w) || qobject_cast<const EnterSpinBox*>(w) ||
           qobject_cast<const EnterDoubleEdit*>(w) || qobject_cast<const EnterDateEdit*>(w);
}

bool isTicked(const QWidget* w)
{
    return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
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
        if (!box || box->property(kKeepsEnterProperty).toBool())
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

void moveOnWithEnterInEveryBox(QWidget* window)
{
    if (!window)
        return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !(w->focusPolicy() & Qt::TabFocus) || innerEdit(w) ||
            insideGrid(w) || movesOnOfItsOwn(w) || w->property(kKeepsEnterProperty).toBool())
            continue;
        const bool box = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w) || isTicked(w);
        if (box)
            moveOnWithEnter(w);
    }
}

void keepEnterInBox(QWidget* box)
{
    if (box)
        box->setProperty(kKeepsEnterProperty, true);
}

bool isEnterStop(const QWidget* w)
{
    if (!w)
        return false;
    if (const auto* button = qobject_cast<const QPushButton*>(w))
        return (button->isDefault() || button->autoDefault()) && isConfirmCaption(button->text());
    return isTypedBox(w) || isTicked(w);
}

bool focusNextBox(QWidget* from)
{
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (from->isAncestorOf(w) || w->window() != window || !takesTabFocus(w) || insideGrid(w) ||
            !isEnterStop(w))
            continue;
        // Shown as Tab shows it: the focus frame of a list box or check box is drawn only
        // once the window knows the keyboard moved the focus (Qt marks it for Tab alone).
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}
