#pragma once
// Paints laid-out pages: on any paint device, into a PDF file, on a printer (with or without
// the print dialog). Printing when no printer is installed says so and offers a PDF instead.
// The modal steps go through replaceable prompts, so tests answer them.
#include "platform/report/ReportPage.h"

#include <QImage>
#include <QStringList>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

struct ReportPrompts
{
    // A yes/no question; true for yes.
    std::function<bool(QWidget* parent, const QString& question)> confirm;
    // A PDF file to write; empty when the user cancels.
    std::function<QString(QWidget* parent)> pdfPath;
    std::function<void(QWidget* parent, const QString& text)> message;
    // The print dialog on the printer; false when cancelled.
    std::function<bool(QWidget* parent, QPrinter& printer)> printDialog;
    // The names of the installed printers.
    std::function<QStringList()> printers;
    // The preview window; shown modal.
    std::function<void(const ReportPages& pages, QWidget* parent, const QString& caption)> preview;
};

// The prompts in use; the defaults are the real dialogs.
const ReportPrompts& reportPrompts();
// Replaces the prompts given (empty members keep the real ones); returns the previous set.
ReportPrompts setReportPrompts(const ReportPrompts& prompts);

extern const char* const kNoPrinterQuestion;

namespace ReportRenderer {

// Paints one page; the page's millimetres become device pixels at dotsPerMm.
void paintPage(QPainter& painter, const ReportPage& page, qreal dotsPerMm);
// The page as an image at the given resolution, for the preview.
QImage pageImage(const ReportPage& page, qreal dotsPerInch);
// Writes the pages to a PDF file; false when the file cannot be written.
bool writePdf(const ReportPages& pages, const QString& path);
// Paints the pages on an opened printer, the paper set from the first page.
bool paintOnPrinter(const ReportPages& pages, QPrinter& printer);
// Prints on the default printer, after the print dialog when asked. With no printer
// installed says so and offers to save a PDF. False when nothing was printed or saved.
bool print(const ReportPages& pages, QWidget* parent, bool withDialog);
// Asks for a file and writes the PDF there; false when cancelled or not written.
bool savePdf(const ReportPages& pages, QWidget* parent);
// The preview window "Baskı Önizleme" (or the caption given) with print and PDF buttons.
void preview(const ReportPages& pages, QWidget* parent, const QString& caption = QString());

} // namespace ReportRenderer
