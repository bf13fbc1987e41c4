/*
 * Turns what a DataGrid shows into a report template with its data, and has the report engine lay
 * that out as pages. The private layout() serves every output: it takes the columns, sizes the
 * bands in millimetres, deals the grid's lines out to pages and runs ReportLayout. ReportRenderer
 * then paints, prints or previews the result, while pagesOf() reads the texts back out of it by
 * band and object name. Each output lays the grid out anew, so titles, footer, paper and time have
 * to be set before it is called.
 */
#include "platform/ui/GridPrinter.h"

#include "platform/GroupedRowsModel.h"
#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/ReportRenderer.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <map>

namespace {

// One handler shared by all printers, empty until setPreviewHandler() fills it.
GridPrinter::PreviewHandler& previewHandler()
{
    static GridPrinter::PreviewHandler handler;
    return handler;
}

// Millimetres of the built template.
const qreal kMargin = 10;
const qreal kTitleHeight = 6;
const qreal kHeaderHeight = 5;
const qreal kRowHeight = 4.2;
const qreal kTotalsHeight = 5;
const qreal kFooterHeight = 6;
const qreal kPixelMm = 25.4 / 96; // grid column widths are screen pixels
// The dataset names tie three places together: the band, the "[Satirlar.\"C0\"]" texts of its
// cells and setDataset(). They have to change together.
const QString kRows = QStringLiteral("Satirlar");
const QString kChunks = QStringLiteral("Sayfalar");
const QString kGroup = QStringLiteral("Grup"); // a group's line across the columns

ReportFont font(qreal points, bool bold)
{
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

// `align` gives the horizontal side only; vertical centring is added here.
ReportObject textObject(const QString& name, const QRectF& rect, const QString& text,
                        Qt::Alignment align, const ReportFont& f, int frame = FrameNone)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    o.name = name;
    o.rect = rect;
    o.text = text;
    o.align = align | Qt::AlignVCenter;
    o.font = f;
    o.frame = frame;
    return o;
}

// The footer text as a template text: its pieces are variables (data, printed as they are),
// "[Page #]" becomes the page number.
QString footerTemplate(const QString& text, const QString& prefix, ReportData& data)
{
    // "Sayfa [Page #]" splits into "Sayfa " and an empty piece and becomes
    // "[AltSol0][PAGE][AltSol1]" with the prefix AltSol. The prefix keeps the variables of the two
    // footer texts apart.
    const QStringList pieces = text.split(QStringLiteral("[Page #]"));
    QString out;
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("[PAGE]");
        const QString name = prefix + QString::number(i);
        data.setVariable(name, pieces[i]);
        out += QLatin1Char('[') + name + QLatin1Char(']');
    }
    return out;
}

} // namespace

// Only a reference to the grid is kept: the grid has to outlive the printer, and changes made to
// it between two outputs show in the second.
GridPrinter::GridPrinter(const DataGrid& grid) : grid_(grid)
{
}

void GridPrinter::setFooter(const QString& left, const QString& right)
{
    footerLeft_ = left;
    footerRight_ = right;
}

QVector<GridPrinter::Column> GridPrinter::columns() const
{
    QVector<Column> cols;
    const platform::MemTable* table = grid_.table();
    if (!table)
        return cols;
    for (const QString& field : grid_.fieldsInViewOrder()) {
        if (!grid_.isColumnVisible(field))
            continue;
        const platform::MemField& f = table->field(field);
        const bool numeric = f.type == platform::MemFieldType::Integer ||
                             f.type == platform::MemFieldType::LargeInt ||
                             f.type == platform::MemFieldType::Float ||
                             f.type == platform::MemFieldType::Money;
        // A width of at least one pixel keeps the cell's rectangle from being empty; `numeric`
        // later puts the caption, the cells and the sum on the right.
        cols.append({field, f.caption(), qMax(1, grid_.columnWidth(field)), numeric});
    }
    return cols;
}

ReportPages GridPrinter::layout() const
{
    return layout(0);
}

ReportPages GridPrinter::layout(int rowsPerPage) const
{
    const QVector<Column> cols = columns();
    const platform::MemTable* table = grid_.table();
    const bool totals = !grid_.footerFields().isEmpty();

    ReportTemplate t;
    const QSizeF paper = pageSize_.size(QPageSize::Millimeter);
    t.pageSize = orientation_ == QPageLayout::Landscape ? paper.transposed() : paper;
    t.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    const qreal width = t.pageSize.width() - 2 * kMargin;
    // With one title line and totals this is 20 + 6 + 5 + 5 + 6 = 42 mm. Upright A4 (297 mm) then
    // leaves 255 mm, and 255 / 4.2 gives 60 rows. When the caller fixes the rows instead, the
    // paper's height is fitted to them: 10 rows make 84.01 mm, the last 0.01 being slack for
    // rounding.
    const qreal fixed = 2 * kMargin + kTitleHeight * titleLines_.size() + kHeaderHeight +
                        (totals ? kTotalsHeight : 0) + kFooterHeight;
    // Every page keeps room for the totals line, so the last page always has it.
    if (rowsPerPage > 0)
        t.pageSize.setHeight(fixed + rowsPerPage * kRowHeight + 0.01);
    else
        rowsPerPage = qMax(1, int((t.pageSize.height() - fixed) / kRowHeight));

    // Column widths follow the grid, narrowed together when the page is narrower.
    qreal total = 0;
    for (const Column& c : cols)
        total += c.width * kPixelMm;
    // Columns are narrowed but never widened. 1000 pixels are about 264.6 mm; on the 190 mm
    // between A4's margins the scale is about 0.72, so a 100 pixel column prints 19 mm wide.
    // Without columns the total is 0 and nothing is divided.
    const qreal scale = total > width ? width / total : 1.0;
    // Holds the columns' edges, one more than there are columns, so xs[c + 1] is the right edge of
    // column c and the last entry is the width of the whole table.
    QVector<qreal> xs{0};
    for (const Column& c : cols)
        xs.append(xs.last() + c.width * kPixelMm * scale);

    ReportData data;
    ReportBand titles{ReportBand::Kind::PageHeader, {}, {}, kTitleHeight * titleLines_.size(), {}};
    for (int i = 0; i < titleLines_.size(); ++i) {
        const QString name = QStringLiteral("Baslik%1").arg(i);
        titles.objects.append(textObject(name, QRectF(0, kTitleHeight * i, width, kTitleHeight),
                                         QString(), Qt::AlignHCenter, font(12, true)));
        data.setObjectText(name, titleLines_[i]);
    }
    ReportBand header{ReportBand::Kind::ColumnHeader, {}, {}, kHeaderHeight, {}};
    ReportBand chunk{ReportBand::Kind::MasterData, kChunks, {}, 0, {}};
    // Each master row opens a page and brings the detail rows with the same SAYFA value, so the
    // page breaks follow rowsPerPage.
    chunk.newPage = true;
    ReportBand rows{ReportBand::Kind::DetailData, kRows, {}, kRowHeight, {}};
    ReportBand sumBand{ReportBand::Kind::Summary, {}, {}, kTotalsHeight, {}};
    ReportObject rule;
    rule.kind = ReportObject::Kind::Line;
    rule.rect = QRectF(0, 0.3, xs.last(), 0);
    sumBand.objects.append(rule);
    // The order of these names is the order in which the values of each row are appended below:
    // page, group text if grouped, then the cells.
    QStringList fields{QStringLiteral("SAYFA")};
    const platform::GroupedRowsModel* grouped = grid_.groupedRows();
    if (grouped) {
        fields << kGroup;
        // Lies over the same place as the cells. They don't collide, because a group line has
        // empty cells and other lines have an empty group text.
        rows.objects.append(textObject(kGroup, QRectF(0, 0, xs.last(), kRowHeight),
                                       QStringLiteral("[%1.\"%2\"]").arg(kRows, kGroup),
                                       Qt::AlignLeft, font(8, true)));
    }
    for (int c = 0; c < cols.size(); ++c) {
        const QRectF cell(xs[c], 0, xs[c + 1] - xs[c], kRowHeight);
        const Qt::Alignment align = cols[c].numeric ? Qt::AlignRight : Qt::AlignLeft;
        const QString field = QStringLiteral("C%1").arg(c);
        fields << field;
        header.objects.append(textObject(QStringLiteral("Sutun%1").arg(c),
                                         QRectF(xs[c], 0, cell.width(), kHeaderHeight), QString(),
                                         align, font(8, true), FrameAll));
        data.setObjectText(QStringLiteral("Sutun%1").arg(c), cols[c].caption);
        rows.objects.append(textObject(QStringLiteral("Hucre%1").arg(c), cell,
                                       QStringLiteral("[%1.\"%2\"]").arg(kRows, field), align,
                                       font(8, false)));
        const QString sumName = QStringLiteral("Toplam%1").arg(c);
        // The sums sit 0.5 mm down to clear the rule at 0.3 mm; 0.5 + 4.2 still fits the 5 mm
        // band.
        sumBand.objects.append(
            textObject(sumName, cell.translated(0, 0.5), QString(), align, font(8, true)));
        data.setObjectText(sumName, grid_.footerText(grid_.footerFieldUnder(cols[c].field)));
    }
    // Taken once, so both footer texts and the date given to the engine agree.
    const QDateTime when = printTime_.isValid() ? printTime_ : QDateTime::currentDateTime();
    const QString stamp = when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    ReportBand footer{ReportBand::Kind::PageFooter, {}, {}, kFooterHeight, {}};
    const QRectF foot(0, 1, width, kFooterHeight - 1);
    // Both texts span the full width and differ by alignment. pagesOf() tells them apart by the
    // name AltSol, so a new name has to be changed there too. The time is put in before the text
    // is split, on a copy, since replace() edits in place.
    footer.objects.append(textObject(
        QStringLiteral("AltSol"), foot,
        footerTemplate(QString(footerLeft_).replace(QStringLiteral("[Date & Time Printed]"), stamp),
                       QStringLiteral("AltSol"), data),
        Qt::AlignLeft, font(8, false)));
    footer.objects.append(textObject(
        QStringLiteral("AltSag"), foot,
        footerTemplate(
            QString(footerRight_).replace(QStringLiteral("[Date & Time Printed]"), stamp),
            QStringLiteral("AltSag"), data),
        Qt::AlignRight, font(8, false)));

    t.bands = {titles, header, chunk, rows};
    if (totals)
        t.bands.append(sumBand);
    t.bands.append(footer);

    // The rows as the grid shows them, a page's worth per master row; while grouped, its
    // group lines, the rows of the open groups and the group footers.
    ReportDataset cells(fields);
    ReportDataset chunks({QStringLiteral("SAYFA")});
    // While grouped, group lines and group footers count as lines too and use up room on the page.
    const int count = !table ? 0 : grouped ? grouped->rowCount() : table->recordCount();
    for (int r = 0; r < count; ++r) {
        // The page number, from 0: with 60 rows a page, 130 lines give the pages 0, 1 and 2 with
        // 60, 60 and 10 lines.
        QVariantList row{r / rowsPerPage};
        const auto kind = grouped ? grouped->kind(r) : platform::GroupedRowsModel::Kind::Row;
        const int group = grouped ? grouped->groupOf(r) : -1;
        if (grouped) {
            // Four spaces of indent for each level: a group at level 2 starts after eight.
            row << (kind == platform::GroupedRowsModel::Kind::Group
                        ? QString(4 * grouped->groups()[group].level, QLatin1Char(' ')) +
                              grouped->groupText(group)
                        : QString());
        }
        // Used only for lines of kind Row; the other kinds take their texts from the group.
        const int tableRow = grouped ? grouped->tableRow(r) : r;
        for (const Column& c : cols) {
            if (kind == platform::GroupedRowsModel::Kind::Row)
                row << table->displayTextAt(tableRow, table->fieldIndex(c.field));
            else if (kind == platform::GroupedRowsModel::Kind::Footer)
                row << grouped->footerText(group, grid_.model()->columnOfField(c.field));
            else
                row << QString();
        }
        cells.appendRow(row);
        // The first line of each page adds that page's master row, so no page is without lines and
        // an empty grid adds none.
        if (r % rowsPerPage == 0)
            chunks.appendRow({r / rowsPerPage});
    }
    data.setDataset(kRows, cells);
    data.setDataset(kChunks, chunks);
    data.setDetailKey(kRows, QStringLiteral("SAYFA"), QStringLiteral("SAYFA"));
    return ReportLayout(t, data, when.date()).run();
}

QVector<GridPrinter::Page> GridPrinter::pagesOf(const ReportPages& laidOut)
{
    QVector<Page> pages;
    for (const ReportPage& laid : laidOut) {
        Page page;
        // Items with the same top make one line, and the map's order puts the lines from top to
        // bottom. Within a line the cells keep the order in which the engine laid them out.
        std::map<qreal, QStringList> rows; // by their place on the page
        std::map<qreal, QString> groups;   // group lines by their place
        for (const ReportItem& item : laid.items) {
            if (item.kind != ReportItem::Kind::Text)
                continue;
            switch (item.band) {
            case ReportBand::Kind::PageHeader:
                page.titleLines << item.text;
                break;
            case ReportBand::Kind::ColumnHeader:
                page.header << item.text;
                break;
            case ReportBand::Kind::DetailData:
                if (item.name == kGroup)
                    groups[item.rect.top()] = item.text;
                else
                    rows[item.rect.top()] << item.text;
                break;
            case ReportBand::Kind::Summary:
                page.totals << item.text;
                break;
            case ReportBand::Kind::PageFooter:
                (item.name == QLatin1String("AltSol") ? page.footerLeft : page.footerRight) =
                    item.text;
                break;
            default:
                break;
            }
        }
        for (const auto& row : rows) {
            // A line without a group text gets an empty entry here and keeps its cells. For a
            // group line the text replaces the row of empty cells found at the same top.
            const QString group = groups[row.first];
            page.rows.append(group.isEmpty() ? row.second : QStringList{group});
        }
        pages.append(page);
    }
    return pages;
}

QVector<GridPrinter::Page> GridPrinter::paginate(int rowsPerPage) const
{
    // At least 1, because 0 would make layout() fit the rows to the paper.
    return pagesOf(layout(qMax(1, rowsPerPage)));
}

QVector<GridPrinter::Page> GridPrinter::render(QPagedPaintDevice* device) const
{
    const ReportPages laidOut = layout(0);
    // Size, orientation and margins are set before the painter starts, since on an open document
    // they would count only from the next page. The device's margins are zero because the template
    // brings its own 10 mm.
    device->setPageSize(pageSize_);
    device->setPageOrientation(orientation_);
    device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter p(device);
    if (p.isActive()) {
        for (int i = 0; i < laidOut.size(); ++i) {
            // The painter starts on a first page of its own, so a new one is needed only from the
            // second on.
            if (i > 0)
                device->newPage();
            // The scale is device dots per millimetre: 1200 dpi gives about 47.2.
            ReportRenderer::paintPage(p, laidOut[i], device->logicalDpiX() / 25.4);
        }
    }
    // The texts come back even when the painter could not start on the device.
    return pagesOf(laidOut);
}

bool GridPrinter::printToPdf(const QString& path) const
{
    return ReportRenderer::writePdf(layout(0), path);
}

bool GridPrinter::printWithDialog(QWidget* parent) const
{
    return ReportRenderer::print(layout(0), parent, true);
}

void GridPrinter::preview(QWidget* parent, const QString& caption) const
{
    // The handler gets the printer itself and not laid-out pages, so it can choose paginate(),
    // render() or layout().
    if (previewHandler()) {
        previewHandler()(*this, parent, caption);
        return;
    }
    ReportRenderer::preview(layout(0), parent, caption);
}

// Returns the handler that was set before, so a caller can put it back when done.
GridPrinter::PreviewHandler GridPrinter::setPreviewHandler(PreviewHandler handler)
{
    PreviewHandler previous = previewHandler();
    previewHandler() = std::move(handler);
    return previous;
}
