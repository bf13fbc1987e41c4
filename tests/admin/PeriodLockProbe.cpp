// Holds the year-end transfer's lock on periods of a company as the administration program
// does while a transfer runs, in a process of its own that a test can kill mid-run. Arguments:
// the system database file, the company key, the period codes. Prints "HELD" once it holds
// them (or the refusal it met) and waits for a line on stdin.
#include "core/PeriodTransferLock.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    db::Database systemDb;
    db::ConnectParams params;
    params.database = QString::fromLocal8Bit(argv[1]);
    systemDb.attach(params);
    QStringList periods;
    for (int i = 3; i < argc; ++i)
        periods << QString::fromLocal8Bit(argv[i]);
    core::PeriodTransferLock lock(systemDb);
    if (const std::optional<core::Refusal> refused =
            lock.acquire(QString::fromLocal8Bit(argv[2]).toInt(), periods)) {
        std::printf("%s\n", refused->message.toUtf8().constData());
        std::fflush(stdout);
        return 1;
    }
    std::printf("HELD\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 0;
    return 0;
}
