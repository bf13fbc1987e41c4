// A program for the termination-signal test: attaches the database named on the
// command line, says "ready" and runs its event loop until it is asked to quit.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/TerminationSignal.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Database db;
    try {
        ConnectParams p;
        p.database = QString::fromLocal8Bit(argv[1]);
        db.attach(p);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (argc < 3 || QByteArray(argv[2]) != "--keep-engine-handler")
        quitApplicationOnTerminationSignal();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
