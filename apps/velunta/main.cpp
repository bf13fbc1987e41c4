#include "core/ui/ProgramApplication.h"
#include "designer/ui/DesignerLauncher.h"

int main(int argc, char* argv[])
{
    ProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velunta"));
    TForm1 form;
    form.show();
    return app.exec();
}
