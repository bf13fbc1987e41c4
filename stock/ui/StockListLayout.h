#pragma once
// The stock list's saved look: the grid layout in "StkList.INI" (one section per column
// with "Visible", "Width" and "Index", and "Filtre Satırı"/"Filtre" for the filter row) and
// the window width in CFG/CP.INI. Both live in the program folder, or in the user's
// configuration folder when the program folder cannot be written.
#include <QString>

class DataGrid;

namespace stocklistlayout {

// The folder for the files: the program folder when it is writable, else the user's
// configuration folder.
QString filesFolder(const QString& programFolder);
QString layoutPath(const QString& folder); // <folder>/StkList.INI

// Applies the file to the grid. False (grid untouched) when the file does not exist.
bool load(const QString& path, DataGrid& grid);
// Writes every column of the grid and the filter row state over the file.
bool save(const QString& path, const DataGrid& grid);

// "Liste Yapısını Sakla": the layout file, then StockListWidth := width and CP.INI.
bool store(const QString& folder, const DataGrid& grid, int windowWidth);

enum class ResetResult { Done, WidthFileNotDeleted };
// "Liste Yapısını Orjinale Döndür": deletes both files and sets StockListWidth to 0.
ResetResult reset(const QString& folder);

} // namespace stocklistlayout
