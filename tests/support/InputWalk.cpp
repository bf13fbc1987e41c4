#include "support/InputWalk.h"

#include "platform/ui/EnterMovesOn.h"
#include "platform/ui/FirstBoxFocus.h"
#include "support/ScriptedMessageBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace inputwalk {

namespace {

// What the window queued after a key is done before the next, as between a clerk's keys.
void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

QString caption(const QAbstractButton* b)
{
    return b->text().remove(u'&').trimmed();
}

QString describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("nothing");
    const QString name = w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) +
           (name.isEmpty() ? QString() : QStringLiteral(" ") + name);
}

// A box's inner line edit (a date box's, an editable list box's) stands for its box.
QWidget* boxOf(QWidget* w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    if (w && w->parentWidget() &&
        (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
         qobject_cast<QComboBox*>(w->parentWidget())))
        return w->parentWidget();
    return w;
}

// A cell's editor or list box: the grid's keys move through it, not Enter from box to box.
bool insideGrid(const QWidget* w)
{
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p && !p->isWindow();
         p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// The inputs of the window in its tab order: every widget Enter stops on
// (platform/ui/EnterMovesOn), the grids' cells aside.
QList<QPointer<QWidget>> inputsInTabOrder(QWidget* window)
{
    QList<QPointer<QWidget>> inputs;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() ||
            !w->isVisibleTo(window) || !w->isEnabled() || insideGrid(w) || !isEnterStop(w))
            continue;
        if (!inputs.contains(w))
            inputs << w;
    }
    return inputs;
}

// The inputs Enter does not move on from, by their kind, with the reason; null for the rest.
const char* leftOutInput(const QWidget* w)
{
    if (qobject_cast<const QAbstractItemView*>(w))
        return "a grid or list: Enter moves through its rows and cells (the typed grids are "
               "typed row by row in the key table)";
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return "a text of several lines: Enter starts a new line in it";
    if (qobject_cast<const QPushButton*>(w))
        return "the button that saves or confirms: Enter presses it";
    return nullptr;
}

QString inputName(QWidget* w)
{
    QString name = describe(w);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        name += QStringLiteral(" \"%1\"").arg(caption(b));
    return name;
}

// Every input of the window in tab order, entered as Tab enters it: Enter moves the cursor on
// to another input (a window that answers with a message or sends the cursor elsewhere wins),
// and a key typed next lands in that input. The inputs walked and those left out, by name;
// done: the inputs already walked (on another page).
QStringList enterWalkFaults(QWidget* window, const ScriptedMessageBox& messages,
                            QStringList* walked, QStringList* leftOut, QSet<QWidget*>* done)
{
    QStringList faults;
    const QPointer<QWidget> alive(window);
    const QList<QPointer<QWidget>> inputs = inputsInTabOrder(window);
    for (const QPointer<QWidget>& box : inputs) {
        if (!alive || !window->isVisible())
            break;
        if (!box || !box->isVisibleTo(window) || !box->isEnabled() || done->contains(box))
            continue;
        done->insert(box);
        const QString name = inputName(box);
        if (const char* reason = leftOutInput(box)) {
            *leftOut << name + QStringLiteral(": ") + QLatin1String(reason);
            continue;
        }
        box->setFocus(Qt::TabFocusReason);
        settle();
        // A box the window leaves as soon as it is entered (a series box filled in for a new
        // document sends the cursor on) is not stood in.
        if (!alive || boxOf(QApplication::focusWidget()) != box)
            continue;
        *walked << name;
        const auto told = messages.calls().size();
        QTest::keyClick(box, Qt::Key_Return);
        settle();
        if (!alive || !window->isVisible() || messages.calls().size() != told)
            continue;
        QWidget* now = boxOf(QApplication::focusWidget());
        if (now == box && inputs.size() == 1) {
            *leftOut << name + QStringLiteral(": the window's only input: Enter runs its command "
                                              "and the cursor has nowhere else to go");
            continue;
        }
        if (now == box) {
            faults << name + QStringLiteral(": Enter stays in the box");
            continue;
        }
        if (!now || now->window() != window) {
            faults << name + QStringLiteral(": Enter takes the cursor to %1").arg(describe(now));
            continue;
        }
        if (!isEnterStop(now) && !insideGrid(now)) {
            faults << name + QStringLiteral(": Enter goes on to %1, which takes no typing")
                                 .arg(describe(now));
            continue;
        }
        // What is typed next goes into the box Enter came to; the box is put back as it was.
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!line || line->isReadOnly())
            continue;
        const QString before = line->text();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_1);
        if (line->text() != QLatin1String("1"))
            faults << name + QStringLiteral(": a key typed after Enter does not land in %1")
                                 .arg(describe(now));
        if (line->text() != before)
            QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        settle();
    }
    return faults;
}

// The window opened with the cursor in the first input of its tab order (a grid that is its
// first input: in the grid or a box of its cells).
QStringList firstInputFaults(QWidget* window)
{
    // The first box typed into or chosen in: a check box or an option button is no box a
    // window opens in (platform/ui/FirstBoxFocus).
    QWidget* first = nullptr;
    for (const QPointer<QWidget>& input : inputsInTabOrder(window))
        if (!first && isTypedBox(input))
            first = input;
    if (!first)
        return {};
    QWidget* focus = boxOf(QApplication::focusWidget());
    if (focus == first || (focus && first->isAncestorOf(focus)))
        return {};
    return {QStringLiteral("opens in %1, not in its first input %2")
                .arg(describe(focus), inputName(first))};
}

bool closeOverWalk(QWidget* modal, QWidget* walking)
{
    if (!walking)
        return false;
    if (modal != walking)
        modal->close(); // opened by a key of the walk
    return true;
}

} // namespace inputwalk
