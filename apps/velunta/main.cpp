#include "core/ProgramApplication.h"
#include "designer/DesignerLauncher.h"
#include "platform/ApplicationSetup.h"

int main(int argc, char* argv[])
{
    ProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velunta"));
    setUpTurkishDesktop(app);
    TForm1 form;
    form.show();
    return app.exec();
}
