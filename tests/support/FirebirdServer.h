#pragma once
// A Firebird server of its own for one test: a temporary root folder with its own
// configuration, security database (SYSDBA with a password made up for this run), lock
// folder and port on the loopback interface. Stopped and removed when it goes away.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class FirebirdServer
{
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // False with the reason in error when the server cannot be made to run.
    bool start(QString* error);
    void stop();
    // Stops the server if it runs and starts it again on the same port and files.
    bool restart(QString* error);

    int port() const { return port_; }
    // The server name of the connection settings: "127.0.0.1/<port>".
    QString serverName() const { return QStringLiteral("127.0.0.1/%1").arg(port_); }
    QString password() const { return password_; }

private:
    bool launch(QString* error);
    bool runIsql(const QStringList& args, const QByteArray& input, QString* error);
    QProcessEnvironment environment() const;

    QTemporaryDir dir_;
    QString root_;
    QString engineRoot_;
    QString password_;
    int port_ = 0;
    QProcess server_;
};
