/*
 * Loads a report template and joins it with the data to make pages. Preview, print and PDF each
 * run layout() anew with the current date and hand the pages to ReportRenderer, so data changed in
 * between shows in the next output.
 */
#include "platform/ui/report/Report.h"

#include "platform/report/ReportFiles.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/report/ReportRenderer.h"

bool Report::load(const QString& programFolder, const QString& name)
{
    const QString path = findReportTemplate(programFolder, name);
    if (path.isEmpty()) {
        error_ = QStringLiteral("RAPOR DOSYASI BULUNAMADI : ") + reportTemplateShownPath(name);
        return false;
    }
    QString why;
    if (!template_.load(path, &why)) {
        error_ = QStringLiteral("RAPOR DOSYASI OKUNAMADI : ") + path + QStringLiteral(" ") + why;
        return false;
    }
    // Clears the text of an earlier failure, so error() speaks of the last load.
    error_.clear();
    return true;
}

ReportPages Report::layout(const QDate& today) const
{
    return ReportLayout(template_, data_, today).run();
}

void Report::preview(QWidget* parent, const QString& caption) const
{
    ReportRenderer::preview(layout(), parent, caption);
}

bool Report::print(QWidget* parent, bool withDialog) const
{
    return ReportRenderer::print(layout(), parent, withDialog);
}

bool Report::exportPdf(const QString& path) const
{
    return ReportRenderer::writePdf(layout(), path);
}
