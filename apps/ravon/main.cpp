/*
 * Answers a version query before any application object exists, otherwise hands over to RunRavon.
 */
#include "admin/ui/RavonStart.h"
#include "core/ProgramVersion.h"
#include "core/ui/ProgramApplication.h"

int main(int argc, char* argv[])
{
    if (core::printVersionIfAsked(argc, argv, "Ravon"))
        return 0;
    ProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravon"));
    return ravon::RunRavon();
}
