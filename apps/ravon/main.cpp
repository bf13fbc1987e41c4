#include "admin/RavonStart.h"
#include "db/TerminationSignal.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravon"));
    // Closing the windows also ends a login or a main window that is still open, before
    // the application's own loop runs.
    quitApplicationOnTerminationSignal([] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    return ravon::RunRavon();
}
