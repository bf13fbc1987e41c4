#include "core/ui/ReportPreviewing.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Refusal.h"
#include "core/StandardMessages.h"
#include "platform/ui/report/Report.h"

#include <QApplication>

#include <exception>

bool previewBuiltReport(QWidget* window, const QString& caption,
                        const std::function<bool(Report& report, QString* error)>& build,
                        ReportOutput output)
{
    Report report;
    QString error;
    std::exception_ptr failure;
    bool built = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        built = build(report, &error);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    QApplication::restoreOverrideCursor();
    if (failure) {
        // Told once the wait cursor is gone, in the one error box (a refusal under its caption).
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            core::showError(e);
        }
        return false;
    }
    if (!built) {
        if (!error.isEmpty())
            core::ShowMsgBox(error, QStringLiteral("Dikkat"));
        return false;
    }
    if (output == ReportOutput::DirectPrint)
        return report.print(window, false);
    report.preview(window, caption);
    return true;
}

bool buildFilledTemplate(Report& report, const QString& programFolder, const QString& templateName,
                         const std::function<void(Report& report)>& fill, QString* error)
{
    if (!report.load(programFolder, templateName)) {
        if (error)
            *error = report.error();
        return false;
    }
    fill(report);
    return true;
}

bool buildFilledTemplate(Report& report, const QString& templateName,
                         const std::function<void(Report& report)>& fill, QString* error)
{
    return buildFilledTemplate(report, core::programFolder(), templateName, fill, error);
}

bool previewFilledTemplate(QWidget* window, const QString& caption, const QString& templateName,
                           const std::function<void(Report& report)>& fill, ReportOutput output)
{
    return previewBuiltReport(
        window, caption,
        [&](Report& report, QString* error) {
            return buildFilledTemplate(report, templateName, fill, error);
        },
        output);
}

void tellWhileBuilding(const QList<core::Refusal>& told)
{
    if (told.isEmpty())
        return;
    QApplication::restoreOverrideCursor();
    core::showRefusals(told);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
