#include "core/ProgramApplication.h"
#include "platform/ApplicationSetup.h"
#include "updater/ui/Update.h"
#include "updater/update/UnavailableStructureUpdate.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char* argv[])
{
    ProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("RavoUpdate"));
    setUpTurkishDesktop(app);
    UnavailableStructureUpdate structures;
    TUpdateFrm form(structures);
    form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form.size(),
                                         QGuiApplication::primaryScreen()->availableGeometry()));
    form.show();
    return app.exec();
}
