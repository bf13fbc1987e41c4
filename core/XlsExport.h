#pragma once
// Saves the visible fields and rows of an in-memory table as a one-sheet
// spreadsheet file in the binary Excel form (BIFF records), so a report's
// result opens in a spreadsheet program.
namespace platform {
class MemTable;
}
class QString;

namespace core {

// Writes FileName + ".XLS", replacing an existing file: a header row of field
// labels, then one row per visible record. Throws std::runtime_error when the
// file cannot be written, or when the table has more rows than a sheet holds.
void ExportDataSetToXls(const platform::MemTable& Table, const QString& FileName);

} // namespace core
