#include "admin/ui/RavonStart.h"
#include "core/ui/ProgramApplication.h"

int main(int argc, char* argv[])
{
    ProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravon"));
    return ravon::RunRavon();
}
