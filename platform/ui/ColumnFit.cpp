/*
 * Measures a sample text in the view's font and the column's caption in the header's, and widens
 * the column to the larger result; a column already that wide is left alone.
 */
#include "platform/ui/ColumnFit.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {

// The cell's margins and the grid line around the text, with room for a cell editor's frame.
constexpr int kCellPadding = 18;

} // namespace

QString longestBarcodeSample()
{
    return QStringLiteral("8690000000000");
}

QString textSample(int characters)
{
    return QString(characters, QLatin1Char('n'));
}

int columnWidthFor(const QTableView* view, int column, const QString& sample)
{
    const int cell = view->fontMetrics().horizontalAdvance(sample) + kCellPadding;
    const QHeaderView* header = view->horizontalHeader();
    // A view that has no model yet counts as having an empty caption.
    const QString caption =
        view->model() ? view->model()->headerData(column, Qt::Horizontal).toString() : QString();
    // The header's margin counts on both sides: a caption of 100 pixels with a margin of 4 needs
    // 100 + 18 + 8 = 126.
    const int title = header->fontMetrics().horizontalAdvance(caption) + kCellPadding +
                      header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) * 2;
    return std::max(cell, title);
}

void fitColumnTo(QTableView* view, int column, const QString& sample)
{
    const int width = columnWidthFor(view, column, sample);
    if (view->columnWidth(column) < width)
        view->setColumnWidth(column, width);
}
