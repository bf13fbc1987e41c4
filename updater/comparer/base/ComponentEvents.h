/*
 * Declares the callback signatures through which components report to their owner. Reference
 * parameters carry the answer back: a receiver can replace the statement pointer, change accept,
 * or fill the script and set loaded. Calling an empty std::function throws, so an event must be
 * tested before it is raised.
 */
#pragma once
// Event types shared by the comparer's components: progress, log lines and error texts.

#include <QString>
#include <functional>

namespace comparer {

class TComponent;
class TStatement;

using TProgressUpdateEvent = std::function<void(TComponent* sender, int value, int maxValue)>;
using TLogNextLineEvent = std::function<void(TComponent* sender, const QString& logText)>;
using TErrorMessageEvent = std::function<void(TComponent* sender, const QString& errText)>;
using TStatementExecuteEvent = std::function<void(TComponent* sender, int index)>;
using TStatementCreateEvent = std::function<void(TComponent* sender, TStatement*& statement)>;
using TStatementAddEvent = std::function<void(TStatement* st, bool& accept)>;
using TLoadScriptEvent = std::function<void(TComponent* sender, const QString& fileName,
                                            QStringList& script, bool& loaded)>;
using TStepProgressEvent =
    std::function<void(TComponent* sender, int kind, const QString& text, int value, int maxValue)>;

} // namespace comparer
