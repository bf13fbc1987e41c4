#pragma once
// The table of the menu's module windows for the keys every window answers one way: for each,
// the typed grids and the header boxes (date, series, number) the walk is to find in it, and
// the grids the walk does not type with its plain values, each with the reason.
#include "TypedGridCases.h"

#include <ostream>
#include <vector>

namespace keyconventions {

struct WindowCase
{
    const char* name;    // readable, the test's name
    const char* command; // the menu command that opens the window
    const char* grids;   // its typed grids, by name, space between, in the walk's order
    const char* boxes;   // its header boxes, kind:name, space between, in the tab order
};

const std::vector<WindowCase>& windowCases();

// A grid the walk finds but does not type two rows into with its plain values, and why.
struct LeftOutGrid
{
    const char* command;
    const char* grid;
    const char* reason;
};

const std::vector<LeftOutGrid>& leftOutGrids();
bool isLeftOut(const QString& command, const QString& grid);

// The captions of the buttons Enter may press: the one that saves or confirms.
bool isConfirmCaption(const QString& caption);

// What the walk types into a cell of the column with that caption, on the row given (0 up).
QString typedValue(const QString& columnCaption, int row);

inline void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace keyconventions
