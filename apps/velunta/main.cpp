/*
 * Answers a version query without creating the application, otherwise shows TForm1 and runs the
 * event loop.
 */
#include "core/ProgramVersion.h"
#include "core/ui/ProgramApplication.h"
#include "designer/ui/DesignerLauncher.h"

int main(int argc, char* argv[])
{
    if (core::printVersionIfAsked(argc, argv, "Velunta"))
        return 0;
    ProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velunta"));
    TForm1 form;
    form.show();
    return app.exec();
}
