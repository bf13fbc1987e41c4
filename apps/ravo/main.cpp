#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravo"));
    // The login and the main window arrive with the start-up sequence; until
    // then the program shows its empty shell.
    QMainWindow shell;
    shell.setWindowTitle(QStringLiteral("Ravo"));
    shell.resize(800, 600);
    shell.show();
    return app.exec();
}
