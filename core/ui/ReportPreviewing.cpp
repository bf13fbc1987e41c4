#include "core/ui/ReportPreviewing.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        built = build(report, &error);
    } catch (const std::exception& e) {
        error = core::errorMessage(core::shownErrorText(e));
    }
    QApplication::restoreOverrideCursor();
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
        fill(report);
        return true;
    });
}
