// On a real X server the window manager learns who owns a module window (WM_TRANSIENT_FOR), so
// that clicking the owner does not bury the window behind it. An Xvfb server of its own runs
// the probe program (x11/WindowOwnerProbe.cpp), which owns windows through the program's own
// ownership helper and reads the property back from the server.
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct OwnerCase
{
    const char* window;
    const char* owner; // null: no owner is named
};

void PrintTo(const OwnerCase& c, std::ostream* os)
{
    *os << c.window;
}

struct ProbeRun
{
    bool xvfbMissing = false;
    QString failure;                                // empty when the probe ran through
    QMap<QString, QPair<quint32, quint32>> windows; // name: X window id, WM_TRANSIENT_FOR
};

void stop(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

ProbeRun runProbeOnXvfb()
{
    ProbeRun run;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        run.xvfbMissing = true;
        return run;
    }
    // The server takes the first free display and writes its number to the given descriptor
    // once it accepts connections.
    QProcess server;
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    while (!server.canReadLine() && server.waitForReadyRead(20000)) {
    }
    const QString display = QString::fromLatin1(server.readLine()).trimmed();
    bool number = false;
    display.toInt(&number);
    if (!number) {
        run.failure = QStringLiteral("Xvfb did not start: ") + server.errorString() +
                      QLatin1Char(' ') + QString::fromLocal8Bit(server.readAllStandardError());
        stop(server);
        return run;
    }

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The server asks for no key; a key file of another server is not offered to it.
    environment.insert(QStringLiteral("XAUTHORITY"), home.filePath(QStringLiteral("none")));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(WINDOW_OWNER_PROBE), {});
    const bool finished = probe.waitForFinished(60000);
    if (!finished || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        run.failure = QStringLiteral("the probe failed (exit %1): ").arg(probe.exitCode()) +
                      QString::fromLocal8Bit(probe.readAllStandardError());
        if (!finished)
            stop(probe);
    }
    const QStringList lines =
        QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() == 3)
            run.windows.insert(fields[0], {fields[1].toUInt(), fields[2].toUInt()});
    }
    stop(server);
    return run;
}

const ProbeRun& probeRun()
{
    static const ProbeRun run = runProbeOnXvfb();
    return run;
}

class X11Owner : public ::testing::TestWithParam<OwnerCase>
{
};

} // namespace

TEST_P(X11Owner, WindowManagerIsToldTheOwner)
{
    const OwnerCase c = GetParam();
    const ProbeRun& run = probeRun();
    if (run.xvfbMissing)
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    ASSERT_TRUE(run.windows.contains(QLatin1String(c.window)))
        << "the probe showed no " << c.window;
    quint32 expected = 0;
    if (c.owner) {
        expected = run.windows.value(QLatin1String(c.owner)).first;
        ASSERT_NE(expected, 0u) << "the probe showed no " << c.owner;
    }
    EXPECT_EQ(run.windows.value(QLatin1String(c.window)).second, expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, X11Owner,
                         ::testing::Values(OwnerCase{"ModuleWindow", "MainWindow"},
                                           OwnerCase{"OpenedFromModuleWindow", "ModuleWindow"},
                                           OwnerCase{"SecondModuleWindow", "MainWindow"},
                                           OwnerCase{"ShownAgain", "MainWindow"},
                                           OwnerCase{"Unowned", nullptr},
                                           OwnerCase{"MainWindow", nullptr}),
                         [](const ::testing::TestParamInfo<OwnerCase>& i) {
                             return std::string(i.param.window);
                         });
