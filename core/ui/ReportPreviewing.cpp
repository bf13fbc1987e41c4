#include "core/ui/ReportPreviewing.h"

#include "core/MsgBox.h"
#include "platform/ui/report/Report.h"

void previewBuiltReport(QWidget* window, const QString& caption,
                        const std::function<bool(Report& report, QString* error)>& build)
{
    Report report;
    QString error;
    if (!build(report, &error)) {
        ShowMsgBox(error, QStringLiteral("Dikkat"));
        return;
    }
    report.preview(window, caption);
}
