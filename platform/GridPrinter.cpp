/*
 * Turns a grid's visible columns and its table's rows into pages and paints them to a PDF file, a
 * printer or a preview. The work runs through render: it sets up the device, asks rowsPerPage how
 * many rows fit, lets paginate build the pages as plain text and has paintPage draw each one. Only
 * a preview taken over by an installed handler does not go that way itself. rowsPerPage and
 * paintPage work out line heights separately, so a change of font size or spacing in one needs the
 * same change in the other.
 */
#include "platform/GridPrinter.h"

#include "platform/DataGrid.h"
#include "platform/MemTable.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// One handler shared by all printers, created on first use. While it is empty, preview opens the
// real dialog.
GridPrinter::PreviewHandler& previewHandler()
{
    static GridPrinter::PreviewHandler handler;
    return handler;
}

const qreal kFontPoints = 8;
const qreal kTitlePoints = 12;

} // namespace

GridPrinter::GridPrinter(const DataGrid& grid) : grid_(grid)
{
}

void GridPrinter::setFooter(const QString& left, const QString& right)
{
    footerLeft_ = left;
    footerRight_ = right;
}

// Read from the grid on each call, once for building the pages and again for painting each one.
// Cells are matched to columns by position, so the grid must not change in between.
QVector<GridPrinter::Column> GridPrinter::columns() const
{
    QVector<Column> cols;
    const MemTable* table = grid_.table();
    if (!table)
        return cols;
    for (const QString& field : grid_.fieldsInViewOrder()) {
        if (!grid_.isColumnVisible(field))
            continue;
        const MemField& f = table->field(field);
        const bool numeric = f.type == MemFieldType::Integer || f.type == MemFieldType::LargeInt ||
                             f.type == MemFieldType::Float || f.type == MemFieldType::Money;
        // A width of at least 1 keeps the sum of widths above zero whenever there is a column.
        cols.append({field, f.caption(), qMax(1, grid_.columnWidth(field)), numeric});
    }
    return cols;
}

QString GridPrinter::expand(const QString& text, int page) const
{
    // A set print time gives the same text on each page; without one the clock is read at each
    // call.
    const QDateTime when = printTime_.isValid() ? printTime_ : QDateTime::currentDateTime();
    QString out = text;
    out.replace(QStringLiteral("[Date & Time Printed]"),
                when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    out.replace(QStringLiteral("[Page #]"), QString::number(page));
    return out;
}

QVector<GridPrinter::Page> GridPrinter::paginate(int rowsPerPage) const
{
    // With a step of 0 the loop below would never get past the first row.
    rowsPerPage = qMax(1, rowsPerPage);
    const QVector<Column> cols = columns();
    const MemTable* table = grid_.table();
    QStringList header;
    QStringList totals;
    const QStringList sums = grid_.footerFields();
    for (const Column& c : cols) {
        header << c.caption;
        // Columns without a sum get an empty text, so the totals line up with the columns by
        // position.
        totals << (sums.contains(c.field.toUpper()) ? grid_.footerText(c.field) : QString());
    }
    QVector<Page> pages;
    const int rows = table ? table->recordCount() : 0;
    // 45 rows at 20 a page start at 0, 20 and 40, giving pages of 20, 20 and 5 rows. The test for
    // 0 makes one page, with titles and header, even when there are no rows.
    for (int start = 0; start == 0 || start < rows; start += rowsPerPage) {
        Page page;
        page.titleLines = titleLines_;
        page.header = header;
        for (int r = start; r < qMin(rows, start + rowsPerPage); ++r) {
            QStringList cells;
            for (const Column& c : cols)
                cells << table->displayTextAt(r, table->fieldIndex(c.field));
            page.rows.append(cells);
        }
        // The page is not yet in the list, so the size plus 1 is its own number, counted from 1.
        page.footerLeft = expand(footerLeft_, pages.size() + 1);
        page.footerRight = expand(footerRight_, pages.size() + 1);
        pages.append(page);
    }
    // The totals go on the last page only; the loop has made at least one, so last() has something
    // to return.
    if (!sums.isEmpty())
        pages.last().totals = totals;
    return pages;
}

int GridPrinter::rowsPerPage(QPagedPaintDevice* device) const
{
    const QRectF area = device->pageLayout().paintRectPixels(device->logicalDpiX());
    QFont font;
    font.setPointSizeF(kFontPoints);
    QFont titleFont = font;
    titleFont.setPointSizeF(kTitlePoints);
    // Measured for the device, so that the heights are in the same dots as the page area.
    const qreal line = QFontMetricsF(font, device).height() * 1.3;
    const qreal title = QFontMetricsF(titleFont, device).height() * 1.3;
    // Title lines, the header, the totals line and the footer take their room.
    const qreal rest = area.height() - title * titleLines_.size() - line * 4;
    return qMax(1, static_cast<int>(rest / line));
}

QVector<GridPrinter::Page> GridPrinter::render(QPagedPaintDevice* device) const
{
    // The layout comes first, because rowsPerPage measures the area that page size, orientation
    // and margins leave.
    device->setPageSize(pageSize_);
    device->setPageOrientation(orientation_);
    device->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    const QVector<Page> pages = paginate(rowsPerPage(device));
    QPainter p(device);
    // When painting cannot start, the caller still gets the computed pages, but nothing is drawn.
    if (!p.isActive())
        return pages;
    // The painter's origin is already the corner inside the margins, so only the size of the paint
    // area is used.
    const QRectF area(QPointF(0, 0),
                      device->pageLayout().paintRectPixels(device->logicalDpiX()).size());
    for (int i = 0; i < pages.size(); ++i) {
        // Starting the painter opened the first page; a new one is needed only between pages.
        if (i > 0)
            device->newPage();
        paintPage(p, pages[i], area);
    }
    return pages;
}

void GridPrinter::paintPage(QPainter& p, const Page& page, const QRectF& area) const
{
    QFont font;
    font.setPointSizeF(kFontPoints);
    QFont bold = font;
    bold.setBold(true);
    QFont titleFont = bold;
    titleFont.setPointSizeF(kTitlePoints);
    const qreal line = QFontMetricsF(font, p.device()).height() * 1.3;
    const qreal titleLine = QFontMetricsF(titleFont, p.device()).height() * 1.3;

    // Column widths follow the grid, scaled down when the page is narrower.
    const QVector<Column> cols = columns();
    qreal total = 0;
    for (const Column& c : cols)
        total += c.width;
    // Grid widths count as pixels at 96 to the inch. At 300 dots per inch the factor is 3.125, so
    // 400 pixels become 1250 dots; a grid of 1000 pixels on an area 2000 dots wide is held to a
    // factor of 2.
    const qreal scale =
        total > 0 ? qMin(area.width() / total, p.device()->logicalDpiX() / 96.0) : 1.0;
    // Holds the column edges, one more than there are columns: column c runs from xs[c] to xs[c +
    // 1].
    QVector<qreal> xs{area.left()};
    for (const Column& c : cols)
        xs.append(xs.last() + c.width * scale);

    qreal y = area.top();
    p.setFont(titleFont);
    for (const QString& t : page.titleLines) {
        p.drawText(QRectF(area.left(), y, area.width(), titleLine), Qt::AlignHCenter, t);
        y += titleLine;
    }
    // Draws at the shared y and moves it down one line, so the order of the calls is the order on
    // the page.
    auto drawRow = [&](const QStringList& cells, bool boxed) {
        for (int c = 0; c < cols.size() && c < cells.size(); ++c) {
            const QRectF cell(xs[c], y, xs[c + 1] - xs[c], line);
            if (boxed)
                p.drawRect(cell);
            p.drawText(cell.adjusted(2, 0, -2, 0),
                       (cols[c].numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       cells[c]);
        }
        y += line;
    };
    p.setFont(bold);
    drawRow(page.header, true);
    p.setFont(font);
    for (const QStringList& row : page.rows)
        drawRow(row, false);
    if (!page.totals.isEmpty()) {
        p.setFont(bold);
        p.drawLine(QPointF(area.left(), y), QPointF(xs.last(), y));
        drawRow(page.totals, false);
    }
    p.setFont(font);
    // Placed from the bottom edge, not after the last row, so it stays put on a half-filled page.
    const QRectF foot(area.left(), area.bottom() - line, area.width(), line);
    p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, page.footerLeft);
    p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, page.footerRight);
}

bool GridPrinter::printToPdf(const QString& path) const
{
    QPdfWriter writer(path);
    // Set before rendering, as the paint area and the font heights in dots depend on it.
    writer.setResolution(300);
    render(&writer);
    return true;
}

bool GridPrinter::printWithDialog(QWidget* parent) const
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    render(&printer);
    return true;
}

void GridPrinter::preview(QWidget* parent, const QString& caption) const
{
    if (previewHandler()) {
        previewHandler()(*this, parent, caption);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(pageSize_);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(caption);
    // The dialog asks for painting whenever it needs the pages again, so render may run several
    // times. The captured printer outlives these calls because exec returns only when the dialog
    // is closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [this](QPrinter* target) { render(target); });
    dialog.exec();
}

// Returns the handler it replaces, so a caller can put it back afterwards.
GridPrinter::PreviewHandler GridPrinter::setPreviewHandler(PreviewHandler handler)
{
    PreviewHandler previous = previewHandler();
    previewHandler() = std::move(handler);
    return previous;
}
