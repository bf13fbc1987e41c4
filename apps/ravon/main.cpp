#include "admin/RavonStart.h"
#include "core/ProgramApplication.h"

int main(int argc, char* argv[])
{
    ProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravon"));
    return ravon::RunRavon();
}
