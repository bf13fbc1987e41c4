#pragma once
// What a clerk types into the "Stok Adı" cell of a document's line, the same in every document
// grid (invoices, orders, warehouse slips): the first stock, in name order, whose name starts
// with the text, else the stock whose barcode the text is (a barcode typed into the name
// column); neither is told.
#include <QString>

namespace stock {

// The stock's name starts with the typed text, both in Turkish capitals; an empty text names
// no stock.
bool nameStartsWith(const QString& stockName, const QString& typed);

// A text typed into "Stok Adı" that names no stock and is no stock's barcode.
QString stockNotFoundMessage(const QString& typed);

} // namespace stock
