/*
 * Opens the designer on a named template through a replaceable runner held in one static function
 * object. The default runner builds a designer for the call and blocks until it closes.
 */
#include "designer/ui/OpenReportDesigner.h"

#include "designer/ui/ReportDesigner.h"
#include "platform/report/ReportFiles.h"
#include "platform/ui/WindowOwnership.h"

#include <QDir>
#include <QFileInfo>

QString designerPathFor(const QString& programFolder, const QString& templateName)
{
    return reportTemplatePath(programFolder, templateName);
}

namespace {

void runRealDesigner(QWidget* owner, const QString& path)
{
    ReportDesigner designer(owner);
    if (QFileInfo::exists(path)) {
        if (!designer.openFile(path))
            return;
    } else {
        // A template without a file starts blank but already carries its path, so saving the
        // document creates the file there.
        designer.openNew();
        designer.document().setPath(path);
    }
    designer.exec();
}

ReportDesignerRun& designerRun()
{
    static ReportDesignerRun run = runRealDesigner;
    return run;
}

} // namespace

ReportDesignerRun setReportDesignerRun(ReportDesignerRun run)
{
    ReportDesignerRun previous = designerRun();
    // An empty function brings the real designer back; the returned one lets a caller restore what
    // was set.
    designerRun() = run ? std::move(run) : ReportDesignerRun(runRealDesigner);
    return previous;
}

void openReportDesigner(QWidget* opener, const QString& programFolder, const QString& templateName)
{
    designerRun()(ownerWindow(opener), designerPathFor(programFolder, templateName));
}
