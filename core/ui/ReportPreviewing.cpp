/*
 * Runs a caller's build function on a local report, then shows either the preview or the reason
 * there is none. previewFilledTemplate wraps loading and filling a template into such a function,
 * so cursor and error handling stay in previewBuiltReport.
 */
#include "core/ui/ReportPreviewing.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Refusal.h"
#include "core/StandardMessages.h"
#include "platform/ui/report/Report.h"

#include <QApplication>

#include <exception>

void previewBuiltReport(QWidget* window, const QString& caption,
                        const std::function<bool(Report& report, QString* error)>& build)
{
    Report report;
    QString error;
    bool built = false;
    std::optional<core::Refusal> refused;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // A figure the data does not allow (one too large to compute) is told as a refusal.
        refused = core::refusalOf([&] { built = build(report, &error); });
    } catch (const std::exception& e) {
        error = core::errorMessage(core::shownErrorText(e));
    }
    // Comes before the boxes and the preview, so none of them opens under the wait cursor.
    // Override cursors stack, so the one set above needs exactly one restore.
    QApplication::restoreOverrideCursor();
    if (refused) {
        core::showRefusal(*refused);
        return;
    }
    if (!built) {
        if (!error.isEmpty())
            core::ShowMsgBox(error, QStringLiteral("Dikkat"));
        return;
    }
    report.preview(window, caption);
}

void previewFilledTemplate(QWidget* window, const QString& caption, const QString& templateName,
                           const std::function<void(Report& report)>& fill)
{
    previewBuiltReport(window, caption, [&](Report& report, QString* error) {
        if (!report.load(core::programFolder(), templateName)) {
            *error = report.error();
            return false;
        }
        // Reached only with a loaded template; a std::exception thrown here ends up in
        // previewBuiltReport's handling.
        fill(report);
        return true;
    });
}
