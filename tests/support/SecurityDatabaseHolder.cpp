#include "support/SecurityDatabaseHolder.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

SecurityDatabaseHolder::~SecurityDatabaseHolder()
{
    stop();
}

bool SecurityDatabaseHolder::start(QString* said)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    const QString stdbuf = QStandardPaths::findExecutable(QStringLiteral("stdbuf"));
    if (isql.isEmpty() || stdbuf.isEmpty() || !dir_.isValid()) {
        *said = QStringLiteral("isql-fb or stdbuf not found, or no temporary folder");
        return false;
    }
    // The machine's engine settings: none of the program folder's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_TMP", "ISC_USER", "ISC_PASSWORD"})
        env.remove(QString::fromLatin1(name));
    isql_.setProcessEnvironment(env);
    isql_.setProcessChannelMode(QProcess::MergedChannels);
    // isql's output to a pipe would wait in its buffer until it ends; line by line it shows when
    // the users have been read.
    isql_.start(stdbuf, {QStringLiteral("-oL"), isql, QStringLiteral("-q"), QStringLiteral("-user"),
                         QStringLiteral("SYSDBA")});
    if (!isql_.waitForStarted(10000)) {
        *said = QStringLiteral("isql-fb did not start: ") + isql_.errorString();
        return false;
    }
    // The users are counted in the transaction isql keeps open until its input ends.
    const QString scratch = dir_.filePath(QStringLiteral("holder.fdb"));
    isql_.write(QStringLiteral("create database '%1';\n"
                               "select 'HOLDING' as MARK, count(*) from sec$users;\n")
                    .arg(scratch)
                    .toUtf8());
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && isql_.state() == QProcess::Running) {
        isql_.waitForReadyRead(100);
        output += isql_.readAll();
        if (output.contains("SQLSTATE") || output.contains("HOLDING"))
            break;
    }
    *said = QString::fromLocal8Bit(output);
    return output.contains("HOLDING") && !output.contains("SQLSTATE");
}

void SecurityDatabaseHolder::stop()
{
    if (isql_.state() == QProcess::NotRunning)
        return;
    isql_.kill();
    isql_.waitForFinished(10000);
}
