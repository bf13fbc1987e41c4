#pragma once
// The table of the menu windows' typed grids: for each, the clerk's path through its window to
// a stored value (or, for a grid its window does not store on its own, what it stores instead).
#include "TypedGridFixture.h"

#include <ostream>
#include <vector>

namespace typedgrid {

// One typed grid, its window open and active.
struct GridRun
{
    MenuWindows& menu;
    Clerk clerk;
};

struct TypedGridCase
{
    const char* name;    // readable, the test's name
    const char* command; // the menu command that opens the window
    const char* grid;    // the grid's object name
    // What the window stores of it. A grid whose rows another window saves says so here.
    const char* stores;
    // The clerk's path: header fields, the grid's first typed cell, Enter, the save; then the
    // stored row read back and compared with what was typed.
    void (*run)(GridRun&);
};

const std::vector<TypedGridCase>& typedGridCases();

// A page that opens only after the clerk did something first in its window (the stock card's
// alternative units open for a saved card): the walk takes the step before it opens the pages
// of that window; the grid's case takes it on its own path.
struct PageOpening
{
    const char* command;
    void (*step)(GridRun&);
};

const std::vector<PageOpening>& pageOpenings();

inline void PrintTo(const TypedGridCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace typedgrid
