/*
 * Turns laid-out pages, measured in millimetres, into pixels on an image, a PDF or a printer.
 * These outputs share paintPage and differ in the device and in the scale, which is the resolution
 * divided by 25.4. PDF and printer also share paintAll, which sets the paper and steps through the
 * pages. Questions, messages and dialogs go through one set of prompts kept for the whole program,
 * which setReportPrompts can exchange.
 */
#include "platform/ui/report/ReportRenderer.h"

#include "platform/ui/report/ReportPreview.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

const char* const kNoPrinterQuestion =
    "SİSTEMDE YÜKLÜ YAZICI BULUNAMADI. RAPOR PDF DOSYASI OLARAK KAYDEDİLSİN Mİ ?";

namespace {

// Builds a new set on each call, so setReportPrompts can take the real dialogs from here even
// while replacements are in use.
ReportPrompts realPrompts()
{
    ReportPrompts p;
    p.confirm = [](QWidget* parent, const QString& question) {
        return QMessageBox::question(parent, QStringLiteral("Dikkat"), question,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    p.pdfPath = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("PDF Olarak Kaydet"), QString(),
                                            QStringLiteral("PDF (*.pdf)"));
    };
    p.message = [](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, QStringLiteral("Dikkat"), text);
    };
    p.printDialog = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    p.printers = [] { return QPrinterInfo::availablePrinterNames(); };
    p.preview = [](const ReportPages& pages, QWidget* parent, const QString& caption) {
        ReportPreview window(pages, parent);
        if (!caption.isEmpty())
            window.setWindowTitle(caption);
        window.exec();
    };
    return p;
}

ReportPrompts& prompts()
{
    // Built on first use and shared from then on; setReportPrompts changes this same object
    // through the reference.
    static ReportPrompts current = realPrompts();
    return current;
}

QFont deviceFont(const ReportFont& f, qreal dotsPerMm)
{
    // At 300 dpi there are about 11.81 dots per mm, so 10 points give 10 / 72 * 25.4 * 11.81 =
    // 41.7, rounded to 42 pixels. The lower limit of 1 is there because Qt refuses a pixel size of
    // zero.
    QFont font(f.family);
    // Points are 1/72 inch; the painter works in device pixels.
    font.setPixelSize(qMax(1, qRound(f.points / 72.0 * 25.4 * dotsPerMm)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

void paintFrame(QPainter& p, const QRectF& r, int frame)
{
    // The frame is a set of bits, one per side, so the sides are tested independently and drawn
    // with the pen the caller has set.
    if (frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintChart(QPainter& p, const QRectF& r, const QVector<QPair<QString, double>>& series,
                const QFont& font)
{
    // Returns before the slot width is divided by the number of values.
    if (series.isEmpty())
        return;
    double top = 0;
    for (const auto& s : series)
        top = qMax(top, s.second);
    // With no value above zero the highest stays 0; 1 keeps the bar heights from dividing by zero
    // and leaves the bars flat.
    if (top <= 0)
        top = 1;
    p.setFont(font);
    // A strip a little higher than one text line is kept free under the bars for the names.
    const qreal label = QFontMetricsF(font).height() * 1.2;
    const QRectF plot = r.adjusted(0, 0, 0, -label);
    const qreal slot = plot.width() / series.size();
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    for (int i = 0; i < series.size(); ++i) {
        // The highest value fills the plot: with values 50 and 200 the bars take a quarter and the
        // whole of the height. A negative value counts as zero.
        const qreal h = plot.height() * qMax(0.0, series[i].second) / top;
        // The bar takes the middle 70 percent of its slot: a slot 100 wide has 15 free, 70 of bar
        // and 15 free.
        const QRectF bar(plot.left() + slot * i + slot * 0.15, plot.bottom() - h, slot * 0.7, h);
        p.fillRect(bar, QColor(70, 110, 170));
        p.drawText(QRectF(plot.left() + slot * i, plot.bottom(), slot, label),
                   Qt::AlignHCenter | Qt::AlignTop, series[i].first);
    }
}

} // namespace

const ReportPrompts& reportPrompts()
{
    return prompts();
}

ReportPrompts setReportPrompts(const ReportPrompts& replacement)
{
    // Must be a copy taken before the assignments below, since p refers to the set in use. Handing
    // it back to this function restores the earlier prompts.
    const ReportPrompts previous = prompts();
    const ReportPrompts real = realPrompts();
    ReportPrompts& p = prompts();
    // An empty member goes back to the real dialog, not to the replacement that was in use before.
    p.confirm = replacement.confirm ? replacement.confirm : real.confirm;
    p.pdfPath = replacement.pdfPath ? replacement.pdfPath : real.pdfPath;
    p.message = replacement.message ? replacement.message : real.message;
    p.printDialog = replacement.printDialog ? replacement.printDialog : real.printDialog;
    p.printers = replacement.printers ? replacement.printers : real.printers;
    p.preview = replacement.preview ? replacement.preview : real.preview;
    return previous;
}

namespace ReportRenderer {

void paintPage(QPainter& p, const ReportPage& page, qreal k)
{
    // Items change the pen, brush and font; save and restore keep those changes from the caller's
    // painter. Items are painted in list order, so a later one covers an earlier one.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    auto scaled = [k](const QRectF& r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };
    for (const ReportItem& item : page.items) {
        const QRectF r = scaled(item.rect);
        // At least one pixel wide, so thin lines still show on screen: 0.1 mm at 96 dpi would be
        // 0.38 pixels.
        p.setPen(QPen(Qt::black, qMax(1.0, item.lineWidth * k)));
        p.setBrush(Qt::NoBrush);
        switch (item.kind) {
        case ReportItem::Kind::Text: {
            const QFont font = deviceFont(item.font, k);
            p.setFont(font);
            // Half a millimetre is kept free at the left and right, so the text does not touch the
            // frame.
            const qreal pad = 0.5 * k;
            // Text wraps only in a box tall enough for two lines; a one-line cell is cut at
            // its edge rather than spilling over the next row.
            const bool wrap = r.height() >= 2 * QFontMetricsF(font, p.device()).lineSpacing();
            p.drawText(r.adjusted(pad, 0, -pad, 0),
                       int(item.align) | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine), item.text);
            paintFrame(p, r, item.frame);
            break;
        }
        case ReportItem::Kind::Line:
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportItem::Kind::Rectangle:
            p.drawRect(r);
            break;
        case ReportItem::Kind::Picture:
            if (!item.image.isNull()) {
                // Fits the picture into the box without distorting it: 200 x 100 in a box of 40 x
                // 40 becomes 40 x 20, placed at the top left.
                const QSizeF fit = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(r.topLeft(), fit), item.image);
            }
            paintFrame(p, r, item.frame);
            break;
        case ReportItem::Kind::Barcode: {
            // The bars are measured from the item's own corner, so they are scaled first and then
            // moved to the item's place on the page.
            for (const QRectF& bar : item.bars)
                p.fillRect(scaled(bar).translated(r.topLeft()), Qt::black);
            ReportFont small = item.font;
            // The text under the bars gets the lowest fifth of the box, and its font may not be
            // taller than that: a box 15 mm high leaves 3 mm, about 8.5 points.
            small.points = qMin(small.points, item.rect.height() * 0.2 / 25.4 * 72.0);
            p.setFont(deviceFont(small, k));
            p.drawText(QRectF(r.left(), r.top() + r.height() * 0.8, r.width(), r.height() * 0.2),
                       Qt::AlignHCenter | Qt::AlignVCenter, item.text);
            break;
        }
        case ReportItem::Kind::Chart:
            paintChart(p, r, item.series, deviceFont(item.font, k));
            paintFrame(p, r, item.frame);
            break;
        }
    }
    p.restore();
}

QImage pageImage(const ReportPage& page, qreal dpi)
{
    const qreal k = dpi / 25.4;
    // Rounded up so the last part of a pixel is not cut off: 210 x 297 mm at 96 dpi gives 794 x
    // 1123 pixels.
    QImage image(qCeil(page.size.width() * k), qCeil(page.size.height() * k), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and items paint only their own parts.
    image.fill(Qt::white);
    QPainter p(&image);
    paintPage(p, page, k);
    return image;
}

namespace {

void setPaper(QPagedPaintDevice& device, const QSizeF& size)
{
    const bool landscape = size.width() > size.height();
    // The paper is described upright and turned by the orientation: 297 x 210 becomes 210 x 297
    // with Landscape. The margins are zero because item positions count from the paper's corner.
    const QPageSize paper(landscape ? size.transposed() : size, QPageSize::Millimeter);
    device.setPageLayout(QPageLayout(paper,
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool paintAll(const ReportPages& pages, QPagedPaintDevice& device, int dpi)
{
    // Set before begin(), so that the first page already has this paper. The first page's size is
    // used for the whole run.
    if (!pages.isEmpty())
        setPaper(device, pages.first().size);
    QPainter p;
    if (!p.begin(&device))
        return false;
    const qreal k = dpi / 25.4;
    for (int i = 0; i < pages.size(); ++i) {
        // begin() has already opened the first page; a newPage() there would put an empty sheet in
        // front.
        if (i > 0)
            device.newPage();
        paintPage(p, pages[i], k);
    }
    return p.end();
}

} // namespace

bool writePdf(const ReportPages& pages, const QString& path)
{
    QPdfWriter writer(path);
    // The resolution is set before paintAll asks for it, since the scale comes from it: 300 dpi is
    // about 11.81 dots per mm.
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Ravo"));
    return paintAll(pages, writer, writer.resolution());
}

bool paintOnPrinter(const ReportPages& pages, QPrinter& printer)
{
    // Puts the origin at the paper's corner instead of the printable area's, matching the
    // positions in the pages.
    printer.setFullPage(true);
    return paintAll(pages, printer, printer.resolution());
}

bool savePdf(const ReportPages& pages, QWidget* parent)
{
    const QString path = prompts().pdfPath(parent);
    // An empty path means the dialog was cancelled, which ends without a message; a failed write
    // is told.
    if (path.isEmpty())
        return false;
    if (!writePdf(pages, path)) {
        prompts().message(parent, QStringLiteral("PDF DOSYASI YAZILAMADI : ") + path);
        return false;
    }
    // The clerk chose the place in a dialog that is gone now: say where the file is.
    prompts().message(parent, QStringLiteral("PDF DOSYASI KAYDEDİLDİ : ") +
                                  QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    return true;
}

bool print(const ReportPages& pages, QWidget* parent, bool withDialog)
{
    // Asked before a QPrinter is made or a print dialog opened. When the user agrees to a PDF, the
    // result is that of savePdf, so true can also mean that a file was saved.
    if (prompts().printers().isEmpty()) {
        if (!prompts().confirm(parent, QString::fromUtf8(kNoPrinterQuestion)))
            return false;
        return savePdf(pages, parent);
    }
    QPrinter printer(QPrinter::HighResolution);
    // Set here so the print dialog starts with the report's paper; paintAll sets it again before
    // painting.
    if (!pages.isEmpty())
        setPaper(printer, pages.first().size);
    if (withDialog && !prompts().printDialog(parent, printer))
        return false;
    if (!paintOnPrinter(pages, printer)) {
        prompts().message(parent,
                          QStringLiteral("YAZDIRMA BAŞLATILAMADI : ") + printer.printerName());
        return false;
    }
    return true;
}

void preview(const ReportPages& pages, QWidget* parent, const QString& caption)
{
    prompts().preview(pages, parent, caption);
}

} // namespace ReportRenderer
