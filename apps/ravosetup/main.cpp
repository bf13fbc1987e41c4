// Prepares an installation without asking anything: the program folder from the built one
// (the folder of this tool) and, when it has no system database yet, a first data folder.
//
//   ravosetup --program-folder DIR --data-folder DIR [--admin-password-file FILE] [--period P]
//
// The administrator's first password is a setting of the installation: the first line of
// the given file, else the environment variable RAVO_ADMIN_PASSWORD. It is stored hashed, in
// the ADMIN row and in CFG/YONETICI.INI for a row that goes missing later.
#include "admin/DemoDateDefaults.h"
#include "core/AdminFirstPassword.h"
#include "core/Clock.h"
#include "core/Installation.h"
#include "db/ErrorText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>

namespace {

void say(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

int failWith(const QString& text)
{
    std::fprintf(stderr, "ravosetup: %s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lays out a Ravo installation."));
    parser.addHelpOption();
    const QCommandLineOption programOpt(QStringLiteral("program-folder"),
                                        QStringLiteral("Program folder to lay out."),
                                        QStringLiteral("dir"));
    const QCommandLineOption dataOpt(
        QStringLiteral("data-folder"),
        QStringLiteral("Data folder (created when it has no system database)."),
        QStringLiteral("dir"));
    const QCommandLineOption passwordOpt(
        QStringLiteral("admin-password-file"),
        QStringLiteral("File whose first line is the ADMIN user's first password."),
        QStringLiteral("file"));
    const QCommandLineOption periodOpt(
        QStringLiteral("period"),
        QStringLiteral("Period of the demo company (default: this year)."), QStringLiteral("code"));
    parser.addOptions({programOpt, dataOpt, passwordOpt, periodOpt});
    parser.process(app);
    if (!parser.isSet(programOpt) || !parser.isSet(dataOpt))
        return failWith(QStringLiteral("--program-folder and --data-folder are required"));

    const QString programDir = QDir(parser.value(programOpt)).absolutePath();
    const QString dataDir = QDir(parser.value(dataOpt)).absolutePath();
    const QString period = parser.isSet(periodOpt) ? parser.value(periodOpt)
                                                   : QString::number(core::Clock::today().year());
    // The password is checked before anything is laid out, so a refused one leaves no
    // half-made installation behind.
    QString password;
    if (parser.isSet(passwordOpt)) {
        QFile file(parser.value(passwordOpt));
        if (!file.open(QIODevice::ReadOnly))
            return failWith(QStringLiteral("cannot read %1").arg(file.fileName()));
        password = QString::fromUtf8(file.readLine()).trimmed();
    } else {
        password = qEnvironmentVariable("RAVO_ADMIN_PASSWORD");
    }
    const bool makeDataFolder =
        !QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("CFG/RAVOSYS.GDB")));
    if (password.isEmpty() && makeDataFolder)
        return failWith(QStringLiteral("no first password for ADMIN: give "
                                       "--admin-password-file or set RAVO_ADMIN_PASSWORD"));
    if (!password.isEmpty()) {
        if (const auto refused = core::Installation::firstPasswordRefusal(password))
            return failWith(
                QStringLiteral("the first password of ADMIN is refused: %1").arg(refused->message));
    }
    try {
        core::Installation::layOutProgramFolder(QCoreApplication::applicationDirPath(), programDir,
                                                core::Installation::localLink(dataDir, period));
        say(QStringLiteral("Program folder: %1").arg(programDir));

        // The administration program and the updater give a missing ADMIN row this one.
        if (!password.isEmpty() && !core::writeAdminFirstPassword(programDir, password))
            return failWith(QStringLiteral("cannot store the first password in %1")
                                .arg(core::adminFirstPasswordPath(programDir)));

        if (!makeDataFolder) {
            say(QStringLiteral("Data folder: %1 (kept as it is)").arg(dataDir));
            return 0;
        }
        const core::Installation::DemoData demo = core::Installation::createDataFolder(
            QDir(programDir).filePath(QStringLiteral("CFG")), dataDir, password, period);
        core::Installation::giveDemoSeries(demo.systemDatabase, demo.companyRefNo);
        QString dateError;
        if (!ravon::writeDemoDateDefaults(programDir, core::Clock::today(), &dateError))
            return failWith(QStringLiteral("cannot write the date defaults: %1").arg(dateError));
        say(QStringLiteral("Data folder: %1").arg(dataDir));
        say(QStringLiteral("  system database: %1").arg(demo.systemDatabase));
        say(QStringLiteral("  demo company %1, period %2: %3")
                .arg(demo.companyRefNo)
                .arg(period, demo.companyDatabase));
    } catch (const std::exception& e) {
        return failWith(db::errorText(e));
    }
    return 0;
}
