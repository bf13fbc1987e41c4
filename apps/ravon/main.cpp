#include "admin/RavonStart.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravon"));
    return ravon::RunRavon();
}
