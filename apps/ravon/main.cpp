#include "admin/RavonStart.h"
#include "core/ProgramApplication.h"
#include "platform/ApplicationSetup.h"

int main(int argc, char* argv[])
{
    ProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravon"));
    setUpTurkishDesktop(app);
    return ravon::RunRavon();
}
