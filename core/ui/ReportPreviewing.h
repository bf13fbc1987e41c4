#pragma once
// The one way a window prints a report: the report is built under the wait cursor; one that
// cannot be built is told under "Dikkat" (a missing template as "RAPOR DOSYASI BULUNAMADI :" and
// its path, a database error while building as "Hata :" and its text, a refusal under its own
// caption), else its preview opens over the window, or it goes straight to the printer.
#include <QList>
#include <QString>
#include <functional>

class QWidget;
class Report;
namespace core {
struct Refusal;
}

// Where a built report goes.
enum class ReportOutput {
    Preview,     // the preview over the window
    DirectPrint, // the default printer, without the print dialog
};

// build fills the report or returns false with the reason in *error; a refusal without a
// reason (nothing chosen to print) tells nothing. True when the report was shown or printed.
bool previewBuiltReport(QWidget* window, const QString& caption,
                        const std::function<bool(Report& report, QString* error)>& build,
                        ReportOutput output = ReportOutput::Preview);

// Loads the template of this file name from the program's template folder into the report and
// fills it; false with the reason in *error when the template is missing or cannot be read.
// The build of every report that is a template filled with data.
bool buildFilledTemplate(Report& report, const QString& templateName,
                         const std::function<void(Report& report)>& fill, QString* error);
// The same from another program folder.
bool buildFilledTemplate(Report& report, const QString& programFolder, const QString& templateName,
                         const std::function<void(Report& report)>& fill, QString* error);

// previewBuiltReport of buildFilledTemplate.
bool previewFilledTemplate(QWidget* window, const QString& caption, const QString& templateName,
                           const std::function<void(Report& report)>& fill,
                           ReportOutput output = ReportOutput::Preview);

// Tells, from inside a build, what it met that does not stop the print (a rate missing for the
// invoice): each in turn, with the normal cursor, before the report is shown.
void tellWhileBuilding(const QList<core::Refusal>& told);
