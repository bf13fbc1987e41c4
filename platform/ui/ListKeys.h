#pragma once
// A list of documents or records that opens a row on a double-click opens it on Enter too, and
// on Space where the list has no other use for the key (it holds one choice at a time and no
// ticks). A list whose rows open nothing (a folder tree beside a file list) lets Enter move on
// to the next input of the window. The typed grids and the DataGrid keep their own Enter, but
// for a typed grid's cell nothing can be typed into that a double-click opens.
class QAbstractItemView;
class QWidget;

void openRowsOnEnter(QAbstractItemView* list);
// The same for every list of the window (from setUpWindowKeys).
void openRowsOnEnterInEveryList(QWidget* window);
// The dialogs and pickers the window opens itself (their own exec()), and the windows it shows
// beside itself (a list as a tool window), get the window's key setup as they first show, and
// so do theirs in turn.
void setUpKeysOfOwnDialogs(QWidget* window, void (*setUp)(QWidget*));
