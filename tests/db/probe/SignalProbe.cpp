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
    // As the programs do: the hand-back is set up before any database is opened.
    if (argc < 3 || QByteArray(argv[2]) != "--keep-engine-handler")
        quitApplicationOnTerminationSignal();
    Database db;
    try {
        ConnectParams p;
        p.database = QString::fromLocal8Bit(argv[1]);
        db.attach(p);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
