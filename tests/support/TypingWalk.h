#pragma once
// The walk that types into every input of a window by itself before it tries the roads that
// leave it: the inputs a clerk types a document's data into are found over every page of the
// window (each enabled, visible, editable line, number or date box, editable list box, text of
// several lines, check box, and the first editable cell of each typed grid), not named. Each is
// typed into in a window opened afresh for it alone, then each road is taken and answered
// "Hayır": it must ask, and the window stay with the typing in place.
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QTableView;
class QWidget;
class ScriptedMessageBox;

namespace typingwalk {

// The first cell of the view the clerk can type into: the first row with an editable visible
// cell, its first such column.
std::optional<QModelIndex> firstTypedCell(QTableView* view);

// The inputs of the window, each by name, in the order its pages show them (the window as it
// opened first, then each page as a clerk clicks its tab).
QStringList inputsOf(QWidget* window);

// A road that leaves or clears the window: its name, the question it asks, how it is taken.
struct Road
{
    QString name;
    QString question;
    std::function<void()> take;
    // Esc: in an open cell it first gives up the cell's edit, as in every grid.
    bool givesUpOpenCell = false;
    // The road leaves the input with Tab first: taken from a line box, an editable list box or
    // a check box only (Tab moves between a grid's cells and is a character of a text of several
    // lines; a date or a number box puts back or refuses a part typed as it is left).
    bool leavesTheBox = false;
};

// The text typed into an input (a grid's view with the cell typed into); empty for the walk's
// own: a whole date into a date box, digits into any other box or cell.
using TextFor =
    std::function<QString(QWidget* input, const QString& name, const QModelIndex& cell)>;

// In a window opened afresh: the input that is the index-th of inputsOf (its name given) is
// entered as a clerk enters it (a click on a grid's cell, Tab into a box), typed into (digits,
// Space into a check box), and each road taken and answered "Hayır": each must ask that
// question, "Hayır" on Enter, and the window stay holding the typing, the input showing it. The
// window is left holding the typing.
QStringList typedInputFaults(QWidget* window, int index, const QString& name,
                             ScriptedMessageBox& box, const QList<Road>& roads,
                             const TextFor& textFor = {});

// The typing still held after the "Hayır"s is let go: Esc answered "Evet" must ask once more and
// close the window. A window left open is closed past its question; a question of its own after
// it (whether to save) is answered "Hayır".
QStringList letGo(QPointer<QWidget> window, ScriptedMessageBox& box);

} // namespace typingwalk
