#include "admin/RavonStart.h"
#include "platform/ApplicationSetup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravon"));
    setUpTurkishDesktop(app);
    return ravon::RunRavon();
}
