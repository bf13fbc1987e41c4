#pragma once
// One report as a program uses it: the template found by its name, the data handed in, and
// the outputs (preview, print, PDF).
#include "platform/report/ReportData.h"
#include "platform/report/ReportPage.h"
#include "platform/report/ReportTemplate.h"

#include <QDate>

class QWidget;

class Report
{
public:
    Report() = default;
    explicit Report(const ReportTemplate& t) : template_(t) {}

    // Finds the template of this file name in the program's template folder (see
    // findReportTemplate) and reads it; false with error() set when it is missing ("RAPOR
    // DOSYASI BULUNAMADI : " and reportTemplateShownPath) or malformed. Windows load through
    // core/ui/ReportPreviewing, which tells these.
    bool load(const QString& programFolder, const QString& name);
    QString error() const { return error_; }

    ReportTemplate& reportTemplate() { return template_; }
    ReportData& data() { return data_; }

    ReportPages layout(const QDate& today = QDate::currentDate()) const;
    void preview(QWidget* parent, const QString& caption = QString()) const;
    // Prints on the default printer, after the print dialog when asked.
    bool print(QWidget* parent, bool withDialog = true) const;
    bool exportPdf(const QString& path) const;

private:
    ReportTemplate template_;
    ReportData data_;
    QString error_;
};
