#pragma once
// Runs scripts through Firebird's interactive SQL tool, as the tests make their databases.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace comparer::test {

inline QString isql()
{
    QString p = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    return p.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("isql")) : p;
}

// Runs a script through isql-fb, stopping at the first error; returns its exit code. A tool
// that does not finish in time is killed, so that it never keeps a database locked.
inline int runIsql(const QString& script, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(isql(), {QStringLiteral("-q"), QStringLiteral("-b")});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

} // namespace comparer::test
