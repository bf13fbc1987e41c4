#pragma once
// The commands a list window offers for its grid: "Filtreleme Satırı" (Ctrl+F) toggles the
// filter row, "Gruplama Alanı" (Ctrl+G) the grouping box. The window owns them (its menu and
// shortcuts), so the grid's own Ctrl+F and Ctrl+G are turned off.
#include <QList>

class DataGrid;
class QAction;
class QWidget;

// Adds both commands to the window, in that order, and returns them.
QList<QAction*> addGridToggleActions(QWidget* window, DataGrid* grid);
