#include "admin/RavonStart.h"
#include "db/TerminationSignal.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravon"));
    quitApplicationOnTerminationSignal();
    return ravon::RunRavon();
}
