#include "support/TypingWalk.h"

#include "core/Question.h"
#include "core/ui/UnsavedTyping.h"
#include "support/GridTyping.h"
#include "support/InputWalk.h"
#include "support/LeavingRoads.h"
#include "support/ScriptedMessageBox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

namespace typingwalk {

std::optional<QModelIndex> firstTypedCell(QTableView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return std::nullopt;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (view->isRowHidden(row))
            continue;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (!view->isColumnHidden(column) && view->columnWidth(column) > 0 &&
                (model->flags(index) & Qt::ItemIsEditable))
                return index;
        }
    }
    return std::nullopt;
}

namespace {

using leaving::settle;

// A box the clerk types into: not read-only, not the inner line of a date or list box (the box
// stands for it), nor a cell's editor.
bool isTypedBox(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return !line->isReadOnly() && inputwalk::boxOf(line) == line;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    if (auto* list = qobject_cast<QComboBox*>(w))
        return list->isEditable() && list->lineEdit() && !list->lineEdit()->isReadOnly();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return !text->isReadOnly();
    return qobject_cast<QCheckBox*>(w) != nullptr;
}

bool isTypedGrid(QWidget* w)
{
    auto* view = qobject_cast<QTableView*>(w);
    return view && view->editTriggers() != QAbstractItemView::NoEditTriggers &&
           firstTypedCell(view).has_value();
}

// The inputs the window shows now, in the order of its children.
QList<QWidget*> shownInputs(QWidget* window)
{
    QList<QWidget*> inputs;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled() ||
            w->focusPolicy() == Qt::NoFocus || inputwalk::insideGrid(w))
            continue;
        if (isTypedBox(w) || isTypedGrid(w))
            inputs << w;
    }
    return inputs;
}

QString baseName(QWidget* w)
{
    if (auto* view = qobject_cast<QTableView*>(w)) {
        QWidget* parent = view->parentWidget();
        if (view->objectName() == QLatin1String("DataGridView") && parent &&
            !parent->objectName().isEmpty())
            return QStringLiteral("grid ") + parent->objectName();
        return QStringLiteral("grid ") + inputwalk::describe(view);
    }
    return inputwalk::inputName(w);
}

// A tab clicked in its middle as a clerk opens a page; true when its page shows.
bool clickTab(QTabBar* bar, int index)
{
    const QRect tab = bar->tabRect(index);
    if (tab.isEmpty())
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, tab.center());
    settle();
    return bar->currentIndex() == index;
}

// The window's pages, each as its tab is clicked (the tabs of a page once the page shows):
// visit looks at each; true from visit ends the walk.
bool throughPages(QWidget* window, const std::function<bool()>& visit, QSet<QTabBar*>& opened)
{
    for (const QPointer<QTabBar> bar : window->findChildren<QTabBar*>()) {
        if (!bar || opened.contains(bar) || !bar->isVisibleTo(window))
            continue;
        opened.insert(bar);
        for (int i = 0; bar && i < bar->count(); ++i) {
            if (!bar->isTabEnabled(i) || !bar->isTabVisible(i) || !clickTab(bar, i))
                continue;
            if (visit() || throughPages(window, visit, opened))
                return true;
        }
    }
    return false;
}

// Every input over the window's pages, found once, with its name (a second input of the same
// name numbered); visit gets each as it shows, true from it ends the walk.
void eachInput(QWidget* window, const std::function<bool(QWidget*, const QString&)>& visit)
{
    QList<QWidget*> seen;
    QHash<QString, int> named;
    const auto look = [&] {
        for (QWidget* w : shownInputs(window)) {
            if (seen.contains(w))
                continue;
            seen << w;
            QString name = baseName(w);
            if (const int same = named[name]++; same > 0)
                name += QStringLiteral(" #%1").arg(same + 1);
            if (visit(w, name))
                return true;
        }
        return false;
    };
    QSet<QTabBar*> opened;
    if (!look())
        throughPages(window, look, opened);
}

// The grid's cell typed into, whichever cell the window makes the first to type into since.
QPersistentModelIndex typedCell;
QPair<int, int> typedAt; // its row and column

// The editor of the grid's cell the clerk is typing into; null when no cell is open.
QWidget* openCell(QTableView* view)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && view && focus != view && focus != view->viewport() && view->isAncestorOf(focus)
               ? focus
               : nullptr;
}

// What the input shows, to see the typing is still there: a grid's typed cell (its editor while
// open).
QString shown(QWidget* w)
{
    if (auto* view = qobject_cast<QTableView*>(w)) {
        if (QWidget* editor = inputwalk::boxOf(openCell(view)))
            return shown(editor);
        // A window that builds its rows again keeps the typing at the cell's place.
        const QModelIndex cell = typedCell.isValid() && typedCell.model() == view->model()
                                     ? QModelIndex(typedCell)
                                     : view->model()->index(typedAt.first, typedAt.second);
        if (auto* list = qobject_cast<QComboBox*>(view->indexWidget(cell)))
            return list->currentText();
        return cell.data().toString();
    }
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* list = qobject_cast<QComboBox*>(w))
        return list->currentText();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        return text->toPlainText();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return text->toPlainText();
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return QString::number(check->checkState());
    return {};
}

// The clerk enters the input and types into it.
void typeInto(QWidget* w, const QString& name, const TextFor& textFor)
{
    const auto text = [&](const QString& own, const QModelIndex& cell = {}) {
        const QString given = textFor ? textFor(w, name, cell) : QString();
        return given.isEmpty() ? own : given;
    };
    if (auto* view = qobject_cast<QTableView*>(w)) {
        const QModelIndex cell = *firstTypedCell(view);
        typedCell = cell;
        typedAt = {cell.row(), cell.column()};
        // A cell that shows a list box holding the column's entry is chosen in: a click opens
        // the list, the letters find the entry.
        const QString typed = text(QStringLiteral("12"), cell);
        if (auto* list = qobject_cast<QComboBox*>(view->indexWidget(cell));
            list && list->findText(typed, Qt::MatchStartsWith) >= 0) {
            gridtyping::chooseInBox(list, typed);
            settle();
            return;
        }
        gridtyping::clickCell(view, cell);
        settle();
        gridtyping::typeKeys(view, typed);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(gridtyping::focused(check), Qt::Key_Space);
    } else {
        w->setFocus(Qt::TabFocusReason);
        settle();
        // A date box takes a whole date: a part of one goes back to the date before it.
        gridtyping::typeKeys(w, text(qobject_cast<QDateTimeEdit*>(w) ? QStringLiteral("01122026")
                                                                     : QStringLiteral("12")));
    }
    settle();
}

// The typing still shown: as typed, or as the box shows a number once left ("12" as "12,00").
bool stillShown(const QString& now, const QString& typed)
{
    const auto plain = [](QString t) {
        t.remove(u'.');
        if (t.contains(u',')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u','))
                t.chop(1);
        }
        return t;
    };
    return now == typed || plain(now) == plain(typed);
}

} // namespace

QStringList inputsOf(QWidget* window)
{
    QStringList names;
    eachInput(window, [&](QWidget*, const QString& name) {
        names << name;
        return false;
    });
    return names;
}

QStringList typedInputFaults(QWidget* window, int index, const QString& name,
                             ScriptedMessageBox& box, const QList<Road>& roads,
                             const TextFor& textFor)
{
    QStringList faults;
    QPointer<QWidget> input;
    int at = 0;
    eachInput(window, [&](QWidget* w, const QString& found) {
        if (at++ != index)
            return false;
        if (found == name)
            input = w;
        return true;
    });
    if (!input)
        return {QStringLiteral("not found in a window opened afresh")};
    const QPointer<QWidget> w(window);
    box.clear();
    typedCell = QPersistentModelIndex();
    typedAt = {-1, -1};
    const QString before = shown(input);
    typeInto(input, name, textFor);
    if (!w || !w->isVisible())
        return {QStringLiteral("the window went as it was typed into")};
    QString typed = input ? shown(input) : QString();
    if (!core::holdsUnsavedTyping(w))
        faults << QStringLiteral("typed (\"%1\" to \"%2\"), the window holds no typing")
                      .arg(before, typed);
    const bool leavable =
        (qobject_cast<QLineEdit*>(input.data()) || qobject_cast<QComboBox*>(input.data()) ||
         qobject_cast<QCheckBox*>(input.data()));
    for (const Road& road : roads) {
        if (!w || !w->isVisible())
            break;
        if (road.leavesTheBox && !leavable)
            continue;
        if (QWidget* cell = openCell(qobject_cast<QTableView*>(input.data()));
            cell && road.givesUpOpenCell) {
            // The first Esc gives up the open cell's edit, as in every grid: the window asks
            // when it still holds typing, at once or on the next Esc.
            const auto asked = box.calls().size();
            QStringList first;
            leaving::roadAsks(
                road.name, road.question, w, box,
                [cell = QPointer<QWidget>(cell)] {
                    if (cell)
                        QTest::keyClick(cell, Qt::Key_Escape);
                },
                first);
            if (box.calls().size() != asked || !w || !w->isVisible()) {
                faults << first;
                continue;
            }
            typed = shown(input);
            if (!core::holdsUnsavedTyping(w))
                continue; // the cell's typing went with its edit
        }
        const auto asked = box.calls().size();
        QStringList roadFaults;
        leaving::roadAsks(road.name, road.question, w, box, road.take, roadFaults);
        // Left for the road's button, the box refused what was typed, said why and went back
        // as it was: the window holds no typing, and the road went on.
        if (box.calls().size() > asked && box.calls().at(asked).Msg != road.question && input &&
            shown(input) == before && !core::holdsUnsavedTyping(w))
            break;
        faults << roadFaults;
        if (input && !stillShown(shown(input), typed))
            faults << road.name + QStringLiteral(": \"Hayır\" kept \"%1\", not the typing \"%2\"")
                                      .arg(shown(input), typed);
    }
    box.dropUnusedAnswers();
    return faults;
}

QStringList letGo(QPointer<QWidget> window, ScriptedMessageBox& box)
{
    QStringList faults;
    if (!window || !window->isVisible())
        return faults;
    // The typing went with an open cell's edit, given up by its Esc: the next Esc asks nothing.
    const bool held = core::holdsUnsavedTyping(window);
    const auto asked = box.calls().size();
    box.answer(core::mrYes);
    box.answer(core::mrNo); // a question of the window's own after it, whether to save
    window->activateWindow();
    settle();
    leaving::pressEsc(window, box);
    if (held && box.calls().size() == asked)
        faults << QStringLiteral("the typing was gone after \"Hayır\"");
    if (!held && box.calls().size() != asked)
        faults << QStringLiteral("Esc asked with the typing given up: ") + box.last().Msg;
    if (window && window->isVisible()) {
        faults << QStringLiteral("\"Evet\" kept the window");
        core::typingStored(window);
        window->close();
        settle();
    }
    box.dropUnusedAnswers();
    return faults;
}

} // namespace typingwalk
