#pragma once
// Prints a DataGrid as it is shown: the visible columns in their order and widths, the rows
// that pass its filters (while grouped: the group lines, the rows of the open groups and the
// group footers) and its footer sums, under title lines on every page, with a footer
// line whose texts may hold "[Date & Time Printed]" and "[Page #]". It builds a report
// template on the fly and prints through the report engine, so its output goes where every
// report's goes: the preview "Baskı Önizleme", a printer (with the print dialog), a PDF file.
// The preview goes through a replaceable handler so tests can look at the pages instead of a
// modal window.
#include "platform/report/ReportPage.h"

#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>
#include <QVector>
#include <functional>

class DataGrid;
class QPagedPaintDevice;
class QPainter;
class QWidget;

class GridPrinter
{
public:
    // The text of one printed page.
    struct Page
    {
        QStringList titleLines;
        QStringList header;        // captions of the printed columns
        QVector<QStringList> rows; // cell texts; a group line is its text alone
        QStringList totals;        // footer sums under their columns; empty on all but the last
        QString footerLeft;
        QString footerRight;
    };

    explicit GridPrinter(const DataGrid& grid);

    void setTitleLines(const QStringList& lines) { titleLines_ = lines; }
    void setFooter(const QString& left, const QString& right);
    void setPageSize(const QPageSize& size) { pageSize_ = size; }
    void setOrientation(QPageLayout::Orientation o) { orientation_ = o; }
    // The time the footer shows; now when not set.
    void setPrintTime(const QDateTime& time) { printTime_ = time; }

    // The pages with the given number of rows each.
    QVector<Page> paginate(int rowsPerPage) const;
    // The pages as they fit on the paper, painted on the device.
    QVector<Page> render(QPagedPaintDevice* device) const;
    // The laid-out pages on the paper, as the engine prints them.
    ReportPages layout() const;

    bool printToPdf(const QString& path) const;
    // Print dialog, then the chosen printer; false when cancelled. With no printer installed
    // it says so and offers a PDF.
    bool printWithDialog(QWidget* parent) const;
    // Print preview captioned as given.
    void preview(QWidget* parent, const QString& caption) const;

    using PreviewHandler =
        std::function<void(const GridPrinter&, QWidget* parent, const QString& caption)>;
    // Replaces the preview; an empty handler brings back the real preview window.
    static PreviewHandler setPreviewHandler(PreviewHandler handler);

private:
    struct Column
    {
        QString field;
        QString caption;
        int width;
        bool numeric;
    };
    QVector<Column> columns() const;
    // rowsPerPage 0: as many as fit on the paper.
    ReportPages layout(int rowsPerPage) const;
    static QVector<Page> pagesOf(const ReportPages& laidOut);

    const DataGrid& grid_;
    QStringList titleLines_;
    QString footerLeft_;
    QString footerRight_;
    QPageSize pageSize_{QPageSize::A4};
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QDateTime printTime_;
};
