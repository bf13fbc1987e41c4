// The helper the updater starts to read a shipped template whole (updater/update/TemplateCheck.h):
// whatever the engine does over a damaged file ends this process, never the updater.
#include "updater/update/TemplateCheck.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("RavoDenetim"));
    return updater::runTemplateCheckProcess(app.arguments().mid(1));
}
