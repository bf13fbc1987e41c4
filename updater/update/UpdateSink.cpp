/*
 * Passes an update's log lines, script text, progress and messages to callbacks, testing each
 * first so that an unset one is skipped.
 */
#include "updater/update/UpdateSink.h"

namespace updater {

void UpdateSink::addLog(const QString& line) const
{
    if (log)
        log(line);
}

void UpdateSink::emptyScript() const
{
    if (clearScript)
        clearScript();
}

void UpdateSink::addScript(const QString& text) const
{
    if (script)
        script(text);
}

void UpdateSink::setProgress(int done, int total) const
{
    // Both numbers go through unchanged, so the callback must cope with total 0.
    if (progress)
        progress(done, total);
}

void UpdateSink::show(const QString& text, const QString& caption) const
{
    if (message)
        message(text, caption);
}

void UpdateSink::breathe() const
{
    if (keepResponsive)
        keepResponsive();
}

} // namespace updater
