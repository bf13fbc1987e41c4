#pragma once
// A list box in a grid's cell (the box a cell shows, or a cell's open editor) changes its choice
// only while its list is open or when a key types a choice by its first letters: Up, Down,
// Page Up and Page Down move between the grid's rows as they do from every other cell (the
// list box of the row reached takes the keyboard), and the mouse wheel scrolls the grid. An
// arrow that only moved the cursor never changes a stored account or material.
class QAbstractItemView;
class QWidget;

// Every list box in the grid's cells, those put there later too.
void keepArrowsForRows(QAbstractItemView* grid);
// The same for every grid of the window (from setUpWindowKeys).
void keepArrowsForRowsInEveryGrid(QWidget* window);
