#pragma once
// Columns wide enough for what they show: the width a column of a grid needs to show a sample
// text of its cells whole, and its caption.
#include <QString>

class QTableView;

// A 13-digit barcode (EAN-13), the longest the document grids show.
QString longestBarcodeSample();
// A sample of `characters` average characters, for name columns (an account's title).
QString textSample(int characters);

// The width that shows `sample` in a cell of the view and the column's caption whole.
int columnWidthFor(const QTableView* view, int column, const QString& sample);
// Widens the column to that width (never narrows it).
void fitColumnTo(QTableView* view, int column, const QString& sample);
