#pragma once
// A shipped template is looked into by a process of its own, never by the updater itself: the
// engine reads a damaged file with code that may end the process that opened it (a damaged
// B-tree page has been seen to end it by a signal), and the clerk must see a refusal, not the
// updater vanish. The checking process (the helper program installed with the programs) is
// handed a copy of the template, and of the installed one to compare with, and reads the copy
// as everything after the update will: the engine's full validation first, then its structure
// as the comparer extracts it (the whole catalogue, through the system tables' indices) and
// every row of every table, as a backup reads them; its generators must lie within the range
// of the key columns they feed, and the database must be writable and online, since every new
// period is made from it. A crash, a check that stops making progress (ChildProgress.h) or any
// error of the process is a refusal; a check that is merely slow is waited for.
#include "core/DbCredentials.h"
#include "updater/update/ChildProgress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace updater {

// What is wrong with a shipped template, or why it could not be checked.
struct TemplateProblem
{
    QString reason;
    // False when the file could not be checked for a reason that is not its own.
    bool fileAtFault = true;
};

// The name of the helper program that checks a template.
QString templateCheckProgramName();

// The helper program: beside the running program, else the installation's own; empty when
// neither is there.
QString templateCheckProgram(const QString& installationRoot);

// Looks into the copy of a template in this process; installedCopy (may be empty) is a copy of
// the installed template of the same kind; step is told the name of each step as it begins.
// Only the checking process calls it.
std::optional<TemplateProblem>
inspectTemplateCopy(const QString& copy, const QString& installedCopy, bool systemTemplate,
                    const core::DbCredentials& credentials,
                    const std::function<void(const char*)>& step = {});

// The checking process's work from its arguments (those after the program name): writes its
// verdict as one line to the standard output and returns the process's exit code.
int runTemplateCheckProcess(const QStringList& arguments);

// Checks the copy in the helper program, waiting for its verdict while it makes progress.
std::optional<TemplateProblem> checkTemplateApart(const QString& program, const QString& copy,
                                                  const QString& installedCopy, bool systemTemplate,
                                                  const QString& installationRoot,
                                                  const ProgressLimits& limits = {});

} // namespace updater
