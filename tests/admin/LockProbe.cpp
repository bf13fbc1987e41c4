// Runs the administration program's single-copy step with the lock file given as the only
// argument. Prints "HELD" and waits for a line on stdin while it holds the lock; otherwise
// prints the message the program would show ("text|caption") and ends as the program does.
#include "admin/ui/RavonStart.h"
#include "core/MsgBox.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    core::setMsgBoxHandler([](const core::MsgBoxRequest& r) {
        std::printf("%s|%s\n", r.Msg.toUtf8().constData(), r.Caption.toUtf8().constData());
        std::fflush(stdout);
        return static_cast<int>(core::mrOk);
    });
    platform::SingleInstance guard(QString::fromLocal8Bit(argv[1]));
    if (!ravon::claimSingleInstance(guard))
        return 0;
    std::printf("HELD\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 0;
    return 0;
}
