#pragma once
// Where the update procedure reports: the visible log, the invisible script log, the
// progress over the companies and the messages it shows. The window fills it; tests record.
#include <QString>
#include <functional>

namespace updater {

struct UpdateSink
{
    std::function<void(const QString& line)> log;
    std::function<void()> clearScript;
    std::function<void(const QString& text)> script;
    std::function<void(int done, int total)> progress;
    std::function<void(const QString& text, const QString& caption)> message;
    // Called between steps so the window repaints and answers during a long run.
    std::function<void()> keepResponsive;

    void addLog(const QString& line) const;
    void emptyScript() const;
    void addScript(const QString& text) const;
    void setProgress(int done, int total) const;
    void show(const QString& text, const QString& caption) const;
    void breathe() const;
};

} // namespace updater
