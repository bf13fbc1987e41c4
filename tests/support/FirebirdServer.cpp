/*
 * Sets up and runs a private Firebird server process for tests. start() finds the installed
 * engine, picks a port, fills the temporary root with links, copies and configuration, and has
 * isql create the security database before any server runs. It then hands over to launch(), which
 * starts the process and polls the port until it answers. restart() goes through stop() and
 * launch() only, so it relies on what an earlier start() prepared. Failures come back as false
 * with a text written through the error pointer, which must therefore not be null.
 */
#include "support/FirebirdServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port nobody listens on now: the kernel's choice for a socket bound to port 0.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int port = 0;
    // Binding to port 0 lets the kernel choose, and getsockname then writes the chosen port into
    // addr. If either call fails, port stays 0, which start() reports as no free port.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Tries a plain TCP connection and drops it at once. Success means that something listens on the
// port, not that a login would work.
bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// The first folder that holds the engine plugin wins. An empty result makes start() report the
// server as not installed.
QString findEngineRoot()
{
    for (const char* candidate :
         {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
          "/usr/lib/firebird/3.0", "/opt/firebird"})
        if (QFileInfo::exists(QString::fromLatin1(candidate) +
                              QStringLiteral("/plugins/libEngine12.so")))
            return QString::fromLatin1(candidate);
    return QString();
}

// The local QFile is flushed and closed on return, so isql and the server can read the file as
// soon as this is done.
bool writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

} // namespace

FirebirdServer::FirebirdServer()
{
    root_ = dir_.filePath(QStringLiteral("root"));
}

// The process has to end before the members go, because the destructor of dir_ deletes the folder
// the server works in.
FirebirdServer::~FirebirdServer()
{
    stop();
}

// Used for isql and the server alike, so both see the same root, lock and temporary folders.
QProcessEnvironment FirebirdServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root_);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir_.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), dir_.filePath(QStringLiteral("tmp")));
    // Credentials inherited from the caller's environment would otherwise become the defaults for
    // isql.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    return env;
}

bool FirebirdServer::runIsql(const QStringList& args, const QByteArray& input, QString* error)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        *error = QStringLiteral("isql-fb not found");
        return false;
    }
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(isql, args);
    p.write(input);
    // Closing the input gives isql its end of file, without which it would wait for more
    // statements.
    p.closeWriteChannel();
    // waitForFinished is also false when the program never started, so that case ends here too.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *error =
            QStringLiteral("isql-fb failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

bool FirebirdServer::start(QString* error)
{
    // With a folder list given, findExecutable looks only there and not in PATH, which often lacks
    // /usr/sbin for ordinary users.
    const QString server = QStandardPaths::findExecutable(
        QStringLiteral("firebird"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    engineRoot_ = findEngineRoot();
    if (server.isEmpty() || engineRoot_.isEmpty()) {
        *error =
            QStringLiteral("the Firebird server (package firebird3.0-server) is not installed");
        return false;
    }
    port_ = freePort();
    if (port_ == 0) {
        *error = QStringLiteral("no free port");
        return false;
    }
    QDir base(dir_.path());
    for (const char* sub : {"root", "lock", "tmp", "data"})
        base.mkpath(QString::fromLatin1(sub));
    // The engine's own files are shared; the configuration is this server's. The character
    // sets are found only when their module sits in a folder of the root itself.
    for (const char* entry :
         {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf", "fbtrace.conf"}) {
        const QString target = QDir(engineRoot_).filePath(QString::fromLatin1(entry));
        // Entries the installation does not have are skipped.
        if (QFileInfo::exists(target))
            QFile::link(target, QDir(root_).filePath(QString::fromLatin1(entry)));
    }
    QDir(root_).mkdir(QStringLiteral("intl"));
    for (const char* entry : {"libfbintl.so", "fbintl.conf"})
        QFile::copy(
            QDir(engineRoot_).filePath(QStringLiteral("intl/") + QString::fromLatin1(entry)),
            QDir(root_).filePath(QStringLiteral("intl/") + QString::fromLatin1(entry)));
    const QString security = base.filePath(QStringLiteral("data/security3.fdb"));
    if (!writeFile(QDir(root_).filePath(QStringLiteral("firebird.conf")),
                   QStringLiteral(
                       "RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\n"
                       "SecurityDatabase = %2\nUdfAccess = None\n")
                       .arg(port_)
                       .arg(security)) ||
        !writeFile(
            QDir(root_).filePath(QStringLiteral("databases.conf")),
            QStringLiteral("security.db = %1\n{\n  RemoteAccess = false\n}\n").arg(security))) {
        *error = QStringLiteral("cannot write the configuration");
        return false;
    }

    // Base 36 yields only digits and lower-case letters, at most 13 of them, so the password needs
    // no escaping inside the quoted SQL below.
    password_ = QString::number(QRandomGenerator::global()->generate64(), 36);
    const QString securityScript = QStringLiteral("/usr/share/firebird/3.0/security.sql");
    QByteArray create = "CREATE DATABASE '" + security.toUtf8() + "';\n";
    if (QFileInfo::exists(securityScript))
        create += "INPUT '" + securityScript.toUtf8() + "';\n";
    create += "COMMIT;\n";
    // The first run creates the database file, the second connects to it and adds the user. Both
    // use a plain path without a host, so isql opens the file in its own process and no server or
    // password is needed yet.
    if (!runIsql({QStringLiteral("-q")}, create, error) ||
        !runIsql(
            {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), security},
            "CREATE USER SYSDBA PASSWORD '" + password_.toUtf8() + "' USING PLUGIN Srp;\nCOMMIT;\n",
            error))
        return false;

    return launch(error);
}

bool FirebirdServer::restart(QString* error)
{
    stop();
    return launch(error);
}

bool FirebirdServer::launch(QString* error)
{
    const QString server = QStandardPaths::findExecutable(
        QStringLiteral("firebird"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    server_.setProcessEnvironment(environment());
    // Merged channels let the failure text below include what the server wrote to its error
    // output.
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // The port and the loopback address come from the server's own firebird.conf: a port
    // given with -p would be bound on every interface.
    server_.start(server, {});
    if (!server_.waitForStarted(10000)) {
        *error = QStringLiteral("the server did not start: ") + server_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(20000);
    // Started does not yet mean listening, so the port is tried every 50 ms for up to 20 seconds.
    // A server that has already exited ends the wait early.
    while (!accepts(port_)) {
        if (server_.state() != QProcess::Running || deadline.hasExpired()) {
            *error = QStringLiteral("the server does not listen on port %1: %2")
                         .arg(port_)
                         .arg(QString::fromLocal8Bit(server_.readAll()));
            stop();
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

// Does nothing when no process runs, so the destructor can call it after an explicit stop or a
// failed launch.
void FirebirdServer::stop()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    // The server gets 15 seconds to shut down in order before it is killed. Waiting for its end
    // matters because restart() reuses the same port and database files straight away.
    server_.terminate();
    if (!server_.waitForFinished(15000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}
