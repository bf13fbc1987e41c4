#pragma once
// The probe program (probe/ProgramProbe.cpp) as a real process: its output read line by
// line, commands and answers written to it.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

class Probe
{
public:
    // mode: "ravo", "ravon" or "bare"; the program folder for the first two.
    Probe(const QString& mode, const QString& programDir = {},
          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(PROGRAM_PROBE), {mode, programDir});
    }
    ~Probe()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // The first line from now on that starts with prefix; empty when none came in time or the
    // process ended.
    QString waitFor(const QString& prefix, int ms = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (next_ < lines_.size()) {
                const QString& line = lines_.at(next_++);
                if (line.startsWith(prefix))
                    return line;
            }
            if (clock.hasExpired(ms))
                return {};
            if (process_.state() == QProcess::NotRunning && !process_.canReadLine())
                return {};
            process_.waitForReadyRead(50);
            while (process_.canReadLine())
                lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        }
    }

    void send(const QString& line) { process_.write(line.toUtf8() + '\n'); }

    // Every line so far that starts with prefix.
    QStringList linesStartingWith(const QString& prefix)
    {
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        return lines_.filter(
            QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefix)));
    }

    QProcess& process() { return process_; }

    // What the probe said so far and its errors, for a failing test's message.
    std::string transcript()
    {
        linesStartingWith(QString());
        return (lines_.join(u'\n') + QStringLiteral("\n--- stderr:\n") +
                QString::fromLocal8Bit(process_.readAllStandardError()))
            .toStdString();
    }

private:
    QProcess process_;
    QStringList lines_;
    int next_ = 0;
};
