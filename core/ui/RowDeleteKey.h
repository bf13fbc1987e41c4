#pragma once
// Ctrl+Delete deletes the grid's current row, after the question every grid asks ("Kayıt
// silinsin mi ?" under "Onay", Yes and No): the key works wherever the cursor stands in the grid,
// an open cell editor or a cell's list box included. A row that is no line (the free row after
// the lines) asks nothing.
#include <functional>

class QAbstractItemView;

namespace core {

// The question before a grid's row goes; true for Yes.
bool confirmRowDelete();

// rowExists: the row holds a line that can go; remove: takes it away (the window shows the
// lines again).
void deleteRowWithControlDelete(QAbstractItemView* grid, std::function<bool(int row)> rowExists,
                                std::function<void(int row)> remove);

// For a grid whose own Ctrl+Delete shortcut (context Qt::WidgetWithChildrenShortcut) asks
// its question itself: the key reaches it from an open cell editor too, which as a line edit
// would take it as "delete to the end of the word".
void letEditorsPassControlDelete(QAbstractItemView* grid);

} // namespace core
