#include "core/MsgBox.h"
#include "core/ProgramVersion.h"
#include "core/ui/ProgramApplication.h"
#include "updater/comparer/base/ComparerUi.h"
#include "updater/ui/Update.h"
#include "updater/update/ComparerStructureUpdate.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char* argv[])
{
    if (core::printVersionIfAsked(argc, argv, "RavoUpdate"))
        return 0;
    ProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("RavoUpdate"));
    // The comparer's errors without a handler of their own reach the user in a plain box, and
    // its long steps let the window repaint.
    comparer::setShowTextHandler([](const QString& text) { core::ShowMsgBox(text, QString()); });
    comparer::setKeepResponsiveHandler([] { QCoreApplication::processEvents(); });
    updater::ComparerStructureUpdate structures;
    TUpdateFrm form(structures);
    form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form.size(),
                                         QGuiApplication::primaryScreen()->availableGeometry()));
    form.show();
    return app.exec();
}
