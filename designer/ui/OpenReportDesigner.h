#pragma once
// The "design" commands of the report windows: the designer opens, modal and in front of the
// window it was called from, on the template that window prints with (found as the printing
// finds it: any letter case, the .fr3 before the .frf). With no such file yet it starts on a
// blank report that is saved under that name.
#include <QString>
#include <functional>

class QWidget;

void openReportDesigner(QWidget* opener, const QString& programFolder, const QString& templateName);

// The path the designer opens for a template name of a program (see above).
QString designerPathFor(const QString& programFolder, const QString& templateName);

// What opening does with the path found; replaceable (tests see which file a command opens
// without running the modal designer). An empty one brings back the real designer; returns
// the one replaced.
using ReportDesignerRun = std::function<void(QWidget* owner, const QString& path)>;
ReportDesignerRun setReportDesignerRun(ReportDesignerRun run);
